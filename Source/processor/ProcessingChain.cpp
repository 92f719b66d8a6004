#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr double fadeOutSeconds = 0.008;
constexpr double fadeInSeconds = 0.012;
constexpr float audibleGain = 0.001f; // above this a request fades out first
constexpr float silentGain = 0.0001f; // at or below this the engine may idle
constexpr float percent = 100.0f;
constexpr int maxChannels = 2;

// The width stage: mid plus or minus the side scaled by ws, for the left (+) or right (-) output.
inline float widened(float voiceL, float voiceR, float ws, float sign) noexcept
{
    const float mid = (voiceR + voiceL) * 0.5f;
    const float side = (voiceL - voiceR) * 0.5f;
    return mid + sign * (ws * side);
}

float unitFromPercent(float value)
{
    return juce::jlimit(0.0f, 1.0f, value / percent);
}
} // namespace

void SorviaAudioProcessor::requestEngineTransition(int power, bool voiceReset, int mode)
{
    requestedPower.store(power);
    requestedVoiceReset.store(voiceReset);
    requestedMode.store(juce::jlimit(0, 1, mode));
    requestCounter.fetch_add(1);
}

SorviaAudioProcessor::EngineSnapshot SorviaAudioProcessor::getEngineSnapshot() const
{
    return {fadeGain.getCurrentValue(),
            transitionState,
            activeMode.load(std::memory_order_relaxed),
            voices.getLfoPhaseA(),
            voices.getLfoPhaseB(),
            voices.getDelayLineLength(),
            voiceResets};
}

void SorviaAudioProcessor::prepareToPlay(double sampleRate, int)
{
    currentSampleRate = sampleRate;
    voices.prepareVoices(sampleRate);
    voices.resetVoices();
    analyser.reset();
    voiceResets = 0;

    sanitiseModeParameter();

    activeMode.store(juce::jlimit(0, 1, getMode()), std::memory_order_relaxed);
    voices.updateToneFilter(readRaw(raw.tone), activeMode.load(std::memory_order_relaxed), currentSampleRate);

    fadeGain.setCurrentAndTargetValue(isPowerOn() ? 1.0f : 0.0f);
    transitionState = idle;
    lastSeenRequest = requestCounter.load(); // requests posted before now count as handled
    pendingPower = isPowerOn() ? 1 : 0;
    pendingVoiceReset = false;
    pendingMode = activeMode.load(std::memory_order_relaxed);
}

void SorviaAudioProcessor::startFadeOut()
{
    // A request arriving mid-fade continues from the gain reached so far, never jumps.
    transitionState = fadingOut;
    fadeGain.setCurrentAndTargetValue(fadeGain.getCurrentValue());
    fadeGain.reset(currentSampleRate, fadeOutSeconds);
    fadeGain.setTargetValue(0.0f);
}

void SorviaAudioProcessor::startFadeIn()
{
    transitionState = fadingIn;
    fadeGain.setCurrentAndTargetValue(0.0f);
    fadeGain.reset(currentSampleRate, fadeInSeconds);
    fadeGain.setTargetValue(1.0f);
}

void SorviaAudioProcessor::carryOutPendingRequest()
{
    if (pendingVoiceReset)
    {
        voices.resetVoices();
        analyser.reset();
        ++voiceResets;
    }
    activeMode.store(juce::jlimit(0, 1, pendingMode), std::memory_order_relaxed);
}

void SorviaAudioProcessor::takeUpEngineRequest()
{
    const int counter = requestCounter.load();
    if (counter == lastSeenRequest)
        return;

    lastSeenRequest = counter;
    pendingPower = requestedPower.load();
    pendingVoiceReset = requestedVoiceReset.load();
    pendingMode = requestedMode.load();

    if (fadeGain.getCurrentValue() > audibleGain)
    {
        startFadeOut(); // carried out when the output is dry
    }
    else if (pendingPower != 0)
    {
        carryOutPendingRequest();
        sanitiseModeParameter();
        voices.updateToneFilter(readRaw(raw.tone), activeMode.load(std::memory_order_relaxed),
                                currentSampleRate);
        startFadeIn();
    }
    else
    {
        carryOutPendingRequest();
        transitionState = idle;
        fadeGain.setCurrentAndTargetValue(0.0f);
    }
}

// Called for every sample after the gain was taken; returns the gain to apply.
float SorviaAudioProcessor::completeTransitionIfDone(float gain)
{
    if (transitionState == idle || fadeGain.isSmoothing())
        return gain;

    if (transitionState == fadingIn)
    {
        transitionState = idle;
        return gain;
    }

    // The fade-out has finished: the output is dry, the request can be carried out silently.
    carryOutPendingRequest();
    voices.updateToneFilter(readRaw(raw.tone), activeMode.load(std::memory_order_relaxed), currentSampleRate);
    if (pendingPower != 0)
    {
        startFadeIn();
    }
    else
    {
        transitionState = idle;
        fadeGain.setCurrentAndTargetValue(0.0f);
    }
    return 0.0f;
}

