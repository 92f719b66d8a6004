/*
 * Turns the output into 32 smoothed display levels. Samples, mono or the average of the first two
 * channels, fill a 2048-sample FIFO; each time it is full, analyseFrame windows a copy,
 * computeMagnitudes gets the real-input spectrum from a half-size complex FFT, and each band's
 * averaged bins become a dB level blended into an atomic. The band bin ranges and split twiddles
 * are tabulated once in the constructor, and copyBands reads the atomics from another thread.
 */
#include "dsp/SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int usableBins = 1023;         // band edges are spread over bins 0..1023
constexpr float bandSpacingPower = 5.0f; // crowds the low bands together
constexpr float magnitudeOffset = 0.00001f;
constexpr float floorDb = -100.0f;
constexpr float displayRangeDb = 80.0f; // -80 dB -> 0, 0 dB -> 1
} // namespace

SpectrumAnalyser::SpectrumAnalyser()
{
    for (int k = 0; k < numBands; ++k)
        bandBins[(size_t)k] = binRangeOfBand(k);
    for (int k = 0; k < halfSize; ++k)
    {
        const double angle = -juce::MathConstants<double>::twoPi * k / fftSize;
        splitTwiddleRe[(size_t)k] = (float)std::cos(angle);
        splitTwiddleIm[(size_t)k] = (float)std::sin(angle);
    }
}

SpectrumAnalyser::BinRange SpectrumAnalyser::binRangeOfBand(int band) noexcept
{
    const float lowEdge = std::pow((float)band / (float)numBands, bandSpacingPower) * (float)usableBins;
    const float highEdge =
        std::pow((float)(band + 1) / (float)numBands, bandSpacingPower) * (float)usableBins;
    // Example: bands 0 to 7 all come out as [0, 1), since band 7's high edge is (8/32)^5 * 1023 ≈
    // 0.999; band 8 is [0, 2), band 31 is [872, 1023).
    const int lo = juce::jlimit(0, usableBins, (int)std::floor(lowEdge));
    const int hiRaw = (int)std::ceil(highEdge);
    // Every band gets at least one bin, even where its edges fall within a single bin.
    const int hi = hiRaw < lo + 1 ? lo + 1 : std::min(hiRaw, usableBins + 1);
    return {lo, hi};
}

void SpectrumAnalyser::pushAnalyserSamples(const juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0)
        return;

    const float* left = buffer.getReadPointer(0);
    const float* right = numChannels == 1 ? nullptr : buffer.getReadPointer(1);

    // Straight runs up to the end of the FIFO, each a vector loop; s - s is 0 only for a finite s.
    for (int done = 0; done < numSamples;)
    {
        // No run crosses the FIFO end, so a frame is analysed exactly when the FIFO fills.
        const int n = std::min(numSamples - done, fftSize - analyserFifoIndex);
        float* fifo = analyserFifo.data() + analyserFifoIndex;
        const float* l = left + done;
        if (right == nullptr)
            for (int i = 0; i < n; ++i)
                fifo[i] = l[i] - l[i] == 0.0f ? l[i] : 0.0f;
        else
            for (int i = 0; i < n; ++i)
            {
                const float s = (right[done + i] + l[i]) * 0.5f;
                fifo[i] = s - s == 0.0f ? s : 0.0f;
            }

        done += n;
        analyserFifoIndex += n;
        if (analyserFifoIndex == fftSize)
        {
            analyseFrame();
            analyserFifoIndex = 0;
        }
    }
}

void SpectrumAnalyser::analyseFrame() noexcept
{
    std::copy(analyserFifo.begin(), analyserFifo.end(), windowed.begin());
    analyserWindow.multiplyWithWindowingTable(windowed.data(), (size_t)fftSize);
    computeMagnitudes();

    for (int k = 0; k < numBands; ++k)
    {
        const auto [lo, hi] = bandBins[(size_t)k];
        float sum = 0.0f;
        for (int j = lo; j < hi; ++j)
            sum += magnitudes[(size_t)j];
        // The offset keeps log10 off zero: a silent band averages 1e-5, which is exactly -100 dB.
        const float avg = sum / (float)std::max(1, hi - lo) + magnitudeOffset;
        const float dB = avg > 0.0f ? std::max(floorDb, 20.0f * std::log10(avg)) : floorDb;
        // Example: -40 dB maps to (-40 + 80) / 80 = 0.5; anything below -80 dB is clamped to 0.
        const float level = juce::jlimit(0.0f, 1.0f, (dB + displayRangeDb) / displayRangeDb);

        auto& band = spectrumBands[(size_t)k];
        // A one-pole smoother: 0.82 of the old level plus 0.18 of the new. Load and store are
        // separate relaxed operations, so only this one thread may write the bands.
        band.store(band.load(std::memory_order_relaxed) * bandSmoothing + level * newLevelShare,
                   std::memory_order_relaxed);
    }
}

// The unscaled magnitudes of bins 0..1023 of the windowed frame, the bins the bands read.
void SpectrumAnalyser::computeMagnitudes() noexcept
{
    // The even and odd samples as the real and imaginary parts of one complex sequence.
    for (int n = 0; n < halfSize; ++n)
    {
        evenOddRe[(size_t)n] = windowed[(size_t)(2 * n)];
        evenOddIm[(size_t)n] = windowed[(size_t)(2 * n + 1)];
    }
    halfFft.perform(evenOddRe, evenOddIm, spectrumRe, spectrumIm);

    // Bin 0's partner index (size - 0) mod size is 0 itself.
    magnitudes[0] = splitBin(0, 0);
    for (int k = 1; k < halfSize; ++k)
        magnitudes[(size_t)k] = splitBin(k, halfSize - k);
}

void SpectrumAnalyser::reset() noexcept
{
    analyserFifoIndex = 0;
    analyserFifo.fill(0.0f);
    windowed.fill(0.0f);
    magnitudes.fill(0.0f);
    clearBands();
}

void SpectrumAnalyser::clearBands() noexcept
{
    for (auto& band : spectrumBands)
        band.store(0.0f, std::memory_order_relaxed);
}

void SpectrumAnalyser::copyBands(Bands& destination) const noexcept
{
    for (size_t k = 0; k < destination.size(); ++k)
        destination[k] = spectrumBands[k].load(std::memory_order_relaxed);
}
