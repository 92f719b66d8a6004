/*
 * Hands each audio callback to the chorus engine: both block callbacks go through
 * processWithEngine, which silences output channels without an input and passes settings read
 * fresh from the parameters, flagged with the host's bypass.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr float percent = 100.0f;

float unitFromPercent(float value)
{
    // Maps a 0..100 percent value into 0..1, clamped: 45 gives 0.45, 150 gives 1.
    return juce::jlimit(0.0f, 1.0f, value / percent);
}

float read(const std::atomic<float>* value)
{
    return value->load(std::memory_order_relaxed);
}
} // namespace

EngineSettings SorviaAudioProcessor::readEngineSettings(bool hostBypass) const
{
    EngineSettings settings;
    settings.powerOn = isPowerOn();
    settings.hostBypass = hostBypass;
    settings.voicing = modeParameterVoicing();
    // Rate and tone go to the engine as they stand; depth, mix, width and voice go as fractions.
    settings.controls = {read(raw.rate), unitFromPercent(read(raw.depth)), unitFromPercent(read(raw.mix)),
                         read(raw.tone), unitFromPercent(read(raw.width)), unitFromPercent(read(raw.voice))};
    return settings;
}

void SorviaAudioProcessor::prepareToPlay(double sampleRate, int)
{
    // The mode is settled before the engine reads its voicing.
    sanitiseModeParameter();
    engine.prepare(sampleRate, readEngineSettings(false));
}

void SorviaAudioProcessor::processWithEngine(juce::AudioBuffer<float>& buffer, bool hostBypass)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear(channel, 0, numSamples);

    engine.process(buffer, readEngineSettings(hostBypass));
}

void SorviaAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithEngine(buffer, false);
}

void SorviaAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processWithEngine(buffer, true);
}
