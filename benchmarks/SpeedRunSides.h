#pragma once

#include <juce_core/juce_core.h>

// What one measured run times: Sorvia in one voicing, the library's chorus (the peer), or Calf.
namespace SpeedRunSides
{
inline const juce::StringArray names{"modern", "classic", "peer"};
// Calf Multi Chorus: timed only through hosting, as no code of it is linked in.
inline const juce::String calf{"calf"};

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
