// One processor used from three threads at once, as a host uses it: its audio thread processes
// blocks back to back, the message thread (this test's main thread, as in a host) works the
// presets and the host's state calls, and an automation thread moves the parameters. Built with
// ThreadSanitizer (scripts/test-sanitizers) the same run proves the sharing free of data races.
#include "presets/FactoryPresets.h"
#include "processor/ParameterIDs.h"
#include "support/AudioChecks.h"
#include "support/MessagePump.h"
#include "support/ProcessorDriver.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <thread>

using Transition = ChorusEngine::Transition;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int stormMilliseconds = 2000;
constexpr int waitLimitMilliseconds = 20000; // generous: sanitizer builds run several times slower

// Runs a step over and over on a thread of its own until stop(); counts the steps.
class LoopingThread
{
public:
    void start(std::function<void()> body)
    {
        step = std::move(body);
        keepRunning.store(true);
        thread = std::thread(
            [this]
            {
                while (keepRunning.load())
                {
                    step();
                    count.fetch_add(1);
                }
            });
    }
    void stop()
    {
        keepRunning.store(false);
        if (thread.joinable())
            thread.join();
    }
    ~LoopingThread() { stop(); }

    int iterations() const { return count.load(); }

    // Waits until the loop has run `more` further times; false when it never did.
    bool waitForIterations(int more) const
    {
        const int target = iterations() + more;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)waitLimitMilliseconds;
        while (iterations() < target)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            pumpMessages(1);
        }
        return true;
    }

private:
    std::function<void()> step;
    std::atomic<bool> keepRunning{true};
    std::atomic<int> count{0};
    std::thread thread;
};

bool bandsAreLevels(const SpectrumAnalyser::Bands& bands)
{
    for (float level : bands)
        if (!(level >= 0.0f && level <= 1.0f))
            return false;
    return true;
}
} // namespace

class ConcurrentHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay(sampleRate, blockSize);
        audio.start([this] { processOneBlock(); });
        automation.start([this] { automateOneParameter(); });
    }

    void TearDown() override
    {
        automation.stop();
        audio.stop();
    }

    // The host's audio callback: under the processor's callback lock, silence while suspended.
    void processOneBlock()
    {
        for (int c = 0; c < audioBuffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                audioBuffer.setSample(c, i, ProcessorDriver::signal(c, audioPosition + i, sampleRate));
        audioPosition += blockSize;
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            if (processor.isSuspended())
                audioBuffer.clear();
            else
                processor.processBlock(audioBuffer, midi);
        }
        if (!allFinite(audioBuffer))
            nonFiniteBlocks.fetch_add(1);
    }

    // Host automation: any parameter to any value, inside a gesture, from a non-message thread.
    void automateOneParameter()
    {
        const auto& all = processor.getParameters();
        auto* parameter = all[automationRandom.nextInt(all.size())];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(automationRandom.nextFloat());
        parameter->endChangeGesture();
    }

    // What the editor and the host do on the message thread; each failed step is tallied by name.
    void runMessageThreadRound(int round)
    {
        const auto factoryNames = processor.getFactoryPresetNames();
        const auto factoryName = factoryNames[round % factoryNames.size()];
        processor.loadFactoryPreset(factoryName);
        check(processor.getCurrentPresetName() == factoryName, "factory preset becomes current");

        check(processor.saveUserPreset("Stress A"), "save");
        check(processor.loadUserPreset("Stress A"), "load");
        check(processor.getCurrentPresetName() == "Stress A", "loaded preset becomes current");
        check(!processor.isSuspended(), "processing resumes after a load");
        check(processor.renameUserPreset("Stress A", "Stress B"), "rename");
        check(processor.getCurrentPresetName() == "Stress B", "renamed preset stays current");

        juce::MemoryBlock state;
        processor.getStateInformation(state);
        processor.loadFactoryPreset(factoryName);
        processor.setStateInformation(state.getData(), (int)state.getSize());
        check(processor.getCurrentPresetName() == "Stress B", "restored state brings its preset back");

        check(processor.deleteUserPreset("Stress B"), "delete");
        check(processor.getCurrentPresetName() == SorviaAudioProcessor::noPresetName,
              "deleting the current preset leaves none current");

        SpectrumAnalyser::Bands bands;
        processor.copySpectrumBands(bands);
        check(bandsAreLevels(bands), "spectrum bands stay levels in 0..1");
        check(processor.getCurrentPresetDisplayName().isNotEmpty(), "a label to show");

        pumpMessages(1); // the parameter tree's own timer runs here, as in a host
    }

    // Runs message-thread rounds while the other two threads keep going; returns the count.
    int runStorm()
    {
        int rounds = 0;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)stormMilliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            runMessageThreadRound(rounds++);
        return rounds;
    }

    void check(bool condition, const std::string& what)
    {
        if (!condition)
            ++failures[what];
    }

    std::string describeFailures() const
    {
        std::string text;
        for (const auto& [what, count] : failures)
            text += what + " failed " + std::to_string(count) + " times; ";
        return text;
    }

    TempAppData appData;
    SorviaAudioProcessor processor;

    juce::AudioBuffer<float> audioBuffer{2, blockSize};
    juce::MidiBuffer midi;
    long long audioPosition = 0;
    std::atomic<int> nonFiniteBlocks{0};
    juce::Random automationRandom{20260103};
    std::map<std::string, int> failures;

    // Last: the threads start after, and stop before, everything they use.
    LoopingThread audio, automation;
};

