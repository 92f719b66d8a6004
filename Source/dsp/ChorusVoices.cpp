#include "dsp/ChorusVoices.h"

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

void ChorusVoices::resetVoices()
{
    std::fill(delayLineLeft.begin(), delayLineLeft.end(), 0.0f);
    std::fill(delayLineRight.begin(), delayLineRight.end(), 0.0f);
    lfoPhaseB = juce::MathConstants<float>::halfPi; // a quarter cycle after voice A
    delayWriteIndex = 0;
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
                                                      float sampleRate)
{
    using namespace VoicingConstants;
    constexpr float pi = juce::MathConstants<float>::pi;
    Modulation m;
    m.baseA = voicing.baseA;
    m.sweepA = voicing.sweepAAtZero + voicing.sweepAPerDepth * depth;
    m.baseB = voiceBBaseRatio * voicing.baseA;
    m.sweepB = voicing.sweepBAtZero + voicing.sweepBPerDepth * depth;
    const auto offset = [](float radians) { return PhaseOffset{std::sin(radians), std::cos(radians)}; };
    m.rightA = offset(pi * (rightAOffsetAtZero + rightAOffsetPerWidth * width));
    m.leftB = offset(leftBOffset);
    m.rightB = offset(pi * (rightBOffsetAtZero + rightBOffsetPerWidth * width));
    m.sampleRate = sampleRate;
    return m;
}

bool ChorusVoices::delayLinesAreSilent() const noexcept
{
    auto silent = [](const std::vector<float>& line)
    { return std::all_of(line.begin(), line.end(), [](float v) { return v == 0.0f; }); };
    return silent(delayLineLeft) && silent(delayLineRight);
}
