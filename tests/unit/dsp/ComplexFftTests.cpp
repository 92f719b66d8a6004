/*
 * Compares ComplexFft with juce::dsp::FFT's forward transform at orders 2, 3, 5 and 10, that is
 * sizes 4, 8, 32 and 1024, on the same random complex input. The worst bin error must stay below
 * 1e-5 of the largest bin magnitude, so the tolerance scales with the spectrum.
 */
#include "dsp/ComplexFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <complex>

namespace
{
// Every bin of a random complex sequence against JUCE's own transform, relative to the
// spectrum's largest magnitude.
template <int order> void expectSameSpectrumAsJuce()
{
    using Fft = ComplexFft<order>;
    constexpr int size = Fft::size;
    // Seeding with the order makes each size's input repeatable.
    juce::Random random(order);
    typename Fft::Array inRe, inIm, re, im;
    std::vector<std::complex<float>> input(size), expected(size);
    for (int n = 0; n < size; ++n)
    {
        inRe[(size_t)n] = random.nextFloat() * 2.0f - 1.0f;
        inIm[(size_t)n] = random.nextFloat() * 2.0f - 1.0f;
        input[(size_t)n] = {inRe[(size_t)n], inIm[(size_t)n]};
    }

    Fft().perform(inRe, inIm, re, im);
    // false selects the forward transform, matching the direction ComplexFft is checked against.
    juce::dsp::FFT(order).perform(input.data(), expected.data(), false);

    float largest = 0.0f, worst = 0.0f;
    for (int k = 0; k < size; ++k)
    {
        largest = std::max(largest, std::abs(expected[(size_t)k]));
        worst = std::max(worst,
                         std::abs(expected[(size_t)k] - std::complex<float>(re[(size_t)k], im[(size_t)k])));
    }
    EXPECT_LT(worst, 1e-5f * largest) << "size " << size;
}
} // namespace

TEST(ComplexFft, MatchesJucesTransformAtEverySize)
{
    expectSameSpectrumAsJuce<2>();
    expectSameSpectrumAsJuce<3>();
    expectSameSpectrumAsJuce<5>();
    expectSameSpectrumAsJuce<10>();
}