TEST_F(ConcurrentHost, EveryThreadProgressesEveryOperationSucceedsAndOutputStaysFinite)
{
    const int rounds = runStorm();

    EXPECT_GT(rounds, 1);
    EXPECT_TRUE(audio.waitForIterations(1)) << "the audio thread stalled";
    EXPECT_TRUE(automation.waitForIterations(1)) << "the automation thread stalled";
    EXPECT_TRUE(failures.empty()) << describeFailures();
    EXPECT_EQ(nonFiniteBlocks.load(), 0) << "of " << audio.iterations() << " blocks";
}

// However power and mode were switched meanwhile (presets, state restores and automation from
// another thread), once the threads go quiet the engine plays what the parameters say.
TEST_F(ConcurrentHost, EngineAndParametersAgreeOnceTheThreadsGoQuiet)
{
    runStorm();
    automation.stop();
    ASSERT_TRUE(audio.waitForIterations(40)) << "the audio thread stalled";
    audio.stop();

    const auto engine = processor.getEngineSnapshot();
    EXPECT_EQ(engine.activeVoicing, processor.getMode() == 1 ? VoicingMode::modern : VoicingMode::classic);
    EXPECT_EQ(engine.transition, Transition::idle);
    EXPECT_FLOAT_EQ(engine.gain, processor.isPowerOn() ? 1.0f : 0.0f);
}

// No request is lost in the crowd: once automation stops, the engine carries out the last preset.
TEST_F(ConcurrentHost, EngineSettlesOnTheLastPresetOnceAutomationStops)
{
    runStorm();
    automation.stop();

    for (const auto& preset : FactoryPresets::all())
    {
        processor.loadFactoryPreset(preset.name);
        // A whole transition, fade out and in, takes a few blocks: 40 leave it finished.
        ASSERT_TRUE(audio.waitForIterations(40)) << "the audio thread stalled";
        audio.stop();

        const auto engine = processor.getEngineSnapshot();
        const bool powerOn = preset.values[0] >= ParameterIDs::powerOnThreshold;
        EXPECT_EQ(engine.activeVoicing, preset.values[1] >= 0.5f ? VoicingMode::modern : VoicingMode::classic)
            << preset.name;
        EXPECT_EQ(engine.transition, Transition::idle) << preset.name;
        EXPECT_FLOAT_EQ(engine.gain, powerOn ? 1.0f : 0.0f) << preset.name;

        audio.start([this] { processOneBlock(); });
    }
    EXPECT_EQ(nonFiniteBlocks.load(), 0);
}
