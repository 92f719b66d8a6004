/*
 * Keeps the ten built-in presets in a function-local static table that is built on first use and
 * returned by reference. Pointers handed out by find therefore stay valid for the rest of the run.
 * names copies the table's names in order, and find scans the table in order.
 */
#include "presets/FactoryPresets.h"

namespace FactoryPresets
{
const std::array<FactoryPreset, 10>& all()
{
    //                                power mode rate   depth mix   tone  width voice
    static const std::array<FactoryPreset, 10> table{{
        {"Subtle Width", {1.0f, 0.0f, 0.45f, 22.0f, 18.0f, 62.0f, 45.0f, 10.0f}},
        {"Classic Clean", {1.0f, 0.0f, 0.85f, 42.0f, 32.0f, 58.0f, 60.0f, 22.0f}},
        {"Wide Chorus", {1.0f, 1.0f, 1.1f, 55.0f, 38.0f, 64.0f, 88.0f, 28.0f}},
        {"Liquid Motion", {1.0f, 1.0f, 0.62f, 68.0f, 42.0f, 56.0f, 72.0f, 44.0f}},
        {"80s Shine", {1.0f, 0.0f, 1.35f, 72.0f, 48.0f, 74.0f, 90.0f, 32.0f}},
        {"Dream Wash", {1.0f, 1.0f, 0.3f, 80.0f, 52.0f, 48.0f, 84.0f, 60.0f}},
        {"Vocal Spread", {1.0f, 1.0f, 0.55f, 28.0f, 24.0f, 68.0f, 78.0f, 18.0f}},
        {"Dual Voice", {1.0f, 1.0f, 0.95f, 58.0f, 40.0f, 60.0f, 76.0f, 82.0f}},
        {"Modern Glass", {1.0f, 1.0f, 1.65f, 46.0f, 34.0f, 82.0f, 86.0f, 26.0f}},
        {"Slow Bloom", {1.0f, 0.0f, 0.18f, 74.0f, 44.0f, 52.0f, 68.0f, 48.0f}},
    }};
    return table;
}

juce::StringArray names()
{
    juce::StringArray result;
    for (const auto& preset : all())
        result.add(preset.name);
    return result;
}

const FactoryPreset* find(const juce::String& name)
{
    // The scan compares the whole string exactly and case-sensitively, and returns the first
    // match. A name with only a different case finds nothing and gives nullptr.
    for (const auto& preset : all())
        if (name == preset.name)
            return &preset;
    return nullptr;
}
} // namespace FactoryPresets
