#include "dsp/ChorusVoices.h"

#include "dsp/FastTanh.h"
#include "dsp/SineCosine.h"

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

// The stages below are inlined into both builds of the chunk, so each is compiled for both.
#if defined(__GNUC__) || defined(__clang__)
#define SORVIA_STAGE inline __attribute__((always_inline))
#else
#define SORVIA_STAGE inline
#endif

bool ChorusVoices::processorHasWideVectors() noexcept
{
#if SORVIA_WIDE_VECTORS
    __builtin_cpu_init(); // an instance made during static initialisation may come before the library's own
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool ChorusVoices::useWideVectors(bool wanted) noexcept
{
    wideVectors = wanted && processorHasWideVectors();
    return wideVectors;
}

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
    // Clamped like every later cutoff: at 8 kHz and 11.025 kHz the starting cutoff lies above Nyquist.
    setToneCoefficients(ArrayCoefficients::makeLowPass(
        sampleRate, std::min(prepareCutoffHz, (float)(sampleRate * toneCeilingRatio))));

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

// The phases advance one float step at a time (a serial chain, kept apart); the four tap sines
// then come from the sine and cosine of the two phases, branch-free so that the loop runs as
// vector code, with the offsets' sines and cosines taken once per block (angle-sum identity).
void ChorusVoices::computeTapTimes(const Modulation& m, int numSamples, TapTimes& times) const noexcept
{
#if SORVIA_WIDE_VECTORS
    if (wideVectors)
    {
        computeTapTimesWide(m, numSamples, times);
        return;
    }
#endif
    computeTapTimesOnce(m, numSamples, times);
}

void ChorusVoices::computeTapTimesWide(const Modulation& m, int numSamples, TapTimes& times) const noexcept
{
#include "dsp/ChorusVoicesTapTimes.inc"
}

void ChorusVoices::computeTapTimesOnce(const Modulation& m, int numSamples, TapTimes& times) const noexcept {
#include "dsp/ChorusVoicesTapTimes.inc"
}

SORVIA_STAGE bool ChorusVoices::startChunk() noexcept
{
    if (!isPrepared())
        return false;
    if (delayWriteIndex < 0 || delayWriteIndex >= getDelayLineLength())
        delayWriteIndex = 0;
    return true;
}

SORVIA_STAGE void ChorusVoices::tapLine(std::vector<float>& line, const float* input, float* output,
                                        const float* delaysA, const float* delaysB, int numSamples,
                                        float voiceBlend) const noexcept
{
    writeChunk(line, input, numSamples);
    readTaps(line, delaysA, delaysB, numSamples, voiceBlend, output);
}

void ChorusVoices::processChannel(int channel, const float* input, float* output, const float* delaysA,
                                  const float* delaysB, int numSamples, const VoiceMix& voiceMix) noexcept
{
    if (!startChunk())
    {
        std::copy(input, input + numSamples, output);
        return;
    }
    tapLine(channel == 0 ? delayLineLeft : delayLineRight, input, output, delaysA, delaysB, numSamples,
            voiceMix.voiceBlend);

    // A local copy: the output stores cannot touch it, so its state stays in registers.
    auto filter = toneFilters[channel];
    for (int i = 0; i < numSamples; ++i)
        output[i] = filter.processSample(output[i]);
    toneFilters[channel] = filter;

    saturateAndMix(input, output, numSamples, voiceMix);
}

void ChorusVoices::processStereo(const float* inputL, const float* inputR, float* outputL, float* outputR,
                                 const TapTimes& times, int numSamples, const VoiceMix& voiceMix) noexcept
{
#if SORVIA_WIDE_VECTORS
    if (wideVectors)
    {
        processStereoWide(inputL, inputR, outputL, outputR, times, numSamples, voiceMix);
        return;
    }
#endif
    processStereoOnce(inputL, inputR, outputL, outputR, times, numSamples, voiceMix);
}

void ChorusVoices::processStereoWide(const float* inputL, const float* inputR, float* outputL, float* outputR,
                                     const TapTimes& times, int numSamples, const VoiceMix& voiceMix) noexcept
{
    processStereoOnce(inputL, inputR, outputL, outputR, times, numSamples, voiceMix);
}

SORVIA_STAGE void ChorusVoices::processStereoOnce(const float* inputL, const float* inputR, float* outputL,
                                                  float* outputR, const TapTimes& times, int numSamples,
                                                  const VoiceMix& voiceMix) noexcept
{
    if (!startChunk())
    {
        std::copy(inputL, inputL + numSamples, outputL);
        std::copy(inputR, inputR + numSamples, outputR);
        return;
    }
    tapLine(delayLineLeft, inputL, outputL, times.aLeft.data(), times.bLeft.data(), numSamples,
            voiceMix.voiceBlend);
    tapLine(delayLineRight, inputR, outputR, times.aRight.data(), times.bRight.data(), numSamples,
            voiceMix.voiceBlend);

    // The two filters' feedback chains in one loop: each fills the other's wait.
    auto left = toneFilters[0], right = toneFilters[1];
    for (int i = 0; i < numSamples; ++i)
    {
        outputL[i] = left.processSample(outputL[i]);
        outputR[i] = right.processSample(outputR[i]);
    }
    toneFilters[0] = left;
    toneFilters[1] = right;

    saturateAndMix(inputL, outputL, numSamples, voiceMix);
    saturateAndMix(inputR, outputR, numSamples, voiceMix);
}

SORVIA_STAGE void ChorusVoices::writeChunk(std::vector<float>& line, const float* input,
                                           int numSamples) const noexcept
{
    // A NaN or infinity from the host would otherwise live on in the line and the filter state;
    // the dry path still carries exactly what the host sent.
    // Straight runs up to the end of the line, each a vector loop; x - x is 0 only for a finite x.
    const int length = (int)line.size();
    int w = delayWriteIndex;
    for (int done = 0; done < numSamples;)
    {
        const int run = std::min(numSamples - done, length - w);
        float* destination = line.data() + w;
        const float* source = input + done;
        for (int i = 0; i < run; ++i)
            destination[i] = source[i] - source[i] == 0.0f ? source[i] : 0.0f;
        done += run;
        w = w + run == length ? 0 : w + run;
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

// Where each read lands, then the reads: the positions are vector arithmetic, only the loads
// and the interpolation go sample by sample. The same arithmetic as readDelayBehind.
SORVIA_STAGE void ChorusVoices::locateReads(int length, const float* delays, int numSamples,
                                            ReadPositions& reads) const noexcept
{
    const float maxDelay = (float)(length - 2);
    const int start =
        delayWriteIndex; // a local: the index stores below could be to it, as far as the compiler knows
    for (int i = 0; i < numSamples; ++i)
    {
        // Both sides of each choice are computed, so the choice is a vector select.
        const int unwrapped = start + i, wrapped = start + i - length;
        const int w = unwrapped >= length ? wrapped : unwrapped;
        const float delay = std::min(maxDelay, std::max(0.0f, delays[i]));
        const float behind = (float)w - delay, behindWrapped = behind + (float)length;
        const float pos = behind < 0.0f ? behindWrapped : behind;
        const int index = std::min((int)pos, length - 1);
        const auto k = (size_t)i;
        reads.fraction[k] = pos - (float)index;
        reads.index[k] = index;
        reads.next[k] = index + 1 == length ? 0 : index + 1;
    }
}

SORVIA_STAGE void ChorusVoices::readInterpolated(const std::vector<float>& line, const ReadPositions& reads,
                                                 int numSamples, float* taps) noexcept
{
    const float* samples = line.data();
    for (int i = 0; i < numSamples; ++i)
    {
        const auto k = (size_t)i;
        const float a = samples[reads.index[k]];
        const float b = samples[reads.next[k]];
        taps[i] = (b - a) * reads.fraction[k] + a;
    }
}

SORVIA_STAGE void ChorusVoices::readTaps(const std::vector<float>& line, const float* delaysA,
                                         const float* delaysB, int numSamples, float voiceBlend,
                                         float* wet) const noexcept
{
    const int length = (int)line.size();
    ReadPositions reads;
    locateReads(length, delaysA, numSamples, reads);
    readInterpolated(line, reads, numSamples, wet);
    if (voiceBlend <= voiceBThreshold)
        return;

    ChunkBuffer tapB;
    locateReads(length, delaysB, numSamples, reads);
    readInterpolated(line, reads, numSamples, tapB.data());
    for (int i = 0; i < numSamples; ++i)
        wet[i] = tapB[(size_t)i] * voiceBlend + (1.0f - voiceBlend) * wet[i];
}

// No feedback here: both loops run as vector code.
SORVIA_STAGE void ChorusVoices::saturateAndMix(const float* input, float* y, int numSamples,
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
