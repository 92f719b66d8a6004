#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The Sorvia.vst3 bundle named on the command line, and Sorvia loaded from it as a DAW would.
namespace BundleUnderTest
{
void setBundle(const juce::File& sorviaBundle);

juce::File bundle();
juce::File moduleBinary(); // the DLL or shared object inside the bundle

// The plug-in descriptions the bundle offers, and Sorvia itself (a test failure is recorded
// when the bundle does not hold exactly one plug-in or it does not load).
juce::OwnedArray<juce::PluginDescription> describe();
std::unique_ptr<juce::AudioPluginInstance> load(double sampleRate, int blockSize);

// The folder the loaded plug-in is expected to keep its user presets in.
juce::File expectedPresetsFolder();
} // namespace BundleUnderTest
