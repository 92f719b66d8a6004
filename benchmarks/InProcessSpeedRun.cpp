// One in-process run: Sorvia's processor or the library's chorus, linked into this program.
// Usage: SorviaInProcessSpeedRun <modern|classic|peer> <sample rate>; prints ns per frame.
#include "PeerChorusSettings.h"
#include "SpeedMeasurement.h"
#include "SpeedRunSides.h"
#include "processor/PluginProcessor.h"

#include <iostream>

namespace
{
// The mode is set before prepareToPlay, and the rate and block size are recorded on the processor
// first, so it is prepared for exactly the blocks SpeedMeasurement feeds it.
double measureSorvia(const juce::String& side, double sampleRate)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SorviaAudioProcessor processor;
    processor.setParameterValue("mode", SpeedRunSides::modeValue(side));
    processor.setRateAndBufferSizeDetails(sampleRate, SpeedMeasurement::blockSize);
    processor.prepareToPlay(sampleRate, SpeedMeasurement::blockSize);
    juce::MidiBuffer midi;
    return SpeedMeasurement::nanosecondsPerFrame(sampleRate, [&](juce::AudioBuffer<float>& buffer)
                                                 { processor.processBlock(buffer, midi); });
}

double measurePeer(double sampleRate)
{
    juce::dsp::Chorus<float> chorus;
    preparePeerChorus(chorus, sampleRate, SpeedMeasurement::blockSize);
    return SpeedMeasurement::nanosecondsPerFrame(sampleRate,
                                                 [&](juce::AudioBuffer<float>& buffer)
                                                 {
                                                     // Denormals are flushed inside each timed block,
                                                     // just as the plug-in's processBlock does, so both
                                                     // paths time the same work.
                                                     juce::ScopedNoDenormals noDenormals;
                                                     juce::dsp::AudioBlock<float> block(buffer);
                                                     chorus.process(
                                                         juce::dsp::ProcessContextReplacing<float>(block));
                                                 });
}
} // namespace

int main(int argc, char** argv)
{
    // Missing arguments become an empty side or a rate of 0, and both are rejected below, so a
    // bare call prints the usage and exits with 2.
    const juce::String side = argc > 1 ? argv[1] : "";
    const double sampleRate = argc > 2 ? juce::String(argv[2]).getDoubleValue() : 0.0;
    if (!SpeedRunSides::names.contains(side) || sampleRate <= 0.0)
    {
        std::cerr << "usage: SorviaInProcessSpeedRun <modern|classic|peer> <sample rate>\n";
        return 2;
    }
    const double ns =
        SpeedRunSides::isSorvia(side) ? measureSorvia(side, sampleRate) : measurePeer(sampleRate);
    std::cout << ns << "\n";
    // SpeedComparison reads a non-zero exit or a figure of 0 or less as a failed run and leaves it
    // out of the results.
    return ns > 0.0 ? 0 : 1;
}
