#include "HostEnvironment.h"

#include "support/TempAppData.h"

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
} // namespace HostEnvironment
