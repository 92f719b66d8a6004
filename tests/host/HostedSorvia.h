#pragma once

#include "support/AudioChecks.h"

#include "HostEnvironment.h"

#include <gtest/gtest.h>

// What a host does to a loaded plug-in: finds and automates its parameters, and plays audio through it.
juce::AudioProcessorParameter* findParameter(const juce::AudioProcessor& plugin, const juce::String& name);

// What a host does when the user moves an automation lane or a generic control.
void automate(juce::AudioProcessorParameter& parameter, float normalisedValue);
void automate(juce::AudioProcessor& plugin, const juce::String& name, float normalisedValue);

enum class Path
{
    normal,
    hostBypass
};

// Runs samples [start, end) of the buffer through the plug-in in place, block by block.
void processRange(juce::AudioProcessor& plugin, juce::AudioBuffer<float>& audio, int start, int end,
                  int blockSize, Path path = Path::normal);

// A different pitch per channel, so the stereo stage has a side signal to work on.
juce::AudioBuffer<float> makeSines(int numChannels, int numSamples, double sampleRate);

// Sorvia freshly loaded from the bundle under test, as a DAW sets it up.
class HostedSorvia : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    void SetUp() override { ASSERT_NE(plugin, nullptr); }

    void play() { plugin->prepareToPlay(sampleRate, blockSize); }

    void processRange(juce::AudioBuffer<float>& audio, int start, int end, Path path = Path::normal)
    {
        ::processRange(*plugin, audio, start, end, blockSize, path);
    }

    static juce::AudioBuffer<float> makeSines(int numChannels, int numSamples)
    {
        return ::makeSines(numChannels, numSamples, sampleRate);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin = HostEnvironment::loadSorvia(sampleRate, blockSize);
};
