#include "engine/ChorusEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Transition = ChorusEngine::Transition;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int fadeOutSamples = 384; // 8 ms at 48 kHz

EngineSettings settingsWith(const ChorusControls& controls, VoicingMode voicing = VoicingMode::modern)
{
    EngineSettings settings;
    settings.powerOn = true;
    settings.voicing = voicing;
    settings.controls = controls;
    return settings;
}

const ChorusControls gentle{0.6f, 0.3f, 0.4f, 60.0f, 0.5f, 0.2f};
const ChorusControls lush{3.1f, 0.9f, 0.8f, 20.0f, 0.95f, 0.7f};
const ChorusControls other{1.7f, 0.1f, 0.6f, 90.0f, 0.1f, 0.5f};

// An engine fed a two-tone chord, block by block, remembering its output.
struct EngineRun
{
    explicit EngineRun(const EngineSettings& initial, int blockSize = 256)
        : settings(initial), block(blockSize)
    {
        engine.prepare(sampleRate, initial);
    }

    void play(int numSamples)
    {
        juce::AudioBuffer<float> buffer(2, block);
        for (int done = 0; done < numSamples; done += block)
        {
            const int n = std::min(block, numSamples - done);
            buffer.setSize(2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    const double t = (double)(position + i) / sampleRate;
                    buffer.setSample(c, i,
                                     (float)(0.3 * std::sin(2.0 * 3.14159265 * (c == 0 ? 220.0 : 277.0) * t) +
                                             0.2 * std::sin(2.0 * 3.14159265 * 330.0 * t)));
                }
            engine.process(buffer, settings);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    output[(size_t)c].push_back(buffer.getSample(c, i));
            position += n;
        }
    }

    ChorusEngine engine;
    EngineSettings settings;
    int block;
    long long position = 0;
    std::vector<float> output[2];
};

// The first sample at which the two runs' outputs differ, or -1.
int firstDifference(const EngineRun& a, const EngineRun& b, int from)
{
    for (size_t i = (size_t)from; i < a.output[0].size(); ++i)
        for (int c = 0; c < 2; ++c)
            if (a.output[c][i] != b.output[c][i])
                return (int)i;
    return -1;
}
} // namespace

// A preset change fades out on the sound that was playing: until the dry moment the output is
// exactly what it would be had only the voices been reset, and the new settings are heard after.
TEST(ChorusEngine, FadeOutHoldsTheSoundOfTheLastBlockUntilTheDryMoment)
{
    for (const auto voicing : {VoicingMode::modern, VoicingMode::classic})
    {
        EngineRun changed(settingsWith(gentle)), kept(settingsWith(gentle));
        changed.play(4096);
        kept.play(4096);
        const int switchedAt = (int)changed.position;

        changed.settings = settingsWith(lush, voicing);
        kept.settings = settingsWith(gentle, voicing);
        for (auto* run : {&changed, &kept})
        {
            run->engine.post({true, true, voicing});
            run->play(64);
        }
        EXPECT_TRUE(changed.engine.getSnapshot().holding);

        // A second request and a control moved while holding change nothing that is heard.
        changed.settings = settingsWith(other, voicing);
        changed.engine.post({true, true, voicing});
        kept.engine.post({true, true, voicing});
        for (auto* run : {&changed, &kept})
            run->play(4096);

        const int dryMoment = firstDifference(changed, kept, switchedAt);
        EXPECT_GT(dryMoment, switchedAt + fadeOutSamples) << "the held sound lasts the whole fade-out";
        EXPECT_LT(dryMoment, switchedAt + 64 + 2 * fadeOutSamples);
        EXPECT_FALSE(changed.engine.getSnapshot().holding);
    }
}

// A request's voicing is what the engine plays once it is carried out, even from a power request
// that asks for no reset: a voicing it does not play starts from cleared voices.
TEST(ChorusEngine, ARequestForAnotherVoicingResetsTheVoices)
{
    auto settings = settingsWith(gentle, VoicingMode::modern);
    settings.powerOn = false;
    EngineRun run(settings);
    run.play(1024);

    run.settings.powerOn = true;
    run.settings.voicing = VoicingMode::classic;
    run.engine.post({true, false, VoicingMode::classic});
    run.play(2048);

    const auto s = run.engine.getSnapshot();
    EXPECT_EQ(s.activeVoicing, VoicingMode::classic);
    EXPECT_EQ(s.voiceResets, 1);
    EXPECT_EQ(s.transition, Transition::idle);
    EXPECT_EQ(s.gain, 1.0f);
}

// The host's bypass is a fade to the dry input like power off, and nothing switches the engine
// on while it lasts; on return the engine plays what the settings say.
TEST(ChorusEngine, HostBypassGatesPowerAndReturnsToTheSettings)
{
    EngineRun run(settingsWith(gentle));
    run.play(1024);
    run.settings.hostBypass = true;
    run.play(1024);
    EXPECT_EQ(run.engine.getSnapshot().gain, 0.0f);

    run.engine.post({true, true, VoicingMode::classic});
    run.settings.voicing = VoicingMode::classic;
    run.play(1024);
    EXPECT_EQ(run.engine.getSnapshot().gain, 0.0f) << "a request does not end the bypass";
    EXPECT_EQ(run.engine.getSnapshot().activeVoicing, VoicingMode::classic);

    run.settings.hostBypass = false;
    run.play(2048);
    const auto s = run.engine.getSnapshot();
    EXPECT_EQ(s.gain, 1.0f);
    EXPECT_EQ(s.transition, Transition::idle);
}
