/*
 * Holds the bundle path, which is set once through setBundle, and derives three things from it:
 * the binary inside the bundle, the plug-in descriptions a VST3 scan finds there, and a loaded
 * instance. load scans through describe and requires exactly one description before it creates the
 * instance through a format manager. If either step fails, it records a GoogleTest failure and
 * returns null. expectedPresetsFolder builds the folder, per platform, that the tests compare the
 * plug-in's preset folder against.
 */
#include "BundleUnderTest.h"

#include <gtest/gtest.h>

namespace
{
#if JUCE_WINDOWS
// A Windows bundle keeps its DLL, itself named .vst3, in Contents/x86_64-win.
constexpr const char* binaryFolder = "x86_64-win";
constexpr const char* binaryExtension = ".vst3";
#else
constexpr const char* binaryFolder = "x86_64-linux";
constexpr const char* binaryExtension = ".so";
#endif

// Empty until setBundle is called. Every function below reads it, so setBundle has to be called
// before any of them.
juce::File bundleUnderTest;

// JUCE 7.0.5 loads a Windows module from the DLL path only; on Linux it takes the bundle.
juce::String pathToScan()
{
#if JUCE_WINDOWS
    return BundleUnderTest::moduleBinary().getFullPathName();
#else
    return bundleUnderTest.getFullPathName();
#endif
}
} // namespace

namespace BundleUnderTest
{
void setBundle(const juce::File& sorviaBundle)
{
    bundleUnderTest = sorviaBundle;
}

juce::File bundle()
{
    return bundleUnderTest;
}

juce::File moduleBinary()
{
    // Example: for a bundle Sorvia.vst3 on Linux this gives
    // Sorvia.vst3/Contents/x86_64-linux/Sorvia.so, because the binary takes the bundle's name
    // without its extension.
    return bundleUnderTest.getChildFile("Contents")
        .getChildFile(binaryFolder)
        .getChildFile(bundleUnderTest.getFileNameWithoutExtension() + binaryExtension);
}

juce::OwnedArray<juce::PluginDescription> describe()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, pathToScan());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> load(double sampleRate, int blockSize)
{
    const auto descriptions = describe();
    // Zero descriptions means the scan found nothing; more than one means the bundle is ambiguous.
    // Either way nothing is loaded, and the caller gets null.
    if (descriptions.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << pathToScan() << ", found " << descriptions.size();
        return {};
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::String error;
    // The descriptions array owns its entries and lives until this function returns, so
    // dereferencing the first entry here is valid.
    auto instance = formats.createPluginInstance(*descriptions[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "loading failed: " << error;
    return instance;
}

juce::File expectedPresetsFolder()
{
#if JUCE_WINDOWS
    // The roaming application-data folder the shell reports (CSIDL_APPDATA), not the local one.
    const auto root = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    // EXPECT records the failure without stopping the test, so the folder is still built and
    // returned for the caller's own comparison.
    EXPECT_EQ(root.getFileName(), "Roaming") << root.getFullPathName();
#else
    const auto root = juce::File(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {}));
#endif
    return root.getChildFile("TolvarAudio")
        .getChildFile("Sorvia")
        .getChildFile("version_1.0.0")
        .getChildFile("Presets");
}
} // namespace BundleUnderTest
