#include "engine/ChorusEngine.h"

namespace
{
constexpr float silentGain = 0.0001f; // at or below this the engine may idle
constexpr int maxChannels = 2;

int modeIndex(VoicingMode voicing)
{
    return static_cast<int>(voicing);
}

// The width stage: mid plus or minus the side scaled by ws, for the left (+) or right (-) output.
inline float widened(float voiceL, float voiceR, float ws, float sign) noexcept
{
    const float mid = (voiceR + voiceL) * 0.5f;
    const float side = (voiceL - voiceR) * 0.5f;
    return mid + sign * (ws * side);
}
} // namespace

void ChorusEngine::prepare(double newSampleRate, const EngineSettings& settings)
{
    sampleRate = newSampleRate;
    voices.prepareVoices(sampleRate);
    voices.resetVoices();
    analyser.reset();
    voiceResets = 0;

    activeVoicing = settings.voicing;
    remembered = settings.controls;
    holding = false;
    hostBypassed = false;
    firstBlockSincePrepare = true;
    updateToneFilter(settings.controls.tone);

    fadeGain.setCurrentAndTargetValue(settings.powerOn ? 1.0f : 0.0f);
    transition = Transition::idle;
    mailbox.discardPending(); // requests posted before now count as handled
    pending = {settings.powerOn, false, activeVoicing};
}

ChorusEngine::Snapshot ChorusEngine::getSnapshot() const noexcept
{
    return {
        fadeGain.getCurrentValue(),  transition,  activeVoicing, voices.getLfoPhaseA(), voices.getLfoPhaseB(),
        voices.getDelayLineLength(), voiceResets, holding};
}

void ChorusEngine::updateToneFilter(float tone) noexcept
{
    voices.updateToneFilter(tone, modeIndex(activeVoicing), sampleRate);
}

ChorusEngine::BlockSettings ChorusEngine::settingsFor(VoicingMode voicingMode,
                                                      const ChorusControls& controls) const noexcept
{
    const Voicing& voicing = Voicing::forMode(modeIndex(voicingMode));
    BlockSettings settings;
    settings.modulation = ChorusVoices::makeModulation(voicing, controls.depth, controls.width,
                                                       controls.rateHz, (float)sampleRate);
    settings.voiceMix = {controls.mix, controls.voice, voicing.wetTrim, voicingMode == VoicingMode::modern};
    settings.widthScale = (voicing.widthAtFull - VoicingConstants::widthAtZero) * controls.width +
                          VoicingConstants::widthAtZero;
    return settings;
}

// Off (or bypassed by the host), with no fade left to finish.
bool ChorusEngine::isIdle(const EngineSettings& settings) const noexcept
{
    return (!settings.powerOn || hostBypassed) && transition == Transition::idle &&
           fadeGain.getCurrentValue() <= silentGain;
}

// Width and the (settled) fade gain over a chunk with no transition in it: a plain vector loop,
// the same arithmetic as the sample-by-sample path.
void ChorusEngine::mixSteadyChunk(float* left, float* right, const ChorusVoices::ChunkBuffer& inputL,
                                  const ChorusVoices::ChunkBuffer& inputR,
                                  const ChorusVoices::ChunkBuffer& voiceL,
                                  const ChorusVoices::ChunkBuffer& voiceR, int numSamples, float widthScale,
                                  float gain) noexcept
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

void ChorusEngine::processChunk(float* left, float* right, int numSamples, const BlockSettings& settings,
                                const ChorusControls& current) noexcept
{
    ChorusVoices::ChunkBuffer inputL, inputR, voiceL, voiceR;
    const float* sourceR = right != nullptr ? right : left; // a mono block feeds both voices
    std::copy(left, left + numSamples, inputL.begin());
    std::copy(sourceR, sourceR + numSamples, inputR.begin());

    // During a transition (one-sample chunks) the sample may clear the voices, which then
    // restart from their reset phases; a steady chunk's voices move on to where its tap times ran.
    const bool voicesMayReset = transition != Transition::idle;
    ChorusVoices::TapTimes times;
    voices.computeTapTimes(settings.modulation, numSamples, times);
    voices.processStereo(inputL.data(), inputR.data(), voiceL.data(), voiceR.data(), times, numSamples,
                         settings.voiceMix);

    const float ws = settings.widthScale;
    if (transition == Transition::idle && !fadeGain.isSmoothing())
        mixSteadyChunk(left, right, inputL, inputR, voiceL, voiceR, numSamples, ws,
                       fadeGain.getTargetValue());
    else
        for (int i = 0; i < numSamples; ++i)
        {
            const auto k = (size_t)i;
            const float outL = widened(voiceL[k], voiceR[k], ws, 1.0f);
            const float outR = widened(voiceL[k], voiceR[k], ws, -1.0f);

            const float gain = completeTransitionIfDone(fadeGain.getNextValue(), current);

            left[i] = (outL - inputL[k]) * gain + inputL[k];
            if (right != nullptr)
                right[i] = (outR - inputR[k]) * gain + inputR[k];
        }

    if (voicesMayReset)
        voices.advance(settings.modulation.incrementA, settings.modulation.incrementB);
    else
        voices.advancePast(times, numSamples);
}

void ChorusEngine::process(juce::AudioBuffer<float>& buffer, const EngineSettings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin(maxChannels, buffer.getNumChannels());
    if (numChannels <= 0)
        return;

    takeUpRequests(settings);

    float* left = buffer.getWritePointer(0);
    float* right = numChannels == 2 ? buffer.getWritePointer(1) : nullptr;

    if (isIdle(settings))
    {
        // The input passes through untouched, and the delay lines keep up with it.
        voices.writeWhileIdle(left, right, numSamples);
        analyser.clearBands();
        return;
    }

    const ChorusControls& current = settings.controls;
    updateToneFilter(holding ? remembered.tone : current.tone);
    auto blockSettings = settingsFor(activeVoicing, holding ? remembered : current);

    // While a transition runs, a sample may clear the voices for the next one: one at a time then.
    for (int start = 0; start < numSamples;)
    {
        const int steadyChunk = voices.chunkLengthFor(blockSettings.modulation);
        const int n = std::min(numSamples - start, transition == Transition::idle ? steadyChunk : 1);
        const bool wasHolding = holding;
        const VoicingMode voicingBefore = activeVoicing;
        processChunk(left + start, right != nullptr ? right + start : nullptr, n, blockSettings, current);
        start += n;

        // What a dry moment switched in sounds from the next sample on.
        if (holding != wasHolding || activeVoicing != voicingBefore)
            blockSettings = settingsFor(activeVoicing, current);
    }

    if (!holding)
        remembered = current;

    if (fadeGain.getCurrentValue() > silentGain && spectrumAnalysisEnabled.load(std::memory_order_relaxed))
        analyser.pushAnalyserSamples(buffer);
    else
        analyser.clearBands();
}
