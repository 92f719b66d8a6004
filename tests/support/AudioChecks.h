#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

// True when no sample of the buffer is a NaN or an infinity.
inline bool allFinite(const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite(audio.getSample(channel, i)))
                return false;
    return true;
}

// The largest second difference over samples [from, to) of any channel: a click is a step in
// mid-waveform, far steeper than anything steady playing has.
inline float largestSecondDifference(const juce::AudioBuffer<float>& audio, int from, int to)
{
    float largest = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = std::max(from, 2); i < to; ++i)
            largest = std::max(largest,
                               std::abs(audio.getSample(channel, i) - 2.0f * audio.getSample(channel, i - 1) +
                                        audio.getSample(channel, i - 2)));
    return largest;
}
