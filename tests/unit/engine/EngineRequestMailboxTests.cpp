#include "engine/EngineRequestMailbox.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(EngineRequestMailbox, RequestsCollapseIntoTheLastAndArriveOnce)
{
    EngineRequestMailbox mailbox;
    EXPECT_FALSE(mailbox.takeNew().has_value());

    mailbox.post({true, false, VoicingMode::classic});
    mailbox.post({false, true, VoicingMode::modern});
    const auto taken = mailbox.takeNew();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, (EngineRequest{false, true, VoicingMode::modern}));
    EXPECT_FALSE(mailbox.takeNew().has_value());

    mailbox.post({false, true, VoicingMode::modern}); // the same request again still counts
    EXPECT_TRUE(mailbox.takeNew().has_value());

    mailbox.post({true, true, VoicingMode::modern});
    mailbox.discardPending();
    EXPECT_FALSE(mailbox.takeNew().has_value());
}

// Two writers posting different requests as fast as they can: the reader only ever sees one of
// the two whole, never the fields of one mixed with the other's.
TEST(EngineRequestMailbox, TwoWritersNeverTearARequest)
{
    EngineRequestMailbox mailbox;
    const EngineRequest first{true, true, VoicingMode::modern}, second{false, false, VoicingMode::classic};
    std::atomic<bool> running{true};
    auto writer = [&](const EngineRequest& request)
    {
        while (running.load())
            mailbox.post(request);
    };
    std::thread a(writer, first), b(writer, second);

    int torn = 0, taken = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (taken < 20000 && juce::Time::getMillisecondCounter() < deadline)
        if (const auto request = mailbox.takeNew())
        {
            ++taken;
            torn += !(*request == first || *request == second);
        }
    running.store(false);
    a.join();
    b.join();
    EXPECT_GT(taken, 0);
    EXPECT_EQ(torn, 0);
}
