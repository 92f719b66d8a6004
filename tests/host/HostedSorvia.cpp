/*
 * Host-side helpers for the tests. They find a loaded plug-in's parameters by name and move them
 * inside a change gesture. They push a buffer through processBlock or processBlockBypassed in
 * host-sized blocks, and makeSines builds per-channel test tones.
 */
#include "HostedSorvia.h"

#include <cmath>

juce::AudioProcessorParameter* findParameter(const juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(64) == name)
            return parameter;
    // A missing name marks the test failed but lets it continue, so every caller must check for
    // nullptr.
    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

void automate(juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalisedValue);
    parameter.endChangeGesture();
}

void automate(juce::AudioProcessor& plugin, const juce::String& name, float normalisedValue)
{
    if (auto* parameter = findParameter(plugin, name))
        automate(*parameter, normalisedValue);
}

void processRange(juce::AudioProcessor& plugin, juce::AudioBuffer<float>& audio, int start, int end,
                  int blockSize, Path path)
{
    juce::MidiBuffer midi;
    for (int blockStart = start; blockStart < end; blockStart += blockSize)
    {
        // Aliases the caller's samples from blockStart, so processing happens in place; the last
        // block is cut short, e.g. 0 to 600 by 256 gives 256, 256, 88.
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), blockStart,
                                       std::min(blockSize, end - blockStart));
        if (path == Path::hostBypass)
            plugin.processBlockBypassed(block, midi);
        else
            plugin.processBlock(block, midi);
    }
}

juce::AudioBuffer<float> makeSines(int numChannels, int numSamples, double sampleRate)
{
    constexpr double lowestHz = 220.0;
    constexpr float amplitude = 0.5f;
    juce::AudioBuffer<float> audio(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        // 220 Hz, 330 Hz, 440 Hz...
        const auto step = juce::MathConstants<double>::twoPi * lowestHz * (channel + 2) / 2.0 / sampleRate;
        for (int i = 0; i < numSamples; ++i)
            audio.setSample(channel, i, amplitude * static_cast<float>(std::sin(step * i)));
    }
    return audio;
}
