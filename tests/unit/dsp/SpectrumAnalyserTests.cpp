/*
 * Tests SpectrumAnalyser's mapping of bands to FFT bins, when a frame is produced, how bands are
 * smoothed from frame to frame, mono against stereo input, and reset. A sine is fed through push
 * and the bands are read back through copyBands.
 */
#include "dsp/SpectrumAnalyser.h"

#include <gtest/gtest.h>

TEST(SpectrumAnalyser, BandsCrowdTheLowBins)
{
    struct Case
    {
        int band, first, end;
    };
    // Bands 0 to 7 all cover only bin 0, while band 31 spans bins 872 to 1022; end is one past the
    // last bin.
    const Case cases[] = {{0, 0, 1}, {7, 0, 1}, {8, 0, 2}, {16, 31, 44}, {24, 242, 298}, {31, 872, 1023}};
    for (const auto& c : cases)
    {
        const auto range = SpectrumAnalyser::binRangeOfBand(c.band);
        EXPECT_EQ(range.first, c.first) << c.band;
        EXPECT_EQ(range.end, c.end) << c.band;
    }
}

namespace
{
void push(SpectrumAnalyser& analyser, int numChannels, int numSamples, float amplitude, int block = 512)
{
    for (int done = 0; done < numSamples; done += block)
    {
        juce::AudioBuffer<float> buffer(numChannels, std::min(block, numSamples - done));
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(c, i, amplitude * std::sin(0.3f * (float)(done + i)));
        analyser.pushAnalyserSamples(buffer);
    }
}

float band(const SpectrumAnalyser& analyser, int k)
{
    SpectrumAnalyser::Bands bands;
    analyser.copyBands(bands);
    return bands[(size_t)k];
}
} // namespace

TEST(SpectrumAnalyser, EachFrameMovesABandEighteenPercentOfTheWay)
{
    SpectrumAnalyser analyser;

    // 2047 samples fall one short of a frame; the single sample pushed next completes the first
    // 2048-sample frame.
    push(analyser, 2, 2047, 0.5f);
    for (int k = 0; k < SpectrumAnalyser::numBands; ++k)
        EXPECT_EQ(band(analyser, k), 0.0f) << "no frame before 2048 samples";

    push(analyser, 2, 1, 0.5f, 1);
    float first[SpectrumAnalyser::numBands];
    for (int k = 0; k < SpectrumAnalyser::numBands; ++k)
        first[k] = band(analyser, k);
    EXPECT_GT(*std::max_element(first, first + SpectrumAnalyser::numBands), 0.05f);

    // Silence: every band falls by the factor 0.82 per frame (the floor level is 0).
    push(analyser, 2, 2048, 0.0f);
    // A second frame of silence must scale every band by exactly 0.82, so this tests the smoothing
    // factor alone.
    for (int k = 0; k < SpectrumAnalyser::numBands; ++k)
        EXPECT_NEAR(band(analyser, k), first[k] * 0.82f, 1e-6f) << k;
}

TEST(SpectrumAnalyser, MonoIsAnalysedFromChannelZeroAndStereoFromTheAverage)
{
    SpectrumAnalyser mono, stereo;
    push(mono, 1, 2048, 0.5f);
    push(stereo, 2, 2048, 0.5f); // both channels equal: same average
    for (int k = 0; k < SpectrumAnalyser::numBands; ++k)
        EXPECT_FLOAT_EQ(band(mono, k), band(stereo, k));
}

TEST(SpectrumAnalyser, ResetClearsEverything)
{
    SpectrumAnalyser analyser;
    push(analyser, 2, 4096, 0.5f);
    // After reset every band reads zero, although two frames of signal had been analysed.
    analyser.reset();
    for (int k = 0; k < SpectrumAnalyser::numBands; ++k)
        EXPECT_EQ(band(analyser, k), 0.0f);
}
