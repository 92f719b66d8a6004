#include "Lv2Host.h"

#include <gtest/gtest.h>

namespace
{
juce::File bundleUnderTest;
// One LV2 world for the whole run: the instances come from the world that scanned the bundle.
std::unique_ptr<juce::LV2PluginFormat> lv2Format;

juce::LV2PluginFormat& scannedFormat()
{
    if (lv2Format == nullptr)
    {
        lv2Format = std::make_unique<juce::LV2PluginFormat>();
        lv2Format->searchPathsForPlugins(
            juce::FileSearchPath(bundleUnderTest.getParentDirectory().getFullPathName()), false, false);
    }
    return *lv2Format;
}

std::unique_ptr<juce::AudioPluginInstance> createByUri(juce::LV2PluginFormat& format, const juce::String& uri,
                                                       double sampleRate, int blockSize, juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, uri);
    if (found.size() != 1)
    {
        error = "no plug-in " + uri;
        return {};
    }
    return format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
}

// lilv keeps the first plug-in it meets under a URI: one installed system-wide would be loaded in
// place of the bundle under test. The process's own memory map tells which binary was loaded.
bool binaryIsMapped(const juce::File& bundle)
{
    return juce::File("/proc/self/maps").loadFileAsString().contains(bundle.getFullPathName() + "/");
}

// Where the base64 text of the plug-in's state stands in the host's Turtle: after the key, in quotes.
juce::Range<int> stateStringIn(const juce::String& turtle)
{
    const auto key = turtle.indexOf("StateString>");
    const auto open = key < 0 ? -1 : turtle.indexOfChar(key, '"');
    const auto close = open < 0 ? -1 : turtle.indexOfChar(open + 1, '"');
    if (close < 0)
    {
        ADD_FAILURE() << "no StateString in the host's state:\n" << turtle;
        return {};
    }
    return {open + 1, close};
}
} // namespace

namespace Lv2Host
{
void setUp(const juce::File& sorviaLv2Bundle)
{
    bundleUnderTest = sorviaLv2Bundle;
    lv2Format.reset();
}

juce::File bundle()
{
    return bundleUnderTest;
}

juce::OwnedArray<juce::PluginDescription> describeSorvia()
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    scannedFormat().findAllTypesForFile(descriptions, sorviaUri);
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> loadSorvia(double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = createByUri(scannedFormat(), sorviaUri, sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "loading failed from " << bundleUnderTest.getFullPathName() << ": " << error;
    else if (!binaryIsMapped(bundleUnderTest))
        ADD_FAILURE() << "another copy of " << sorviaUri << " was loaded instead of the one in "
                      << bundleUnderTest.getFullPathName();
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> loadInstalled(const juce::String& uri, double sampleRate,
                                                         int blockSize)
{
    juce::LV2PluginFormat format;
    format.searchPathsForPlugins(format.getDefaultLocationsToSearch(), false, false);
    juce::String error;
    return createByUri(format, uri, sampleRate, blockSize, error);
}

juce::MemoryBlock pluginStateIn(const juce::MemoryBlock& hostState)
{
    const auto turtle = hostState.toString();
    juce::MemoryBlock state;
    state.fromBase64Encoding(
        turtle.substring(stateStringIn(turtle).getStart(), stateStringIn(turtle).getEnd()));
    return state;
}

juce::MemoryBlock withPluginState(const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState)
{
    const auto turtle = hostState.toString();
    const auto range = stateStringIn(turtle);
    const auto replaced =
        turtle.replaceSection(range.getStart(), range.getLength(), pluginState.toBase64Encoding());
    return {replaced.toRawUTF8(), replaced.getNumBytesAsUTF8()};
}
} // namespace Lv2Host
