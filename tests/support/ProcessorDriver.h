#pragma once

#include "processor/PluginProcessor.h"

#include <functional>
#include <vector>

// Drives a processor the way a host does, with a deterministic stereo test signal.
struct ProcessorDriver
{
    explicit ProcessorDriver(double sampleRate = 44100.0, int blockSize = 512)
        : sampleRate(sampleRate), blockSize(blockSize)
    {
        processor.prepareToPlay(sampleRate, blockSize);
    }

    // Two detuned sines, different per channel, so voices and width both matter.
    static float signal(int channel, long long sampleIndex, double sampleRate)
    {
        const double t = (double)sampleIndex / sampleRate;
        const double f = channel == 0 ? 220.0 : 331.0;
        return (float)(0.5 * std::sin(juce::MathConstants<double>::twoPi * f * t) +
                       0.2 * std::sin(juce::MathConstants<double>::twoPi * 3.1 * f * t));
    }

    // Processes numSamples in blocks; returns the input and output of every sample.
    struct Rendered
    {
        juce::AudioBuffer<float> input, output;
    };
    Rendered render(int numSamples, int numChannels = 2, int block = -1,
                    const std::function<void(int)>& beforeBlock = {})
    {
        if (block <= 0)
            block = blockSize;
        Rendered result{juce::AudioBuffer<float>(numChannels, numSamples),
                        juce::AudioBuffer<float>(numChannels, numSamples)};
        juce::AudioBuffer<float> buffer(numChannels, block);
        juce::MidiBuffer midi;
        for (int start = 0; start < numSamples; start += block)
        {
            const int n = std::min(block, numSamples - start);
            if (beforeBlock)
                beforeBlock(start);
            buffer.setSize(numChannels, n, false, false, true);
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample(c, i, signal(c, position + i, sampleRate));
            for (int c = 0; c < numChannels; ++c)
                result.input.copyFrom(c, start, buffer, c, 0, n);
            processor.processBlock(buffer, midi);
            for (int c = 0; c < numChannels; ++c)
                result.output.copyFrom(c, start, buffer, c, 0, n);
            position += n;
        }
        return result;
    }

    float raw(const char* id) const { return processor.parameters.getRawParameterValue(id)->load(); }

    SorviaAudioProcessor processor;
    double sampleRate;
    int blockSize;
    long long position = 0;
};

// True when every sample of [from, to) of the output equals the input bit for bit.
inline bool isDry(const ProcessorDriver::Rendered& r, int from, int to)
{
    for (int c = 0; c < r.input.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            if (r.output.getSample(c, i) != r.input.getSample(c, i))
                return false;
    return true;
}
