#pragma once

#include "dsp/ToneFilter.h"
#include "dsp/Voicing.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// The chunk stages are built twice on x86 with GCC or Clang: for any x86-64 processor and, chosen
// at run time, for processors with 256-bit integer and float vectors (AVX2). Both builds run the
// same operations in the same order (no fused multiply-adds), so their output is the same to the bit.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define SORVIA_WIDE_VECTORS 1
#define SORVIA_WIDE_VECTOR_TARGET __attribute__((target("avx2")))
#else
#define SORVIA_WIDE_VECTORS 0
#define SORVIA_WIDE_VECTOR_TARGET
#endif

// Per channel, a delay line read by two modulated taps (voices A and B), blended,
// tone-filtered, optionally saturated and mixed with the dry input.
class ChorusVoices
{
public:
    ChorusVoices();

    // Sizes the delay lines for the sample rate (allocates: call from prepareToPlay only).
    void prepareVoices(double sampleRate);

    // Clears the filter state and restarts both LFOs a quarter cycle apart; the delay lines keep
    // the recent input (only prepareVoices starts them silent).
    void resetVoices();

    // While the engine idles the lines still take in the input, so that switching on again
    // plays the present input, not what was playing when it was switched off. Nothing else moves.
    void writeWhileIdle(const float* left, const float* right, int numSamples) noexcept;

    // Recomputes the tone low-pass when tone or voicing changed; never allocates.
    void updateToneFilter(float tone, int mode, double sampleRate);

    static int delayLineLengthFor(double sampleRate);
    static float toneCutoff(float tone, int mode, double sampleRate);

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
        float incrementA, incrementB; // LFO phase steps per sample
    };
    static Modulation makeModulation(const Voicing& voicing, float depth, float width, float rate,
                                     float sampleRate);

    // Per-block constants of the voice output. mix and voiceBlend are in 0..1.
    struct VoiceMix
    {
        float mix, voiceBlend, wetTrim;
        bool isModern;
    };

    // The engine works through a block in chunks, stage by stage (tap times, delay reads, tone
    // filter, saturation and mix), so the stages without feedback run as vector loops.
    static constexpr int maxChunkLength = 64;
    using ChunkBuffer = std::array<float, (size_t)maxChunkLength>;
    struct TapTimes
    {
        ChunkBuffer aLeft, aRight, bLeft, bRight; // in samples
        float phaseAAfter, phaseBAfter;           // the LFO phases once the chunk is done
    };

    // How many samples can go through the stages together and still give exactly what one
    // sample at a time gives: the chunk's writes must not reach any position its reads use.
    int chunkLengthFor(const Modulation& m) const noexcept;

    // The tap times of the next numSamples samples, from the LFO phases as they stand.
    void computeTapTimes(const Modulation& m, int numSamples, TapTimes& times) const noexcept;

    // Whether the chunk stages run on 256-bit vectors; only where the processor has them, which is
    // also the default. Returns whether they are in use now.
    bool useWideVectors(bool wanted) noexcept;
    static bool processorHasWideVectors() noexcept;

    // One channel (0 left, 1 right) over numSamples samples, from the current write position.
    void processChannel(int channel, const float* input, float* output, const float* delaysA,
                        const float* delaysB, int numSamples, const VoiceMix& voiceMix) noexcept;

    // Both channels over numSamples samples, each through its own taps and filter.
    void processStereo(const float* inputL, const float* inputR, float* outputL, float* outputR,
                       const TapTimes& times, int numSamples, const VoiceMix& voiceMix) noexcept;

    // One channel, one sample.
    float processVoice(float input, int channel, float delayA, float delayB, float mix, float voiceBlend,
                       float wetTrim, bool isModern) noexcept
    {
        float output = input;
        processChannel(channel, &input, &output, &delayA, &delayB, 1, {mix, voiceBlend, wetTrim, isModern});
        return output;
    }

    // After both channels of a sample.
    void advance(float incrementA, float incrementB) noexcept
    {
        lfoPhaseA = wrapPhase(lfoPhaseA + incrementA);
        lfoPhaseB = wrapPhase(lfoPhaseB + incrementB);
        if (++delayWriteIndex >= (int)delayLineLeft.size())
            delayWriteIndex = 0;
    }

    // After a chunk whose tap times were computed from the phases as they stood: the LFOs
    // take the phases those tap times ran on to, the write position moves on numSamples.
    void advancePast(const TapTimes& times, int numSamples) noexcept
    {
        lfoPhaseA = times.phaseAAfter;
        lfoPhaseB = times.phaseBAfter;
        const int length = (int)delayLineLeft.size();
        delayWriteIndex = length > 0 ? (delayWriteIndex + numSamples) % length : 0;
    }

    // The interpolated value delay samples behind the write position.
    float readDelay(const std::vector<float>& line, float delay) const noexcept
    {
        return readDelayBehind(line, delayWriteIndex, delay);
    }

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

    // The delay is within [0, length - 2] and the write index within the line, so one wrap
    // suffices and truncation equals floor.
    static float readDelayBehind(const std::vector<float>& line, int writeIndex, float delay) noexcept
    {
        const int length = (int)line.size();
        float pos = (float)writeIndex - delay;
        if (pos < 0.0f)
            pos += (float)length;

        const int i = std::min((int)pos, length - 1);
        const float frac = pos - (float)i;
        const int next = i + 1 == length ? 0 : i + 1;

        const float a = line[(size_t)i];
        const float b = line[(size_t)next];
        return (b - a) * frac + a;
    }

    // The chunk stages as written, and the same built for wide vectors.
    void computeTapTimesOnce(const Modulation& m, int numSamples, TapTimes& times) const noexcept;
    SORVIA_WIDE_VECTOR_TARGET void computeTapTimesWide(const Modulation& m, int numSamples,
                                                       TapTimes& times) const noexcept;
    void processStereoOnce(const float* inputL, const float* inputR, float* outputL, float* outputR,
                           const TapTimes& times, int numSamples, const VoiceMix& voiceMix) noexcept;
    SORVIA_WIDE_VECTOR_TARGET void processStereoWide(const float* inputL, const float* inputR, float* outputL,
                                                     float* outputR, const TapTimes& times, int numSamples,
                                                     const VoiceMix& voiceMix) noexcept;

    // False (and nothing touched) until prepared; puts a stray write position back at the start.
    bool startChunk() noexcept;
    // One line's chunk: the input written, then the voices' taps read into output.
    void tapLine(std::vector<float>& line, const float* input, float* output, const float* delaysA,
                 const float* delaysB, int numSamples, float voiceBlend) const noexcept;
    void writeChunk(std::vector<float>& line, const float* input, int numSamples) const noexcept;
    struct ReadPositions
    {
        std::array<int, (size_t)maxChunkLength> index, next;
        ChunkBuffer fraction;
    };
    void locateReads(int length, const float* delays, int numSamples, ReadPositions& reads) const noexcept;
    static void readInterpolated(const std::vector<float>& line, const ReadPositions& reads, int numSamples,
                                 float* taps) noexcept;
    void readTaps(const std::vector<float>& line, const float* delaysA, const float* delaysB, int numSamples,
                  float voiceBlend, float* wet) const noexcept;
    static void saturateAndMix(const float* input, float* y, int numSamples,
                               const VoiceMix& voiceMix) noexcept;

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
    bool wideVectors = processorHasWideVectors();
    float lastToneValue = noToneYet;
    int lastToneMode = noModeYet;

    static constexpr float voiceBThreshold = 0.001f; // below this voice B is not read at all
    static constexpr float noToneYet = -1000.0f;
    static constexpr int noModeYet = -1;
};
