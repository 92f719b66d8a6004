/*
 * Tests ChorusVoices, a two-tap modulated delay with a tone filter. Static sizing and cutoff
 * helpers are checked against tables. The PreparedVoices fixture fills the lines with a ramp so
 * every delay reads a distinct value, and it takes each output from a fresh, identically prepared
 * instance. Other tests cover reset, idle writing, non-finite input, and bit-for-bit agreement
 * between the 256-bit vector build and the portable one.
 */
#include "dsp/ChorusVoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

TEST(ChorusVoices, DelayLineCovers80MillisecondsPlusGuard)
{
    // Each length is two more than 80 ms in samples: 44100 × 0.08 = 3528 gives 3530. At 1 Hz the
    // 0.08 samples still give 3.
    const std::pair<double, int> cases[] = {{44100.0, 3530}, {48000.0, 3842}, {96000.0, 7682}, {1.0, 3}};
    for (const auto& [rate, length] : cases)
        EXPECT_EQ(ChorusVoices::delayLineLengthFor(rate), length) << rate;
}

TEST(ChorusVoices, ToneCutoffFollowsVoicingAndClamps)
{
    struct Case
    {
        float tone;
        int mode;
        double rate;
        float cutoff;
    };
    // At 44100 Hz the two modes give different cutoffs for the same tone (828 Hz and 1008 Hz). At
    // low rates the result is capped at 0.45 of the rate: 600 Hz gives 270 and 300 Hz gives 135.
    const Case cases[] = {
        {0.0f, 0, 44100.0, 828.0f},     {100.0f, 0, 44100.0, 12880.0f}, {0.0f, 1, 44100.0, 1008.0f},
        {100.0f, 1, 48000.0, 15680.0f}, {100.0f, 1, 600.0, 270.0f},     {0.0f, 0, 600.0, 270.0f},
        {0.0f, 0, 300.0, 135.0f}, // the ceiling applies whenever the law gives 300 Hz or more
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ChorusVoices::toneCutoff(c.tone, c.mode, c.rate), c.cutoff, 0.01f)
            << c.tone << " " << c.mode << " " << c.rate;
}

class PreparedVoices : public ::testing::Test
{
protected:
    // Prepared voices holding a ramp of history, so every delay reads a different value.
    static void prepareWithHistory(ChorusVoices& v)
    {
        v.prepareVoices(44100.0);
        // Writes the ramp 0 to 199 with zero delays; after the loop the write index is 200, which
        // the interpolation test relies on.
        v.resetVoices();
        v.updateToneFilter(100.0f, 1, 44100.0);
        for (int i = 0; i < 200; ++i)
        {
            v.processVoice((float)i, 0, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, true);
            v.advance(0.0f, 0.0f);
        }
    }

    void SetUp() override { prepareWithHistory(voices); }

    // The output for one sample with the given taps, from identical history each time.
    static float outputWith(float delayA, float delayB, float voiceBlend, float mix = 1.0f,
                            float input = 0.5f)
    {
        // A fresh instance per call means each output starts from the same history; reusing the
        // fixture's instance would move its state between comparisons.
        ChorusVoices fresh;
        prepareWithHistory(fresh);
        return fresh.processVoice(input, 0, delayA, delayB, mix, voiceBlend, 1.0f, true);
    }

    ChorusVoices voices;
};

TEST_F(PreparedVoices, VoiceZeroReadsOnlyTapAAndVoiceHundredOnlyTapB)
{
    // With blend 0, changing tap B leaves the output unchanged while changing tap A alters it;
    // blend 1 mirrors this for tap B.
    EXPECT_EQ(outputWith(10.0f, 20.0f, 0.0f), outputWith(10.0f, 90.0f, 0.0f));
    EXPECT_NE(outputWith(10.0f, 20.0f, 0.0f), outputWith(30.0f, 20.0f, 0.0f));
    EXPECT_EQ(outputWith(10.0f, 20.0f, 1.0f), outputWith(70.0f, 20.0f, 1.0f));
    EXPECT_NE(outputWith(10.0f, 20.0f, 1.0f), outputWith(10.0f, 60.0f, 1.0f));
}

