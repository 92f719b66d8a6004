/*
 * Checks the processor's parameter layout: eight parameters in a fixed order, each with its ID,
 * name, range, step and default. It also checks the skew of the rate range, the snapping of set
 * values to each step, and the texts of the mode choices.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterCase
{
    const char* id;
    const char* name;
    float min, max, interval, defaultValue;
};

// Rows follow the order getParameters must return. Defaults are plain values, compared with the
// raw value the tree stores rather than the 0 to 1 form.
const ParameterCase parameterCases[] = {
    {"power", "Power", 0.0f, 1.0f, 1.0f, 1.0f},     {"mode", "Mode", 0.0f, 1.0f, 1.0f, 1.0f},
    {"rate", "Rate", 0.05f, 8.0f, 0.001f, 0.85f},   {"depth", "Depth", 0.0f, 100.0f, 0.01f, 45.0f},
    {"mix", "Mix", 0.0f, 100.0f, 0.01f, 35.0f},     {"tone", "Tone", 0.0f, 100.0f, 0.01f, 60.0f},
    {"width", "Width", 0.0f, 100.0f, 0.01f, 70.0f}, {"voice", "Voice", 0.0f, 100.0f, 0.01f, 30.0f},
};
} // namespace

TEST(ParameterLayout, EightParametersInOrderWithRangesAndDefaults)
{
    SorviaAudioProcessor processor;
    const auto& all = processor.getParameters();
    ASSERT_EQ(all.size(), 8);

    for (int i = 0; i < 8; ++i)
    {
        const auto& expected = parameterCases[i];
        SCOPED_TRACE(expected.id);
        // A failed cast stops this case before any member is read through a null pointer.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(all[i]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getParameterID(), expected.id);
        EXPECT_EQ(parameter->getName(100), expected.name);
        EXPECT_EQ(parameter->getVersionHint(), 1);
        EXPECT_TRUE(parameter->isAutomatable());
        EXPECT_TRUE(parameter->getLabel().isEmpty());
        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, expected.min);
        EXPECT_FLOAT_EQ(range.end, expected.max);
        EXPECT_FLOAT_EQ(range.interval, expected.interval);
        EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue(expected.id)->load(),
                        expected.defaultValue);
    }
}

TEST(ParameterLayout, RateIsSkewedTowardsSlowRates)
{
    SorviaAudioProcessor processor;
    auto* rate = processor.parameters.getParameter("rate");
    EXPECT_FLOAT_EQ(rate->convertFrom0to1(0.0f), 0.05f);
    EXPECT_FLOAT_EQ(rate->convertFrom0to1(1.0f), 8.0f);
    // 0.447 is the plain default 0.85 on a skew of 0.35: ((0.85 - 0.05) / 7.95) ^ 0.35 is about
    // 0.4477.
    EXPECT_NEAR(rate->getDefaultValue(), 0.447f, 0.001f);
    // At half the knob travel the rate is 0.05 + 7.95 * 0.138, about 1.15, far below the middle of
    // the range, so most of the travel covers slow rates.
    EXPECT_NEAR(rate->convertFrom0to1(0.5f), 0.05f + 7.95f * std::pow(0.5f, 1.0f / 0.35f), 0.001f);
}

TEST(ParameterLayout, ValuesSnapToTheirInterval)
{
    SorviaAudioProcessor processor;
    // 0.8504 snaps to rate's 0.001 step and 35.004 to mix's 0.01 step.
    processor.setParameterValue("rate", 0.8504f);
    processor.setParameterValue("mix", 35.004f);
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("rate")->load(), 0.85f);
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("mix")->load(), 35.0f);
}

TEST(ParameterLayout, ModeChoicesAndPowerTexts)
{
    SorviaAudioProcessor processor;
    auto* mode = processor.parameters.getParameter("mode");
    EXPECT_EQ(mode->getText(0.0f, 100), "Classic");
    EXPECT_EQ(mode->getText(1.0f, 100), "Modern");
    EXPECT_TRUE(processor.isPowerOn());
    // The layout defaults of 1 for power and mode mean a fresh instance is on and reports mode 1.
    EXPECT_EQ(processor.getMode(), 1);
}
