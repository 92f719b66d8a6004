#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

// A forward complex FFT of a fixed power-of-two size on split real and imaginary arrays:
// bit-reversed order, then radix-2 stages whose butterflies run side by side as vector code
// (twiddles tabulated per stage). Unscaled, e^(-i 2 pi k n / size) like juce::dsp::FFT.
template <int order> class ComplexFft
{
public:
    static constexpr int size = 1 << order;
    using Array = std::array<float, (size_t)size>;

    ComplexFft()
    {
        for (int n = 0; n < size; ++n)
        {
            int reversed = 0;
            for (int bit = 0; bit < order; ++bit)
                reversed |= ((n >> bit) & 1) << (order - 1 - bit);
            bitReversed[(size_t)n] = reversed;
        }
        // The stage with butterflies half apart uses entries [half, 2 half): e^(-i pi j / half).
        for (int half = 1; half < size; half *= 2)
            for (int j = 0; j < half; ++j)
            {
                const double angle = -juce::MathConstants<double>::pi * j / half;
                twiddleRe[(size_t)(half + j)] = (float)std::cos(angle);
                twiddleIm[(size_t)(half + j)] = (float)std::sin(angle);
            }
    }

    // Transforms (inRe, inIm) into (re, im); the inputs are left as they are.
    void perform(const Array& inRe, const Array& inIm, Array& re, Array& im) const noexcept
    {
        for (int n = 0; n < size; ++n)
        {
            const auto to = (size_t)bitReversed[(size_t)n];
            re[to] = inRe[(size_t)n];
            im[to] = inIm[(size_t)n];
        }

        // The first two stages have trivial twiddles (1, and 1 and -i): one radix-4 pass.
        for (int start = 0; start < size; start += 4)
        {
            const auto a = (size_t)start;
            const float r0 = re[a] + re[a + 1], i0 = im[a] + im[a + 1];
            const float r1 = re[a] - re[a + 1], i1 = im[a] - im[a + 1];
            const float r2 = re[a + 2] + re[a + 3], i2 = im[a + 2] + im[a + 3];
            const float r3 = re[a + 2] - re[a + 3], i3 = im[a + 2] - im[a + 3];
            re[a] = r0 + r2;
            im[a] = i0 + i2;
            re[a + 2] = r0 - r2;
            im[a + 2] = i0 - i2;
            // (r3 + i i3) * -i = i3 - i r3
            re[a + 1] = r1 + i3;
            im[a + 1] = i1 - r3;
            re[a + 3] = r1 - i3;
            im[a + 3] = i1 + r3;
        }

        for (int half = 4; half < size; half *= 2)
            for (int start = 0; start < size; start += 2 * half)
                butterflies(re.data() + start, im.data() + start, half);
    }

private:
    void butterflies(float* re, float* im, int half) const noexcept
    {
        const float* wRe = twiddleRe.data() + half;
        const float* wIm = twiddleIm.data() + half;
        float* bRe = re + half;
        float* bIm = im + half;
        for (int j = 0; j < half; ++j)
        {
            const float tRe = bRe[j] * wRe[j] - bIm[j] * wIm[j];
            const float tIm = bRe[j] * wIm[j] + bIm[j] * wRe[j];
            bRe[j] = re[j] - tRe;
            bIm[j] = im[j] - tIm;
            re[j] = re[j] + tRe;
            im[j] = im[j] + tIm;
        }
    }

    std::array<int, (size_t)size> bitReversed{};
    Array twiddleRe{}, twiddleIm{};
};
