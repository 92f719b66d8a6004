#pragma once

#include <juce_core/juce_core.h>

// The fixed test signal's output is written to one file and compared with another: the render of
// the same signal by the other platform's build.
namespace RenderExchange
{
void setFiles(const juce::File& outputFile, const juce::File& referenceFile);

juce::File output();    // empty: not written
juce::File reference(); // empty: nothing to compare with
} // namespace RenderExchange
