#pragma once

#include "dsp/FastTanh.h"
#include "dsp/ToneFilter.h"
#include "dsp/Voicing.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Per channel, a delay line read by two modulated taps (voices A and B), blended,
// tone-filtered, optionally saturated and mixed with the dry input.
class ChorusVoices
{
public:
    ChorusVoices();

    // Sizes the delay lines for the sample rate (allocates: call from prepareToPlay only).
    void prepareVoices(double sampleRate);

    // Clears delay memory and filter state and restarts both LFOs a quarter cycle apart.
    void resetVoices();

    // Recomputes the tone low-pass when tone or voicing changed; never allocates.
    void updateToneFilter(float tone, int mode, double sampleRate);

    static int delayLineLengthFor(double sampleRate);
    static float toneCutoff(float tone, int mode, double sampleRate);

    struct DelayTimes
    {
        float aLeft, aRight, bLeft, bRight;
    };

    // Per-block constants of the tap modulation.
    struct PhaseOffset
    {
        float sin, cos;
    };
    struct Modulation
    {
        float baseA, sweepA, baseB, sweepB;
        PhaseOffset rightA, leftB, rightB;
        float sampleRate;
    };
    static Modulation makeModulation(const Voicing& voicing, float depth, float width, float sampleRate);

    // The four tap sines come from the sine and cosine of the two LFO phases through the
    // angle-sum identity, with the offsets' sines and cosines taken once per block.
    DelayTimes computeDelayTimes(const Modulation& m) const noexcept
    {
        const float sinA = std::sin(lfoPhaseA), cosA = std::cos(lfoPhaseA);
        const float sinB = std::sin(lfoPhaseB), cosB = std::cos(lfoPhaseB);
        const float sAL = sinA;
        const float sAR = sinA * m.rightA.cos + cosA * m.rightA.sin;
        const float sBL = sinB * m.leftB.cos + cosB * m.leftB.sin;
        const float sBR = sinB * m.rightB.cos + cosB * m.rightB.sin;
        return {
            tapDelay(sAL, m.sweepA, m.baseA, m.sampleRate), tapDelay(sAR, m.sweepA, m.baseA, m.sampleRate),
            tapDelay(sBL, m.sweepB, m.baseB, m.sampleRate), tapDelay(sBR, m.sweepB, m.baseB, m.sampleRate)};
    }

    // One channel (0 left, 1 right), one sample. mix and voiceBlend are in 0..1.
    inline float processVoice(float input, int channel, float delayA, float delayB, float mix,
                              float voiceBlend, float wetTrim, bool isModern) noexcept;

    // After both channels of a sample.
    void advance(float incrementA, float incrementB) noexcept
    {
        lfoPhaseA = wrapPhase(lfoPhaseA + incrementA);
        lfoPhaseB = wrapPhase(lfoPhaseB + incrementB);
        if (++delayWriteIndex >= (int)delayLineLeft.size())
            delayWriteIndex = 0;
    }

    inline float readDelay(const std::vector<float>& line, float delay) const noexcept;

    bool isPrepared() const noexcept { return delayLineLeft.size() >= 2; }
    int getDelayLineLength() const noexcept { return (int)delayLineLeft.size(); }
    float getLfoPhaseA() const noexcept { return lfoPhaseA; }
    float getLfoPhaseB() const noexcept { return lfoPhaseB; }
    int getWriteIndex() const noexcept { return delayWriteIndex; }
    bool delayLinesAreSilent() const noexcept;
    const juce::dsp::IIR::Coefficients<float>& getToneCoefficients() const { return toneCoefficients; }

private:
    // The tap sweeps from base to base + sweep (ms) along a raised sine; result in samples.
    static float tapDelay(float s, float sweep, float base, float sampleRate) noexcept
    {
        return ((s * 0.5f + 0.5f) * sweep + base) * 0.001f * sampleRate;
    }

    static float wrapPhase(float phase) noexcept
    {
        return phase >= juce::MathConstants<float>::twoPi ? phase - juce::MathConstants<float>::twoPi : phase;
    }

    std::vector<float> delayLineLeft, delayLineRight;
    int delayWriteIndex = 0;
    void setToneCoefficients(const std::array<float, 6>& values);

    juce::dsp::IIR::Coefficients<float> toneCoefficients; // normalises; its storage is reused
    ToneFilter toneFilters[2];
    float lfoPhaseA = 0.0f, lfoPhaseB = 0.0f;
    float lastToneValue = noToneYet;
    int lastToneMode = noModeYet;

    static constexpr float voiceBThreshold = 0.001f; // below this voice B is not read at all
    static constexpr float noToneYet = -1000.0f;
    static constexpr int noModeYet = -1;
};

// The per-sample path, inline so the sample loop can keep it in registers.
inline float ChorusVoices::readDelay(const std::vector<float>& line, float delay) const noexcept
{
    // The delay is within [0, length - 2] and the write index within the line, so one wrap
    // suffices and truncation equals floor.
    const int length = (int)line.size();
    float pos = (float)delayWriteIndex - delay;
    if (pos < 0.0f)
        pos += (float)length;

    const int i = std::min((int)pos, length - 1);
    const float frac = pos - (float)i;
    const int next = i + 1 == length ? 0 : i + 1;

    const float a = line[(size_t)i];
    const float b = line[(size_t)next];
    return (b - a) * frac + a;
}

inline float ChorusVoices::processVoice(float input, int channel, float delayA, float delayB, float mix,
                                        float voiceBlend, float wetTrim, bool isModern) noexcept
{
    auto& line = channel == 0 ? delayLineLeft : delayLineRight;
    const int length = (int)line.size();
    if (length < 2)
        return input;

    const float maxDelay = (float)(length - 2);
    delayA = juce::jlimit(0.0f, maxDelay, delayA);
    delayB = juce::jlimit(0.0f, maxDelay, delayB);
    if (delayWriteIndex < 0 || delayWriteIndex >= length)
        delayWriteIndex = 0;

    // A NaN or infinity from the host would otherwise live on in the line and the filter
    // state; the dry path below still carries exactly what the host sent.
    line[(size_t)delayWriteIndex] = std::isfinite(input) ? input : 0.0f;

    const float tapA = readDelay(line, delayA);
    float wet = tapA;
    if (voiceBlend > voiceBThreshold)
    {
        const float tapB = readDelay(line, delayB);
        wet = tapB * voiceBlend + (1.0f - voiceBlend) * tapA;
    }

    float y = toneFilters[channel].processSample(wet);
    if (!isModern)
        y = fastTanh(VoicingConstants::saturationDrive * y);
    y = VoicingConstants::wetOutputTrim * y;

    const float t = (y - input) * wetTrim + input;
    return (t - input) * mix + input;
}
