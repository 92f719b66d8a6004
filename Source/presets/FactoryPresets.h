#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The ten built-in presets, in menu order. Values are real parameter values in the order
// power, mode, rate, depth, mix, tone, width, voice (that is, ParameterIDs::all).
struct FactoryPreset
{
    const char* name;
    std::array<float, 8> values;
};

namespace FactoryPresets
{
const std::array<FactoryPreset, 10>& all();
juce::StringArray names();
const FactoryPreset* find(const juce::String& name); // exact, case-sensitive; nullptr if none
} // namespace FactoryPresets
