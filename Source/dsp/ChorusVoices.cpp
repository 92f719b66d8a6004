#include "dsp/ChorusVoices.h"

#include "dsp/FastTanh.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float maxDelaySeconds = 0.08f; // covers the longest tap (23.3 ms) with room to spare
constexpr int delayLineGuard = 2;
constexpr float prepareCutoffHz = 8000.0f;

constexpr float toneMinCutoffHz = 900.0f;
constexpr float toneCutoffSpanHz = 13100.0f; // tone 0..100 % -> 900..14000 Hz
constexpr float toneFloorHz = 300.0f;
constexpr double toneCeilingRatio = 0.45; // of the sample rate
constexpr float toneChangeThreshold = 0.001f;

using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;
} // namespace

// Starts as a second-order pass-through, so the later low-pass coefficients fit the same
// storage without reallocating.
ChorusVoices::ChorusVoices() : toneCoefficients(std::array<float, 6>{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
{
}

// Copies new values into the existing coefficient object: nothing is allocated.
void ChorusVoices::setToneCoefficients(const std::array<float, 6>& values)
{
    toneCoefficients = values;
    for (auto& filter : toneFilters)
        filter.setCoefficients(toneCoefficients);
}

int ChorusVoices::delayLineLengthFor(double sampleRate)
{
    const auto samples = (int)std::ceil(sampleRate * (double)maxDelaySeconds);
    return std::max(1, samples) + delayLineGuard;
}

void ChorusVoices::prepareVoices(double sampleRate)
{
    for (auto& filter : toneFilters)
        filter.reset();
    setToneCoefficients(ArrayCoefficients::makeLowPass(sampleRate, prepareCutoffHz));

    const auto length = (size_t)delayLineLengthFor(sampleRate);
    delayLineLeft.assign(length, 0.0f);
    delayLineRight.assign(length, 0.0f);
    delayWriteIndex = 0;
}

// The delay lines keep the recent input: silenced here, the taps would step from silence to
// full level in mid-waveform once the fresh input reached them, a click after every switch.
void ChorusVoices::resetVoices()
{
    lfoPhaseB = juce::MathConstants<float>::halfPi; // a quarter cycle after voice A
    lfoPhaseA = 0.0f;
    for (auto& filter : toneFilters)
        filter.reset();
    lastToneValue = noToneYet;
    lastToneMode = noModeYet;
}

float ChorusVoices::toneCutoff(float tone, int mode, double sampleRate)
{
    const int m = juce::jlimit(0, 1, mode);
    const float cutoff =
        (tone * toneCutoffSpanHz / 100.0f + toneMinCutoffHz) * Voicing::forMode(m).toneFactor;
    if (cutoff < toneFloorHz)
        return toneFloorHz;
    return std::min(cutoff, (float)(sampleRate * toneCeilingRatio));
}

void ChorusVoices::updateToneFilter(float tone, int mode, double sampleRate)
{
    const int m = juce::jlimit(0, 1, mode);
    if (std::abs(tone - lastToneValue) <= toneChangeThreshold && m == lastToneMode)
        return;

    // The filter states are kept: a tone change does not click.
    setToneCoefficients(ArrayCoefficients::makeLowPass(sampleRate, toneCutoff(tone, m, sampleRate)));

    lastToneValue = tone;
    lastToneMode = m;
}

ChorusVoices::Modulation ChorusVoices::makeModulation(const Voicing& voicing, float depth, float width,
                                                      float rate, float sampleRate)
{
    using namespace VoicingConstants;
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    const auto offset = [](float radians) { return PhaseOffset{std::sin(radians), std::cos(radians)}; };

    Modulation m;
    m.baseA = voicing.baseA;
    m.sweepA = voicing.sweepAAtZero + voicing.sweepAPerDepth * depth;
    m.baseB = voiceBBaseRatio * voicing.baseA;
    m.sweepB = voicing.sweepBAtZero + voicing.sweepBPerDepth * depth;
    m.rightA = offset(pi * (rightAOffsetAtZero + rightAOffsetPerWidth * width));
    m.leftB = offset(leftBOffset);
    m.rightB = offset(pi * (rightBOffsetAtZero + rightBOffsetPerWidth * width));
    m.sampleRate = sampleRate;
    m.incrementA = rate * twoPi / sampleRate;
    m.incrementB = voicing.lfoBRatio * rate * twoPi / sampleRate;
    return m;
}

int ChorusVoices::chunkLengthFor(const Modulation& m) const noexcept
{
    // Reads go back at most the longest tap time plus one sample for the interpolation; the
    // chunk's later writes sit length - 1, length - 2, ... samples back and must stay clear.
    const float longest = std::max(m.baseA + m.sweepA, m.baseB + m.sweepB) * 0.001f * m.sampleRate;
    const int room = getDelayLineLength() - (int)std::ceil(longest) - 2;
    return juce::jlimit(1, maxChunkLength, room);
}

// The four tap sines come from the sine and cosine of the two LFO phases through the angle-sum
// identity, with the offsets' sines and cosines taken once per block.
void ChorusVoices::computeTapTimes(const Modulation& m, int numSamples, TapTimes& times) const noexcept
{
    float phaseA = lfoPhaseA, phaseB = lfoPhaseB;
    for (int i = 0; i < numSamples; ++i)
    {
        const float sinA = std::sin(phaseA), cosA = std::cos(phaseA);
        const float sinB = std::sin(phaseB), cosB = std::cos(phaseB);
        const float sAR = sinA * m.rightA.cos + cosA * m.rightA.sin;
        const float sBL = sinB * m.leftB.cos + cosB * m.leftB.sin;
        const float sBR = sinB * m.rightB.cos + cosB * m.rightB.sin;

        const auto k = (size_t)i;
        times.aLeft[k] = tapDelay(sinA, m.sweepA, m.baseA, m.sampleRate);
        times.aRight[k] = tapDelay(sAR, m.sweepA, m.baseA, m.sampleRate);
        times.bLeft[k] = tapDelay(sBL, m.sweepB, m.baseB, m.sampleRate);
        times.bRight[k] = tapDelay(sBR, m.sweepB, m.baseB, m.sampleRate);

        phaseA = wrapPhase(phaseA + m.incrementA);
        phaseB = wrapPhase(phaseB + m.incrementB);
    }
    times.phaseAAfter = phaseA;
    times.phaseBAfter = phaseB;
}

void ChorusVoices::processChannel(int channel, const float* input, float* output, const float* delaysA,
                                  const float* delaysB, int numSamples, const VoiceMix& voiceMix) noexcept
{
    auto& line = channel == 0 ? delayLineLeft : delayLineRight;
    if ((int)line.size() < 2)
    {
        std::copy(input, input + numSamples, output);
        return;
    }
    if (delayWriteIndex < 0 || delayWriteIndex >= (int)line.size())
        delayWriteIndex = 0;

    writeChunk(line, input, numSamples);
    readTaps(line, delaysA, delaysB, numSamples, voiceMix.voiceBlend, output);

    auto& filter = toneFilters[channel];
    for (int i = 0; i < numSamples; ++i)
        output[i] = filter.processSample(output[i]);

    saturateAndMix(input, output, numSamples, voiceMix);
}

void ChorusVoices::writeChunk(std::vector<float>& line, const float* input, int numSamples) const noexcept
{
    // A NaN or infinity from the host would otherwise live on in the line and the filter state;
    // the dry path still carries exactly what the host sent.
    const int length = (int)line.size();
    int w = delayWriteIndex;
    for (int i = 0; i < numSamples; ++i)
    {
        line[(size_t)w] = std::isfinite(input[i]) ? input[i] : 0.0f;
        w = w + 1 == length ? 0 : w + 1;
    }
}

void ChorusVoices::writeWhileIdle(const float* left, const float* right, int numSamples) noexcept
{
    const int length = getDelayLineLength();
    if (length < 2)
        return;
    if (delayWriteIndex < 0 || delayWriteIndex >= length)
        delayWriteIndex = 0;
    writeChunk(delayLineLeft, left, numSamples);
    writeChunk(delayLineRight, right != nullptr ? right : left, numSamples);
    delayWriteIndex = (int)(((long long)delayWriteIndex + numSamples) % length);
}

void ChorusVoices::readTaps(const std::vector<float>& line, const float* delaysA, const float* delaysB,
                            int numSamples, float voiceBlend, float* wet) const noexcept
{
    const int length = (int)line.size();
    const float maxDelay = (float)(length - 2);
    const bool readsVoiceB = voiceBlend > voiceBThreshold;
    int w = delayWriteIndex;
    for (int i = 0; i < numSamples; ++i)
    {
        const float tapA = readDelayBehind(line, w, juce::jlimit(0.0f, maxDelay, delaysA[i]));
        if (readsVoiceB)
        {
            const float tapB = readDelayBehind(line, w, juce::jlimit(0.0f, maxDelay, delaysB[i]));
            wet[i] = tapB * voiceBlend + (1.0f - voiceBlend) * tapA;
        }
        else
        {
            wet[i] = tapA;
        }
        w = w + 1 == length ? 0 : w + 1;
    }
}

// No feedback here: both loops run as vector code.
void ChorusVoices::saturateAndMix(const float* input, float* y, int numSamples,
                                  const VoiceMix& voiceMix) noexcept
{
    using namespace VoicingConstants;
    if (!voiceMix.isModern)
        for (int i = 0; i < numSamples; ++i)
            y[i] = fastTanh(saturationDrive * y[i]);

    for (int i = 0; i < numSamples; ++i)
    {
        const float trimmed = wetOutputTrim * y[i];
        const float t = (trimmed - input[i]) * voiceMix.wetTrim + input[i];
        y[i] = (t - input[i]) * voiceMix.mix + input[i];
    }
}

bool ChorusVoices::delayLinesAreSilent() const noexcept
{
    auto silent = [](const std::vector<float>& line)
    { return std::all_of(line.begin(), line.end(), [](float v) { return v == 0.0f; }); };
    return silent(delayLineLeft) && silent(delayLineRight);
}