TEST_F(PreparedVoices, MixZeroReturnsTheInputExactly)
{
    // Exact equality is required, so mix 0 must return the input itself and not a dry-plus-zero
    // sum that could round.
    for (const float input : {0.3f, -0.77f, 1e-3f})
        EXPECT_EQ(outputWith(12.5f, 40.25f, 0.4f, 0.0f, input), input);
}

TEST_F(PreparedVoices, DelayReadsClampToTheLine)
{
    // Negative delays read the sample just written; anything longer than L - 2 reads L - 2 back.
    EXPECT_EQ(outputWith(-5.0f, 0.0f, 0.0f), outputWith(0.0f, 0.0f, 0.0f));
    // A delay of a million samples clamps to L - 2, the longest read the line allows.
    EXPECT_EQ(outputWith(1e6f, 0.0f, 0.0f), outputWith((float)(voices.getDelayLineLength() - 2), 0.0f, 0.0f));
}

TEST_F(PreparedVoices, ReadDelayInterpolatesLinearly)
{
    // A line holding its own indices lets each read value show the fractional position directly.
    std::vector<float> line((size_t)voices.getDelayLineLength());
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = (float)i;
    // The write index is 200: 10.25 samples back is 189.75.
    EXPECT_FLOAT_EQ(voices.readDelay(line, 10.25f), 189.75f);
    // Reads wrap around the start of the line.
    // Reads wrap around the start: halfway between the last sample and the first.
    EXPECT_FLOAT_EQ(voices.readDelay(line, 200.5f), line.back() * 0.5f);
}

TEST(ChorusVoices, UnpreparedVoicesPassTheInput)
{
    ChorusVoices voices;
    // Without prepareVoices there are no lines to read, so the input comes back unchanged.
    EXPECT_EQ(voices.processVoice(0.25f, 0, 100.0f, 100.0f, 1.0f, 1.0f, 1.0f, false), 0.25f);
}

TEST(ChorusVoices, ResetStartsTheLfosAQuarterCycleApartAndKeepsTheLines)
{
    ChorusVoices voices;
    voices.prepareVoices(48000.0);
    EXPECT_TRUE(voices.delayLinesAreSilent());
    // Writes one sample and moves the phases away from their start, so the reset below has
    // something to undo.
    voices.processVoice(1.0f, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, true);
    voices.advance(0.3f, 0.2f);
    voices.resetVoices();
    EXPECT_EQ(voices.getLfoPhaseA(), 0.0f);
    EXPECT_FLOAT_EQ(voices.getLfoPhaseB(), juce::MathConstants<float>::halfPi);
    // Reset restarts only the LFOs: the write index stays at 1 and the written sample stays in the
    // line.
    EXPECT_EQ(voices.getWriteIndex(), 1);
    EXPECT_FALSE(voices.delayLinesAreSilent());
}

TEST(ChorusVoices, IdleWritesKeepTheLinesUpToDateAndMoveNothingElse)
{
    ChorusVoices voices;
    voices.prepareVoices(48000.0);
    voices.resetVoices();
    voices.updateToneFilter(60.0f, 1, 48000.0);
    const int length = voices.getDelayLineLength();
    // Five samples more than the line length make the write wrap once; the last sample is NaN.
    std::vector<float> left((size_t)length + 5, 0.5f);
    left.back() = std::numeric_limits<float>::quiet_NaN();

    voices.writeWhileIdle(left.data(), nullptr, (int)left.size()); // mono: the one channel into both
    // (L + 5) mod L = 5, and the LFO phases did not move during idle writing.
    EXPECT_EQ(voices.getWriteIndex(), 5);
    EXPECT_EQ(voices.getLfoPhaseA(), 0.0f);
    EXPECT_FLOAT_EQ(voices.getLfoPhaseB(), juce::MathConstants<float>::halfPi);

    // Full wet, voice A only, MODERN: the taps read the idle input, the NaN as 0.
    const float fromIdleInput = voices.processVoice(0.0f, 1, 100.0f, 100.0f, 1.0f, 0.0f, 1.0f, true);
    EXPECT_GT(fromIdleInput, 0.0f);
    EXPECT_TRUE(std::isfinite(voices.processVoice(0.0f, 0, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, true)));
}