// Width and the (settled) fade gain over a chunk with no transition in it: a plain vector loop,
// the same arithmetic as the sample-by-sample path.
void SorviaAudioProcessor::mixSteadyChunk(float* left, float* right, const ChorusVoices::ChunkBuffer& inputL,
                                          const ChorusVoices::ChunkBuffer& inputR,
                                          const ChorusVoices::ChunkBuffer& voiceL,
                                          const ChorusVoices::ChunkBuffer& voiceR, int numSamples,
                                          float widthScale, float gain) noexcept
{
    const float ws = widthScale;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto k = (size_t)i;
        left[i] = (widened(voiceL[k], voiceR[k], ws, 1.0f) - inputL[k]) * gain + inputL[k];
    }
    if (right != nullptr)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto k = (size_t)i;
            right[i] = (widened(voiceL[k], voiceR[k], ws, -1.0f) - inputR[k]) * gain + inputR[k];
        }
}

void SorviaAudioProcessor::processChunk(float* left, float* right, int numSamples,
                                        const BlockSettings& settings) noexcept
{
    ChorusVoices::ChunkBuffer inputL, inputR, voiceL, voiceR;
    const float* sourceR = right != nullptr ? right : left; // a mono block feeds both voices
    std::copy(left, left + numSamples, inputL.begin());
    std::copy(sourceR, sourceR + numSamples, inputR.begin());

    // During a transition (one-sample chunks) the sample may clear the voices, which then
    // restart from their reset phases; a steady chunk's voices move on to where its tap times ran.
    const bool voicesMayReset = transitionState != idle;
    ChorusVoices::TapTimes times;
    voices.computeTapTimes(settings.modulation, numSamples, times);
    voices.processStereo(inputL.data(), inputR.data(), voiceL.data(), voiceR.data(), times, numSamples,
                         settings.voiceMix);

    const float ws = settings.widthScale;
    if (transitionState == idle && !fadeGain.isSmoothing())
        mixSteadyChunk(left, right, inputL, inputR, voiceL, voiceR, numSamples, ws,
                       fadeGain.getTargetValue());
    else
        for (int i = 0; i < numSamples; ++i)
        {
            const auto k = (size_t)i;
            const float outL = widened(voiceL[k], voiceR[k], ws, 1.0f);
            const float outR = widened(voiceL[k], voiceR[k], ws, -1.0f);

            const float gain = completeTransitionIfDone(fadeGain.getNextValue());

            left[i] = (outL - inputL[k]) * gain + inputL[k];
            if (right != nullptr)
                right[i] = (outR - inputR[k]) * gain + inputR[k];
        }

    if (voicesMayReset)
        voices.advance(settings.modulation.incrementA, settings.modulation.incrementB);
    else
        voices.advancePast(times, numSamples);
}

SorviaAudioProcessor::BlockParameters SorviaAudioProcessor::readBlockParameters() const
{
    return {readRaw(raw.rate), unitFromPercent(readRaw(raw.depth)), unitFromPercent(readRaw(raw.mix)),
            unitFromPercent(readRaw(raw.width)), unitFromPercent(readRaw(raw.voice))};
}

SorviaAudioProcessor::BlockSettings SorviaAudioProcessor::settingsFor(int mode,
                                                                      const BlockParameters& values) const
{
    const Voicing& voicing = Voicing::forMode(mode);
    BlockSettings settings;
    settings.modulation = ChorusVoices::makeModulation(voicing, values.depth, values.width, values.rate,
                                                       (float)currentSampleRate);
    settings.voiceMix = {values.mix, values.voice, voicing.wetTrim, mode == ParameterIDs::modernMode};
    settings.widthScale =
        (voicing.widthAtFull - VoicingConstants::widthAtZero) * values.width + VoicingConstants::widthAtZero;
    return settings;
}

void SorviaAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear(channel, 0, numSamples);

    const int numChannels = juce::jmin(maxChannels, buffer.getNumChannels());
    if (numChannels <= 0)
        return;

    takeUpEngineRequest();

    float* left = buffer.getWritePointer(0);
    float* right = numChannels == 2 ? buffer.getWritePointer(1) : nullptr;

    if (!isPowerOn() && transitionState == idle && fadeGain.getCurrentValue() <= silentGain)
    {
        // Idle: the input passes through untouched, and the delay lines keep up with it.
        voices.writeWhileIdle(left, right, numSamples);
        analyser.clearBands();
        return;
    }

    int mode = activeMode.load(std::memory_order_relaxed);
    voices.updateToneFilter(readRaw(raw.tone), mode, currentSampleRate);
    const auto values = readBlockParameters();
    auto settings = settingsFor(mode, values);

    // While a transition runs, a sample may clear the voices for the next one: one at a time then.
    for (int start = 0; start < numSamples;)
    {
        const int steadyChunk = voices.chunkLengthFor(settings.modulation);
        const int n = std::min(numSamples - start, transitionState == idle ? steadyChunk : 1);
        processChunk(left + start, right != nullptr ? right + start : nullptr, n, settings);
        start += n;

        // A voicing switched in mid-block sounds from the next sample on.
        if (const int switched = activeMode.load(std::memory_order_relaxed); switched != mode)
        {
            mode = switched;
            settings = settingsFor(mode, values);
        }
    }

    if (fadeGain.getCurrentValue() > silentGain && spectrumAnalysisEnabled.load(std::memory_order_relaxed))
        analyser.pushAnalyserSamples(buffer);
    else
        analyser.clearBands();
}
