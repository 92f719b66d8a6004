#pragma once

#include "engine/EngineSettings.h"

#include <atomic>
#include <cstdint>
#include <optional>

// Hands the latest engine request to the audio thread without a lock. A request and a sequence
// number travel as one atomic word, so two writers (the message thread and host automation on
// the audio thread) can never mix the fields of two requests; requests posted between two reads
// collapse into the last one.
class EngineRequestMailbox
{
public:
    // Any thread.
    void post(const EngineRequest& request) noexcept
    {
        postLatest([&request] { return request; });
    }

    // Any thread: the request is made again whenever another writer got in first, so that of two
    // writers reading shared state (the parameters), the one posting last has read the latest.
    template <typename MakeRequest> void postLatest(MakeRequest&& makeRequest) noexcept
    {
        auto word = slot.load(std::memory_order_acquire);
        while (!slot.compare_exchange_weak(word, pack(makeRequest(), (word >> sequenceShift) + 1),
                                           std::memory_order_acq_rel, std::memory_order_acquire))
        {
        }
    }

    // The reading thread: the request posted since the last call, if any.
    std::optional<EngineRequest> takeNew() noexcept
    {
        const auto word = slot.load(std::memory_order_acquire);
        if (word == lastTaken)
            return std::nullopt;
        lastTaken = word;
        return unpack(word);
    }

    // The reading thread: whatever was posted until now counts as handled.
    void discardPending() noexcept { lastTaken = slot.load(std::memory_order_acquire); }

private:
    using Word = std::uint32_t;
    static constexpr Word powerBit = 1u, resetBit = 2u, modernBit = 4u;
    static constexpr int sequenceShift = 3;

    static Word pack(const EngineRequest& r, Word sequence) noexcept
    {
        return (sequence << sequenceShift) | (r.powerOn ? powerBit : 0u) | (r.resetVoices ? resetBit : 0u) |
               (r.voicing == VoicingMode::modern ? modernBit : 0u);
    }

    static EngineRequest unpack(Word word) noexcept
    {
        return {(word & powerBit) != 0, (word & resetBit) != 0,
                (word & modernBit) != 0 ? VoicingMode::modern : VoicingMode::classic};
    }

    std::atomic<Word> slot{0};
    Word lastTaken = 0;
    static_assert(std::atomic<Word>::is_always_lock_free);
};
