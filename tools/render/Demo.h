#pragma once

#include <juce_core/juce_core.h>

// A short plucked chord, dry and through two factory presets, written as WAV files beside one
// picture that shows them side by side: what the plug-in does, seen and heard in a minute.
namespace Demo
{
// Creates the folder if needed and returns the files written, or a failure.
juce::Result run(const juce::File& folder, juce::Array<juce::File>& written);
} // namespace Demo
