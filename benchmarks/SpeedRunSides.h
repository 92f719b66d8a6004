#pragma once

#include <juce_core/juce_core.h>

// What one measured run times: Sorvia in one voicing, or the library's chorus (the peer).
namespace SpeedRunSides
{
inline const juce::StringArray names{"modern", "classic", "peer"};

inline bool isSorvia(const juce::String& side)
{
    return side == "modern" || side == "classic";
}

// The normalised value of Sorvia's Mode parameter (Classic, Modern).
inline float modeValue(const juce::String& side)
{
    return side == "modern" ? 1.0f : 0.0f;
}
} // namespace SpeedRunSides
