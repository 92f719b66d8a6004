#pragma once

#include <juce_core/juce_core.h>

// The fixed test signal's output is written to one file and compared with another: the render of
// the same signal by the other platform's build.
namespace RenderExchange
{
struct Files
{
    juce::File output;    // empty: not written
    juce::File reference; // empty: nothing to compare with
};

void setFiles(const Files& files);
const Files& files();
} // namespace RenderExchange
