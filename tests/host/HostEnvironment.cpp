#include "HostEnvironment.h"

#include "support/TempAppData.h"

#include <gtest/gtest.h>

namespace
{
// Linux VST3 bundles keep their binary in Contents/<architecture>-linux.
constexpr const char* binaryFolder = "x86_64-linux";

juce::File bundleUnderTest;
const TempAppData* sharedAppData = nullptr;
} // namespace

namespace HostEnvironment
{
void setUp(const juce::File& sorviaBundle, const TempAppData& appData)
{
    bundleUnderTest = sorviaBundle;
    sharedAppData = &appData;
}

juce::File bundle()
{
    return bundleUnderTest;
}

juce::File moduleBinary()
{
    return bundleUnderTest.getChildFile("Contents")
        .getChildFile(binaryFolder)
        .getChildFile(bundleUnderTest.getFileNameWithoutExtension() + ".so");
}

const TempAppData& appData()
{
    jassert(sharedAppData != nullptr);
    return *sharedAppData;
}

juce::OwnedArray<juce::PluginDescription> describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, bundle().getFullPathName());
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> loadSorvia(double sampleRate, int blockSize)
{
    const auto descriptions = describeBundle();
    if (descriptions.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << bundle().getFullPathName() << ", found "
                      << descriptions.size();
        return {};
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::String error;
    auto instance = formats.createPluginInstance(*descriptions[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "loading failed: " << error;
    return instance;
}
} // namespace HostEnvironment
