#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the host tests share on every platform: the bundle under test, named on the command line,
// Sorvia loaded from it as a DAW would, and the folder the loaded plug-in keeps its presets in.
namespace HostEnvironment
{
void setUp(const juce::File& sorviaBundle, const juce::File& presetsFolder);

juce::File bundle();
juce::File moduleBinary(); // the shared object or DLL inside the bundle
juce::File presetsFolder();

// The plug-in descriptions the bundle offers, and the one Sorvia loaded as a DAW would
// (a test failure is recorded when it is not exactly one plug-in or does not load).
juce::OwnedArray<juce::PluginDescription> describeBundle();
std::unique_ptr<juce::AudioPluginInstance> loadSorvia(double sampleRate, int blockSize);
} // namespace HostEnvironment
