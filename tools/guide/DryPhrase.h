#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The dry phrase every clip of the guide's gallery starts from: a plucked, arpeggiated chord
// progression made here, note by note, so the guide needs no recording of anyone's.
namespace DryPhrase
{
constexpr double sampleRate = 48000.0;

// Stereo, both channels the same (a centred instrument), peaking at about -6 dBFS, ending in
// silence after tailSeconds of it.
juce::AudioBuffer<float> synthesise(double tailSeconds);
} // namespace DryPhrase
