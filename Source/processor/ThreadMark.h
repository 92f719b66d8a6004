#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Tells, per call and without a lock, whether the calling thread is inside a marked scope: a
// change made by our own code on one thread is told from host automation arriving meanwhile on
// another. A thread that finds the mark taken by another thread leaves it alone, so a mark never
// outlives its scope.
class ThreadMark
{
public:
    bool isHeldByCallingThread() const noexcept { return owner.load() == juce::Thread::getCurrentThreadId(); }

    class Scope
    {
    public:
        explicit Scope(ThreadMark& mark) noexcept : mark(mark)
        {
            juce::Thread::ThreadID expected = nullptr;
            taken = mark.owner.compare_exchange_strong(expected, juce::Thread::getCurrentThreadId());
        }

        ~Scope()
        {
            if (taken)
                mark.owner.store(nullptr);
        }

    private:
        ThreadMark& mark;
        bool taken = false;
        JUCE_DECLARE_NON_COPYABLE(Scope)
    };

private:
    std::atomic<juce::Thread::ThreadID> owner{nullptr};
};
