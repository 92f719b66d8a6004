#pragma once

#include <juce_dsp/juce_dsp.h>

// The library's chorus as the speed comparisons run it, in process and as a plug-in alike.
inline void preparePeerChorus(juce::dsp::Chorus<float>& chorus, double sampleRate, int blockSize)
{
    chorus.prepare({sampleRate, (juce::uint32)blockSize, 2});
    chorus.setRate(0.85f);
    chorus.setDepth(0.45f);
    chorus.setCentreDelay(11.0f);
    chorus.setFeedback(0.0f);
    chorus.setMix(0.35f);
}
