#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/ComplexFft.h"

#include <array>
#include <atomic>
#include <cmath>

// Measures the processed output as 32 smoothed levels (0..1), one 2048-point FFT per 2048
// samples. Written on the audio thread; the bands are atomics so the editor can copy them
// without a lock and without a data race.
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBands = 32;
    using Bands = std::array<float, numBands>;

    SpectrumAnalyser();

    void pushAnalyserSamples(const juce::AudioBuffer<float>& buffer) noexcept;
    void reset() noexcept;      // FIFO, FFT buffer and bands back to zero
    void clearBands() noexcept; // bands to zero; the FIFO keeps its contents
    void copyBands(Bands& destination) const noexcept;

    // The FFT bins [first, end) that band k averages.
    struct BinRange
    {
        int first, end;
    };
    static BinRange binRangeOfBand(int band) noexcept;

    static constexpr float bandSmoothing = 0.82f; // share of the old level kept per FFT
    static constexpr float newLevelShare = 0.18f;

private:
    void analyseFrame() noexcept;
    void computeMagnitudes() noexcept;

    static constexpr int halfSize = fftSize / 2;

    // The real 2048-point transform is computed as a 1024-point complex one of the even and odd
    // samples, then split: half the work of a full complex transform, same magnitudes.
    using HalfFft = ComplexFft<fftOrder - 1>;
    HalfFft halfFft;
    HalfFft::Array evenOddRe{}, evenOddIm{}, spectrumRe{}, spectrumIm{}, magnitudes{};
    HalfFft::Array splitTwiddleRe{}, splitTwiddleIm{};

    // Bin k of the full transform from bins k and m = (size - k) mod size of the half one:
    // even = (z + conj m) / 2, odd = (z - conj m) / 2i, bin = even + w^k odd.
    float splitBin(int k, int m) const noexcept
    {
        const auto zk = (size_t)k, mk = (size_t)m;
        const float zRe = spectrumRe[zk], zIm = spectrumIm[zk], mRe = spectrumRe[mk], mIm = spectrumIm[mk];
        const float evenRe = (zRe + mRe) * 0.5f, evenIm = (zIm - mIm) * 0.5f;
        const float oddRe = (zIm + mIm) * 0.5f, oddIm = (mRe - zRe) * 0.5f;
        const float wRe = splitTwiddleRe[zk], wIm = splitTwiddleIm[zk];
        const float re = evenRe + wRe * oddRe - wIm * oddIm;
        const float im = evenIm + wRe * oddIm + wIm * oddRe;
        return std::sqrt(re * re + im * im);
    }

    juce::dsp::WindowingFunction<float> analyserWindow{(size_t)fftSize,
                                                       juce::dsp::WindowingFunction<float>::hann, true};
    std::array<float, fftSize> windowed{};
    std::array<float, fftSize> analyserFifo{};
    int analyserFifoIndex = 0;
    std::array<std::atomic<float>, numBands> spectrumBands{};
    std::array<BinRange, numBands> bandBins{};
};
