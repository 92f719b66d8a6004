#pragma once

#include <juce_dsp/juce_dsp.h>

// A second-order low-pass run in transposed direct form II, with exactly the arithmetic of
// juce::dsp::IIR::Filter::processSample but inline, so the per-sample loop keeps it in
// registers. The coefficients come from a juce::dsp::IIR::Coefficients object (normalised).
class ToneFilter
{
public:
    void setCoefficients(const juce::dsp::IIR::Coefficients<float>& coefficients) noexcept
    {
        const float* c = coefficients.getRawCoefficients();
        b0 = c[0];
        b1 = c[1];
        b2 = c[2];
        a1 = c[3];
        a2 = c[4];
    }

    void reset() noexcept { state0 = state1 = 0.0f; }

    float processSample(float input) noexcept
    {
        const float output = b0 * input + state0;
        state0 = b1 * input - a1 * output + state1;
        state1 = b2 * input - a2 * output;
        return output;
    }

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float state0 = 0.0f, state1 = 0.0f;
};
