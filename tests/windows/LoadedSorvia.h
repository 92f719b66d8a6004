#pragma once

#include "BundleUnderTest.h"

#include <gtest/gtest.h>

// Sorvia loaded from the bundle under test, and what a host does to its parameters.
class LoadedSorvia : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    void SetUp() override { ASSERT_NE(plugin, nullptr); }

    static juce::AudioProcessorParameter* findParameter(const juce::AudioProcessor& processor,
                                                        const juce::String& name)
    {
        for (auto* parameter : processor.getParameters())
            if (parameter->getName(64) == name)
                return parameter;
        ADD_FAILURE() << "no parameter named " << name;
        return nullptr;
    }

    // What a host does when the user moves an automation lane or a generic control.
    static void automate(juce::AudioProcessor& processor, const juce::String& name, float normalisedValue)
    {
        if (auto* parameter = findParameter(processor, name))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(normalisedValue);
            parameter->endChangeGesture();
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin = BundleUnderTest::load(sampleRate, blockSize);
};
