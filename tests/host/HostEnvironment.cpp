/*
 * Keeps the locations that host-side tests load the built plug-in from, and wraps the VST3 scan
 * and load steps. setUp stores the bundle and presets folder in file-level state that every other
 * function reads, so it must run before any of them. describeBundle scans the platform's path, and
 * loadSorvia builds on it, creating an instance only when the scan finds exactly one plug-in.
 */
#include "HostEnvironment.h"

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

// Empty until setUp runs; the accessors return these exactly as stored.
juce::File bundleUnderTest;
juce::File expectedPresetsFolder;

// JUCE 7.0.5 loads a Windows module from the DLL path only; on Linux it takes the bundle.
juce::String pathToScan()
{
#if JUCE_WINDOWS
    return HostEnvironment::moduleBinary().getFullPathName();
#else
    return bundleUnderTest.getFullPathName();
#endif
}
} // namespace

namespace HostEnvironment
{
void setUp(const juce::File& sorviaBundle, const juce::File& presetsFolder)
{
    bundleUnderTest = sorviaBundle;
    expectedPresetsFolder = presetsFolder;
}

juce::File bundle()
{
    return bundleUnderTest;
}

juce::File moduleBinary()
{
    // Builds Contents/<platform folder>/<bundle name without extension><extension>; for example, a
    // bundle named Sorvia.vst3 on Linux gives Contents/x86_64-linux/Sorvia.so.
    return bundleUnderTest.getChildFile("Contents")
        .getChildFile(binaryFolder)
        .getChildFile(bundleUnderTest.getFileNameWithoutExtension() + binaryExtension);
}

juce::File presetsFolder()
{
    return expectedPresetsFolder;
}

juce::OwnedArray<juce::PluginDescription> describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, pathToScan());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> loadSorvia(double sampleRate, int blockSize)
{
    const auto descriptions = describeBundle();
    // Finding no plug-ins or several both fail the test without aborting it, and the caller gets a
    // null instance.
    if (descriptions.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << pathToScan() << ", found " << descriptions.size();
        return {};
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::String error;
    auto instance = formats.createPluginInstance(*descriptions[0], sampleRate, blockSize, error);
    // On failure the format's error text is reported, and the null pointer is still returned to
    // the caller.
    if (instance == nullptr)
        ADD_FAILURE() << "loading failed: " << error;
    return instance;
}
} // namespace HostEnvironment
