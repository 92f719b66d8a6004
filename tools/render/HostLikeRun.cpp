/*
 * Prepares a processor the way a host would, with matching input and output layouts, a sample rate
 * and a maximum block size, and then drives it in blocks. For each block, renderInBlocks calls a
 * filler, the processor and a taker, in that order. renderThroughProcessor uses it to process a
 * whole buffer plus a silent tail in place.
 */
#include "HostLikeRun.h"

namespace
{
juce::AudioChannelSet channelSetFor(int numChannels)
{
    // Any count other than 1 becomes stereo.
    return numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}
} // namespace

HostLikeRun::HostLikeRun(SorviaAudioProcessor& processorToRun, double sampleRate, int numChannels, int block)
    : processor(processorToRun), blockSize(block)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(channelSetFor(numChannels));
    layout.outputBuses.add(channelSetFor(numChannels));
    // The layout, rate and block size are set before prepareToPlay, so the processor prepares for
    // them.
    processor.setBusesLayout(layout);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

void HostLikeRun::process(juce::AudioBuffer<float>& block)
{
    // A block may be shorter than the prepared size, but not longer.
    jassert(block.getNumSamples() <= blockSize);
    processor.processBlock(block, noMidi);
}

void renderInBlocks(HostLikeRun& run, int numChannels, juce::int64 totalSamples, const BlockFiller& fill,
                    const BlockTaker& take)
{
    juce::AudioBuffer<float> block(numChannels, run.getBlockSize());
    for (juce::int64 start = 0; start < totalSamples; start += run.getBlockSize())
    {
        // The last block is shorter: 1000 samples with 512-sample blocks run as 512, then 488.
        const int length = (int)std::min((juce::int64)run.getBlockSize(), totalSamples - start);
        // The resize avoids reallocating and neither keeps nor clears the old samples, so the
        // filler must write every sample.
        block.setSize(numChannels, length, false, false, true);
        fill(block, start);
        run.process(block);
        take(block, start);
    }
}

juce::AudioBuffer<float> renderThroughProcessor(SorviaAudioProcessor& processor,
                                                const juce::AudioBuffer<float>& input, double sampleRate,
                                                int blockSize, int tailSamples)
{
    const int numChannels = input.getNumChannels();
    const int inputLength = input.getNumSamples();
    // The output starts as the input followed by tailSamples of silence and is processed in place.
    // Each block is read from positions that no earlier block has written back to.
    juce::AudioBuffer<float> output(numChannels, inputLength + tailSamples);
    output.clear();
    for (int c = 0; c < numChannels; ++c)
        output.copyFrom(c, 0, input, c, 0, inputLength);

    HostLikeRun run(processor, sampleRate, numChannels, blockSize);
    renderInBlocks(
        run, numChannels, output.getNumSamples(),
        [&](juce::AudioBuffer<float>& block, juce::int64 start)
        {
            for (int c = 0; c < numChannels; ++c)
                block.copyFrom(c, 0, output, c, (int)start, block.getNumSamples());
        },
        [&](const juce::AudioBuffer<float>& block, juce::int64 start)
        {
            for (int c = 0; c < numChannels; ++c)
                output.copyFrom(c, (int)start, block, c, 0, block.getNumSamples());
        });
    return output;
}
