#pragma once

#include <juce_graphics/juce_graphics.h>

// The main panel's colours, shared by its layout code, its controls' look-and-feels and its
// background and display drawing.
namespace PanelPalette
{
inline const juce::Colour textColour{0xFFDFE8F2};
inline const juce::Colour dimTextColour{0xFF6E7D90};
inline const juce::Colour captionColour{0xFF8EA0B2};
inline const juce::Colour borderColour{0xFF28303C};
inline const juce::Colour tealAccent{0xFF46FFDC};
inline const juce::Colour greenAccent{0xFF50FF82};
inline const juce::Colour blueAccent{0xFF5AA5FF};
inline const juce::Colour purpleAccent{0xFF9B64FF};
inline const juce::Colour iconWhite{0xFFFFFFFF};
inline const juce::Colour editBackgroundColour{0xEB0F1620};
} // namespace PanelPalette
