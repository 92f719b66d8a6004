#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>

// One measured run of a chorus in this process: stereo blocks of fresh white noise (refilled
// outside the timed region), denormals flushed, a warm-up first. The result is the time spent
// inside process() per stereo frame, or -1 when process() left the signal as it was.
namespace SpeedMeasurement
{
inline constexpr int blockSize = 512;
inline constexpr double warmUpSeconds = 1.0;
inline constexpr double timedSeconds = 30.0;
inline constexpr float noiseLevel = 0.5f;
inline constexpr juce::int64 noiseSeed = 0x5072;

template <typename Process> double nanosecondsPerFrame(double sampleRate, Process&& process)
{
    juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::Random noise(noiseSeed);
    const auto refill = [&]
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            float* samples = buffer.getWritePointer(channel);
            for (int i = 0; i < blockSize; ++i)
                samples[i] = noiseLevel * (2.0f * noise.nextFloat() - 1.0f);
        }
    };

    const auto blocksFor = [&](double seconds) { return (int)(seconds * sampleRate / blockSize); };
    for (int block = 0; block < blocksFor(warmUpSeconds); ++block)
    {
        refill();
        process(buffer);
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration spent{};
    const int timedBlocks = blocksFor(timedSeconds);
    for (int block = 0; block < timedBlocks; ++block)
    {
        refill();
        const auto start = Clock::now();
        process(buffer);
        spent += Clock::now() - start;
    }
    const double nanoseconds = (double)std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count();

    // A chorus that let the input through untouched (bypassed, idle, wrong layout) would time
    // nothing worth comparing: such a run counts as failed.
    refill();
    const juce::AudioBuffer<float> input(buffer);
    process(buffer);
    bool changed = false;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            changed = changed || buffer.getSample(channel, i) != input.getSample(channel, i);
    return changed ? nanoseconds / ((double)timedBlocks * blockSize) : -1.0;
}
} // namespace SpeedMeasurement
