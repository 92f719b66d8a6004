#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
// JUCE's own per-platform message pump; its public wrapper needs modal loops, which are off.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// Lets timers and posted messages run for a while, as the host's event loop would.
inline void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}