TEST(ChorusVoices, NonFiniteInputStaysOutOfTheLinesAndFilters)
{
    ChorusVoices voices;
    voices.prepareVoices(44100.0);
    voices.resetVoices();
    voices.updateToneFilter(60.0f, 1, 44100.0);
    // NaN and then infinity are fed in; 2000 later outputs must all be finite, which fails if
    // either reached a line or the filter state.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        voices.processVoice(bad, 0, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f, true);
        voices.advance(0.01f, 0.01f);
    }
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_TRUE(std::isfinite(voices.processVoice(0.1f, 0, 5.0f, 9.0f, 1.0f, 0.5f, 1.0f, true)));
        voices.advance(0.01f, 0.01f);
    }
}

// The stages built for 256-bit vectors give exactly what the build for any x86-64 processor gives,
// in both voicings, with and without voice B, over chunks of every length the engine uses.
TEST(ChorusVoices, WideVectorBuildMatchesThePortableOneToTheBit)
{
    if (!ChorusVoices::processorHasWideVectors())
        GTEST_SKIP() << "this processor has no 256-bit vectors: only the portable build runs";

    struct Setting
    {
        int mode;
        float voiceBlend, depth, width, rateHz;
    };
    const Setting settings[] = {{0, 0.3f, 0.5f, 0.7f, 0.8f},
                                {1, 0.3f, 1.0f, 1.0f, 9.5f},
                                {0, 0.0f, 0.0f, 0.0f, 0.05f},
                                {1, 1.0f, 0.25f, 0.5f, 3.0f}};
    constexpr double sampleRate = 48000.0;
    constexpr int totalSamples = 6000;

    for (const auto& setting : settings)
    {
        ChorusVoices portable, wide;
        // useWideVectors reports which build is active: false when the portable build is asked
        // for, true for the wide build on this processor.
        ASSERT_FALSE(portable.useWideVectors(false));
        ASSERT_TRUE(wide.useWideVectors(true));
        for (auto* voices : {&portable, &wide})
        {
            voices->prepareVoices(sampleRate);
            voices->resetVoices();
            voices->updateToneFilter(40.0f, setting.mode, sampleRate);
        }

        const auto& voicing = Voicing::forMode(setting.mode);
        const auto modulation = ChorusVoices::makeModulation(voicing, setting.depth, setting.width,
                                                             setting.rateHz, (float)sampleRate);
        const ChorusVoices::VoiceMix mix{0.6f, setting.voiceBlend, voicing.wetTrim, setting.mode == 1};
        // The seed depends on the setting, so each setting gets its own repeatable input: mode 1
        // at 9.5 Hz seeds 195.
        juce::Random random(setting.mode * 100 + (int)(setting.rateHz * 10));

        // Chunk lengths run 1, 8, 15, ..., 57, 64, 7, 14, ... because chunk % 64 + 7 wraps 64 back
        // to 7. Each length is further cut by the samples left and by chunkLengthFor.
        for (int done = 0, chunk = 1; done < totalSamples; done += chunk, chunk = chunk % 64 + 7)
        {
            const int n = std::min({chunk, totalSamples - done, portable.chunkLengthFor(modulation)});
            ChorusVoices::ChunkBuffer inL{}, inR{}, outs[2][2]{};
            for (int i = 0; i < n; ++i)
            {
                inL[(size_t)i] = random.nextFloat() * 2.0f - 1.0f;
                inR[(size_t)i] = random.nextFloat() * 2.0f - 1.0f;
            }
            ChorusVoices::TapTimes times[2]{};
            ChorusVoices* both[] = {&portable, &wide};
            for (int side = 0; side < 2; ++side)
            {
                both[side]->computeTapTimes(modulation, n, times[side]);
                both[side]->processStereo(inL.data(), inR.data(), outs[side][0].data(), outs[side][1].data(),
                                          times[side], n, mix);
                // Advancing each instance past its own tap times keeps both in step for the next
                // chunk.
                both[side]->advancePast(times[side], n);
            }
            // memcmp demands bit-identical tap times and outputs, not merely close ones.
            ASSERT_EQ(std::memcmp(&times[0], &times[1], sizeof(times[0])), 0) << "tap times at " << done;
            ASSERT_EQ(std::memcmp(outs[0], outs[1], sizeof(outs[0])), 0) << "output at " << done;
        }
    }
}
