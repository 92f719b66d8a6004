#pragma once

#include <juce_graphics/juce_graphics.h>

// Reads back what the X server shows in a window, child windows included. A hosted VST3 editor
// draws into an embedded window of its own, which the host's component snapshot cannot see.
namespace WindowGrab
{
juce::Image grab(void* nativeWindowHandle, juce::Rectangle<int> area);
} // namespace WindowGrab
