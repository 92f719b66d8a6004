// Proves that processBlock neither allocates nor locks: the test binary routes malloc, calloc,
// realloc, operator new and pthread mutex locks through counters (see the link options in
// tests/CMakeLists.txt), armed only around the processBlock calls.
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <pthread.h>

namespace
{
std::atomic<bool> armed{false};
std::atomic<int> allocations{0};
std::atomic<int> locks{0};

void noteAllocation()
{
    if (armed.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C"
{
    void* __real_malloc(size_t);
    void* __real_calloc(size_t, size_t);
    void* __real_realloc(void*, size_t);
    int __real_pthread_mutex_lock(pthread_mutex_t*);

    void* __wrap_malloc(size_t size)
    {
        noteAllocation();
        return __real_malloc(size);
    }
    void* __wrap_calloc(size_t count, size_t size)
    {
        noteAllocation();
        return __real_calloc(count, size);
    }
    void* __wrap_realloc(void* p, size_t size)
    {
        noteAllocation();
        return __real_realloc(p, size);
    }
    int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        if (armed.load(std::memory_order_relaxed))
            locks.fetch_add(1, std::memory_order_relaxed);
        return __real_pthread_mutex_lock(mutex);
    }
}

void* operator new(size_t size)
{
    noteAllocation();
    if (void* p = __real_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

TEST(RealtimeSafety, ProcessBlockNeitherAllocatesNorLocksThroughEveryTransition)
{
    ProcessorDriver d(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    int blocks = 0;

    bool hostBypass = false;
    auto processSome = [&](int count)
    {
        for (int b = 0; b < count; ++b, ++blocks)
        {
            for (int i = 0; i < 256; ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample(c, i, ProcessorDriver::signal(c, blocks * 256 + i, 48000.0));
            armed = true;
            if (hostBypass)
                d.processor.processBlockBypassed(buffer, midi);
            else
                d.processor.processBlock(buffer, midi);
            armed = false;
        }
    };
    // Host automation reaches the listener on the audio thread, which posts the engine's request.
    auto automate = [&](const char* id, float value)
    {
        auto* parameter = d.processor.parameters.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value)); // JUCE's own path locks
        const juce::String parameterID{id};
        armed = true;
        d.processor.parameterChanged(parameterID, value);
        armed = false;
    };

    // Self-check: the counters do see an allocation when armed.
    armed = true;
    auto* probe = new int(3);
    armed = false;
    delete probe;
    ASSERT_EQ(allocations.exchange(0), 1);

    processSome(20);
    d.processor.setParameterValue("mode", 0.0f); // fade out, reset, new voicing, fade in
    processSome(20);
    d.processor.setParameterValue("power", 0.0f);
    processSome(10);
    d.processor.setParameterValue("mode", 1.0f); // switched while off: at once
    processSome(5);
    d.processor.setParameterValue("power", 1.0f);
    processSome(2);
    d.processor.setParameterValue("mode", 0.0f); // a request mid-fade
    processSome(20);
    d.processor.loadFactoryPreset("Dream Wash");
    processSome(20);
    for (int step = 0; step <= 100; step += 5) // a tone sweep rebuilds the coefficients
    {
        d.processor.setParameterValue("tone", (float)step);
        processSome(1);
    }
    hostBypass = true; // the host's bypass fades out, then passes through
    processSome(10);
    hostBypass = false;
    processSome(10);
    automate("mode", 1.0f);
    automate("power", 0.0f);
    processSome(10);
    automate("power", 1.0f);
    processSome(10);

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(locks.load(), 0);
}
