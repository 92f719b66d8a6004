#pragma once

#include <juce_graphics/juce_graphics.h>

namespace WindowGrab
{
// JUCE only looks up the ICCCM atoms a window manager would have created, and a bare test X server
// has none: windows then fail with BadAtom. Creates them; call before JUCE opens the display.
void prepareBareServer();

// Reads back what the X server shows in a window, child windows included. A hosted VST3 editor
// draws into an embedded window of its own, which the host's component snapshot cannot see.
juce::Image grab(void* nativeWindowHandle, juce::Rectangle<int> area);

// Presses and releases the left mouse button at a point of the window (its own coordinates), on
// whichever child window lies there, as the X server would deliver a user's click.
void click(void* nativeWindowHandle, juce::Point<int> point);
} // namespace WindowGrab
