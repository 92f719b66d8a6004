#pragma once

#include "processor/PluginProcessor.h"

#include <functional>

// Plays the processor the way a host does: the bus layout and block size are fixed before
// prepareToPlay, then every block goes through processBlock in place. Whatever was set on the
// processor beforehand (preset, values) is in force from the first sample, as when a host
// restores a project and starts playback.
class HostLikeRun
{
public:
    HostLikeRun(SorviaAudioProcessor& processor, double sampleRate, int numChannels, int blockSize);

    // The block may be shorter than the block size (the last one usually is), never longer.
    void process(juce::AudioBuffer<float>& block);

    int getBlockSize() const { return blockSize; }

private:
    SorviaAudioProcessor& processor;
    int blockSize;
    juce::MidiBuffer noMidi;
};

using BlockFiller = std::function<void(juce::AudioBuffer<float>& block, juce::int64 start)>;
using BlockTaker = std::function<void(const juce::AudioBuffer<float>& block, juce::int64 start)>;

// Runs totalSamples through the processor in blocks of the run's block size, the last one
// possibly short: fill writes each block's input, take receives its output.
void renderInBlocks(HostLikeRun& run, int numChannels, juce::int64 totalSamples, const BlockFiller& fill,
                    const BlockTaker& take);

// Renders a whole buffer followed by tailSamples of silence, in blocks of blockSize.
juce::AudioBuffer<float> renderThroughProcessor(SorviaAudioProcessor& processor,
                                                const juce::AudioBuffer<float>& input, double sampleRate,
                                                int blockSize, int tailSamples);
