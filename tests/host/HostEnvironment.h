#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TempAppData;

// What the host tests share: the bundle under test, named on the command line, and the
// throw-away application-data folder the loaded plug-in writes into.
namespace HostEnvironment
{
void setUp(const juce::File& sorviaBundle, const TempAppData& appData);

juce::File bundle();
juce::File moduleBinary(); // the shared object inside the bundle
const TempAppData& appData();

// The plug-in descriptions the bundle offers, and the one Sorvia loaded as a DAW would
// (a test failure is recorded when it is not exactly one plug-in or does not load).
juce::OwnedArray<juce::PluginDescription> describeBundle();
std::unique_ptr<juce::AudioPluginInstance> loadSorvia(double sampleRate, int blockSize);
} // namespace HostEnvironment
