// Sorvia handled as roughly as DAWs handle plug-ins: odd and changing block sizes, sample-rate
// changes, repeated set-up calls, layout switches, bypass, automation of everything at every
// block and state restores while audio runs. Whatever the host does, the output must stay
// finite, bounded and free of subnormal values, and return to silence once the tail is over.

#include "HostedSorvia.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int preparedBlockSize = 512;

// The plug-in reports a two-second tail; after that much silence the output must be silent,
// checked over a further stretch of silence.
constexpr double tailSeconds = 2.0;
constexpr double silentStretchSeconds = 0.05;
// Below the smallest step of 24-bit audio: inaudible and lost in any fixed-point export.
constexpr float silenceFloor = 1.0f / (1 << 23);

constexpr double noiseSeconds = 0.25;
constexpr float inputPeak = 0.5f;

// The engine's worst-case gain from input peak to output peak: the tap blend, the dry/wet mixes
// and the transition fade are all convex, so only three stages can raise the level. The tone
// low-pass can raise a peak by the sum of its impulse response's magnitudes, at most 2.04 with
// the cutoff at its ceiling of 0.45 times the sample rate; the wet trim scales by 0.96; the
// width stage gives each channel mid + 1.65 * side, at most 1.65 times the larger voice output.
// Together 1.65 * 0.96 * 2.04 = 3.23 (CLASSIC's 1.08 saturation drive comes with a width of at
// most 1.35, so 2.86 there); the bound leaves room for the brief transients of tone
// coefficients that change under a running filter.
constexpr float outputBoundFactor = 4.0f;

//==================================================================================================
// What every sample of a run is checked for.
struct OutputFindings
{
    int nonFinite = 0;
    int subnormal = 0;
    float peak = 0.0f;

    void inspect(const juce::AudioBuffer<float>& block)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                inspect(block.getSample(channel, i));
    }

    void inspect(float sample)
    {
        if (!std::isfinite(sample))
            ++nonFinite;
        else if (std::fpclassify(sample) == FP_SUBNORMAL)
            ++subnormal;
        else
            peak = std::max(peak, std::abs(sample));
    }
};

void expectFiniteBoundedAndNormal(const OutputFindings& findings)
{
    EXPECT_EQ(findings.nonFinite, 0) << "samples that are NaN or infinite";
    EXPECT_EQ(findings.subnormal, 0) << "subnormal samples";
    EXPECT_LE(findings.peak, outputBoundFactor * inputPeak);
}

// Block sizes in the order a host hands them over; called with the index of each call.
using BlockSizes = std::function<int(int call)>;

BlockSizes fixedBlocks(int size)
{
    return [size](int) { return size; };
}

BlockSizes changingBlocks(int largest, juce::int64 seed)
{
    return [largest, random = std::make_shared<juce::Random>(seed)](int)
    { return 1 + random->nextInt(largest); };
}

enum class Input
{
    noise,
    silence
};

std::vector<float> parameterValues(const juce::AudioProcessor& plugin)
{
    std::vector<float> values;
    for (const auto* parameter : plugin.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

//==================================================================================================
// Plays audio into a hosted instance block by block, as the host's audio callback would.
class Player
{
public:
    Player(juce::AudioPluginInstance& pluginToPlay, int numChannelsToPlay, juce::int64 noiseSeed)
        : plugin(pluginToPlay), numChannels(numChannelsToPlay), noise(noiseSeed)
    {
    }

    // Runs numSamples through the plug-in and returns the output; `beforeBlock` runs before
    // each call, as automation or a state change between two callbacks would. The samples that
    // differ from the input in calls that `mustStayDry` names (given the call and the sample it
    // starts at) are counted in changedWhileDry.
    juce::AudioBuffer<float> play(int numSamples, const BlockSizes& sizes, Input input,
                                  const std::function<void(int call)>& beforeBlock = {},
                                  const std::function<Path(int call)>& pathOfCall = {},
                                  const std::function<bool(int call, int start)>& mustStayDry = {})
    {
        juce::AudioBuffer<float> output(numChannels, numSamples);
        juce::MidiBuffer midi;
        for (int start = 0, call = 0; start < numSamples; ++call)
        {
            const int length = std::min(sizes(call), numSamples - start);
            juce::AudioBuffer<float> block(numChannels, length);
            fill(block, input);
            if (beforeBlock)
                beforeBlock(call);

            const auto dry = block;
            if (pathOfCall && pathOfCall(call) == Path::hostBypass)
                plugin.processBlockBypassed(block, midi);
            else
                plugin.processBlock(block, midi);
            if (mustStayDry && mustStayDry(call, start))
                changedWhileDry += countChangedSamples(dry, block);

            findings.inspect(block);
            for (int channel = 0; channel < numChannels; ++channel)
                output.copyFrom(channel, start, block, channel, 0, length);
            start += length;
        }
        return output;
    }

    // The plug-in's tail in silence, then a stretch that must itself be silent.
    void expectSilenceOnceTheTailHasPassed(const BlockSizes& sizes)
    {
        const double rate = plugin.getSampleRate();
        play(juce::roundToInt(tailSeconds * rate), sizes, Input::silence);
        const auto after = play(juce::roundToInt(silentStretchSeconds * rate), sizes, Input::silence);
        const float level = after.getMagnitude(0, after.getNumSamples());
        EXPECT_LE(level, silenceFloor) << "still sounding " << tailSeconds << " s after the input stopped";
    }

    static int countChangedSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        int changed = 0;
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            for (int i = 0; i < a.getNumSamples(); ++i)
                changed += a.getSample(channel, i) != b.getSample(channel, i) ? 1 : 0;
        return changed;
    }

    OutputFindings findings;
    int changedWhileDry = 0;

private:
    void fill(juce::AudioBuffer<float>& block, Input input)
    {
        block.clear();
        if (input == Input::silence)
            return;
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample(channel, i, inputPeak * (2.0f * noise.nextFloat() - 1.0f));
    }

    juce::AudioPluginInstance& plugin;
    const int numChannels;
    juce::Random noise;
};

int samplesFor(double seconds, double rate)
{
    return juce::roundToInt(seconds * rate);
}

std::unique_ptr<juce::AudioPluginInstance> loadWithLayout(int numChannels)
{
    auto plugin = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
    if (plugin == nullptr)
        return plugin;
    const auto layout = juce::AudioChannelSet::canonicalChannelSet(numChannels);
    EXPECT_TRUE(plugin->setChannelLayoutOfBus(true, 0, layout));
    EXPECT_TRUE(plugin->setChannelLayoutOfBus(false, 0, layout));
    return plugin;
}

// Noise as the host's callback would deliver it, then the tail: checked throughout.
void expectSaneRunAndSilentTail(juce::AudioPluginInstance& plugin, int numChannels, const BlockSizes& sizes,
                                const std::function<void(int)>& beforeBlock = {})
{
    Player player(plugin, numChannels, 1);
    player.play(samplesFor(noiseSeconds, plugin.getSampleRate()), sizes, Input::noise, beforeBlock);
    player.expectSilenceOnceTheTailHasPassed(sizes);
    expectFiniteBoundedAndNormal(player.findings);
}

// The output of a freshly prepared stereo instance for the same noise: what any sequence of
// set-up calls must come back to.
juce::AudioBuffer<float> referenceOutput(juce::AudioPluginInstance& plugin, juce::int64 seed)
{
    Player player(plugin, 2, seed);
    return player.play(samplesFor(noiseSeconds, plugin.getSampleRate()), fixedBlocks(preparedBlockSize),
                       Input::noise);
}
} // namespace

//==================================================================================================
// Blocks longer than the prepared maximum are not played: a host that sends them breaks the
// VST3 contract, and JUCE 7.0.5's VST3 wrapper copies every block into a scratch buffer sized at
// set-up, so it writes past that buffer's end before the plug-in's own code is reached.
TEST(HostTorture, EveryBlockSizeStaysSaneAndFallsSilent)
{
    const struct
    {
        const char* description;
        int prepared;
        BlockSizes sizes;
    } cases[] = {
        {"1 sample", 1, fixedBlocks(1)},
        {"7 samples", 7, fixedBlocks(7)},
        {"64 samples", 64, fixedBlocks(64)},
        {"511 samples", 511, fixedBlocks(511)},
        {"512 samples", 512, fixedBlocks(512)},
        {"4096 samples", 4096, fixedBlocks(4096)},
        {"a new size every call", preparedBlockSize, changingBlocks(preparedBlockSize, 7)},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        auto plugin = HostEnvironment::loadSorvia(sampleRate, testCase.prepared);
        ASSERT_NE(plugin, nullptr);
        plugin->prepareToPlay(sampleRate, testCase.prepared);
        expectSaneRunAndSilentTail(*plugin, 2, testCase.sizes);
    }
}

TEST(HostTorture, EverySampleRateUpAndBackDownStaysSaneAndRepeatsItself)
{
    const double rates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
    auto plugin = HostEnvironment::loadSorvia(rates[0], preparedBlockSize);
    ASSERT_NE(plugin, nullptr);

    // Going back to a rate must sound exactly as the first visit did: nothing sized or tuned
    // for another rate may linger.
    std::map<double, juce::AudioBuffer<float>> firstVisit;
    std::vector<double> sweep(std::begin(rates), std::end(rates));
    sweep.insert(sweep.end(), std::next(std::rbegin(rates)), std::rend(rates));
    for (const double rate : sweep)
    {
        SCOPED_TRACE(juce::String(rate) + " Hz");
        plugin->prepareToPlay(rate, preparedBlockSize);
        const auto output = referenceOutput(*plugin, 2);
        if (const auto earlier = firstVisit.find(rate); earlier != firstVisit.end())
            EXPECT_EQ(Player::countChangedSamples(earlier->second, output), 0)
                << "differs from the first visit";
        else
            firstVisit.emplace(rate, output);

        expectSaneRunAndSilentTail(*plugin, 2, changingBlocks(preparedBlockSize, 3));
    }
}

TEST(HostTorture, RepeatedSetUpCallsLeaveTheSameFreshStart)
{
    // JUCE's host skips a second prepareToPlay with unchanged settings and deactivates the
    // plug-in before one with new settings, so the plug-in sees release and prepare in turn.
    const struct
    {
        const char* description;
        std::function<void(juce::AudioPluginInstance&)> setUp;
    } cases[] = {
        {"prepared twice with the same settings",
         [](auto& p)
         {
             p.prepareToPlay(sampleRate, preparedBlockSize);
             p.prepareToPlay(sampleRate, preparedBlockSize);
         }},
        {"prepared twice with a new block size",
         [](auto& p)
         {
             p.prepareToPlay(sampleRate, 2 * preparedBlockSize);
             p.prepareToPlay(sampleRate, preparedBlockSize);
         }},
        {"played, released and prepared again",
         [](auto& p)
         {
             p.prepareToPlay(sampleRate, preparedBlockSize);
             referenceOutput(p, 5);
             p.releaseResources();
             p.prepareToPlay(sampleRate, preparedBlockSize);
         }},
        {"released without ever being prepared, then prepared",
         [](auto& p)
         {
             p.releaseResources();
             p.prepareToPlay(sampleRate, preparedBlockSize);
         }},
    };

    auto fresh = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
    ASSERT_NE(fresh, nullptr);
    fresh->prepareToPlay(sampleRate, preparedBlockSize);
    const auto expected = referenceOutput(*fresh, 4);

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        auto plugin = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
        ASSERT_NE(plugin, nullptr);
        testCase.setUp(*plugin);
        EXPECT_EQ(Player::countChangedSamples(expected, referenceOutput(*plugin, 4)), 0);
        expectSaneRunAndSilentTail(*plugin, 2, changingBlocks(preparedBlockSize, 6));
    }
}

// A host that breaks the rules switches the buses on and calls process() without ever setting
// up or activating the plug-in. JUCE's own host refuses to, so the calls go to the module's
// interfaces directly.
TEST(HostTorture, ProcessingBeforeAnyPreparePassesTheAudioThrough)
{
    using namespace Steinberg;
    auto plugin = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
    ASSERT_NE(plugin, nullptr);
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { found = client.getIComponentPtr(); }
        Vst::IComponent* found = nullptr;
    } finder;
    plugin->getExtensions(finder);
    auto* component = finder.found;
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(component->activateBus(Vst::kAudio, Vst::kInput, 0, true), kResultOk);
    ASSERT_EQ(component->activateBus(Vst::kAudio, Vst::kOutput, 0, true), kResultOk);
    void* audioInterface = nullptr;
    ASSERT_EQ(component->queryInterface(Vst::IAudioProcessor::iid, &audioInterface), kResultOk);
    auto* audio = static_cast<Vst::IAudioProcessor*>(audioInterface);

    constexpr int numSamples = preparedBlockSize;
    juce::AudioBuffer<float> input(2, numSamples), output(2, numSamples);
    output.clear();
    juce::Random noise(9);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            input.setSample(channel, i, inputPeak * (2.0f * noise.nextFloat() - 1.0f));

    Vst::AudioBusBuffers inputBus{}, outputBus{};
    inputBus.numChannels = outputBus.numChannels = 2;
    float* inputChannels[] = {input.getWritePointer(0), input.getWritePointer(1)};
    float* outputChannels[] = {output.getWritePointer(0), output.getWritePointer(1)};
    inputBus.channelBuffers32 = inputChannels;
    outputBus.channelBuffers32 = outputChannels;
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    EXPECT_EQ(audio->process(data), kResultOk);
    audio->release();

    EXPECT_EQ(Player::countChangedSamples(input, output), 0)
        << "an unprepared plug-in must pass audio through";

    auto fresh = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
    ASSERT_NE(fresh, nullptr);
    fresh->prepareToPlay(sampleRate, preparedBlockSize);
    plugin->prepareToPlay(sampleRate, preparedBlockSize);
    EXPECT_EQ(Player::countChangedSamples(referenceOutput(*fresh, 10), referenceOutput(*plugin, 10)), 0)
        << "the early call left a trace";
}

TEST(HostTorture, MonoAndStereoLayoutsStaySaneAndFallSilent)
{
    for (const int numChannels : {1, 2})
    {
        SCOPED_TRACE(juce::String(numChannels) + " channel(s)");
        auto plugin = loadWithLayout(numChannels);
        ASSERT_NE(plugin, nullptr);
        plugin->prepareToPlay(sampleRate, preparedBlockSize);
        expectSaneRunAndSilentTail(*plugin, numChannels, changingBlocks(preparedBlockSize, 11));
    }
}

TEST(HostTorture, SwitchingLayoutOnOneInstanceStaysSane)
{
    auto plugin = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
    ASSERT_NE(plugin, nullptr);
    for (const int numChannels : {2, 1, 2, 1})
    {
        SCOPED_TRACE(juce::String(numChannels) + " channel(s)");
        plugin->releaseResources();
        const auto layout = juce::AudioChannelSet::canonicalChannelSet(numChannels);
        ASSERT_TRUE(plugin->setChannelLayoutOfBus(true, 0, layout));
        ASSERT_TRUE(plugin->setChannelLayoutOfBus(false, 0, layout));
        plugin->prepareToPlay(sampleRate, preparedBlockSize);
        expectSaneRunAndSilentTail(*plugin, numChannels, changingBlocks(preparedBlockSize, 12));
    }
}

// The host's bypass fades the chorus out over 8 ms; from then on until it ends, the output is the
// input bit for bit.
TEST(HostTorture, BypassSwitchedOnAndOffPassesAudioUntouchedWhileOn)
{
    const int fadeOutSamples = (int)std::floor(0.008 * sampleRate);
    const struct
    {
        const char* description;
        bool throughParameter; // else through processBlockBypassed
    } cases[] = {{"the host's bypass parameter", true}, {"processBlockBypassed", false}};

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        auto plugin = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
        ASSERT_NE(plugin, nullptr);
        plugin->prepareToPlay(sampleRate, preparedBlockSize);
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE(bypass, nullptr);

        // Bypass flips at random, in runs of one to twelve blocks.
        juce::Random schedule(13);
        std::vector<bool> bypassed;
        for (bool on = false; bypassed.size() < 400; on = !on)
            bypassed.insert(bypassed.end(), (size_t)(1 + schedule.nextInt(12)), on);

        Player player(*plugin, 2, 14);
        const auto isBypassed = [&](int call) { return bypassed[(size_t)call]; };
        int bypassedSince = 0, fadedOutCalls = 0;
        const auto isFadedOut = [&](int call, int start)
        {
            if (!isBypassed(call))
                return false;
            if (call == 0 || !isBypassed(call - 1))
                bypassedSince = start;
            const bool fadedOut = start - bypassedSince >= fadeOutSamples;
            fadedOutCalls += fadedOut ? 1 : 0;
            return fadedOut;
        };
        player.play(
            samplesFor(noiseSeconds, sampleRate), changingBlocks(preparedBlockSize / 4, 15), Input::noise,
            [&](int call)
            {
                if (testCase.throughParameter)
                    automate(*bypass, isBypassed(call) ? 1.0f : 0.0f);
            },
            [&](int call)
            { return !testCase.throughParameter && isBypassed(call) ? Path::hostBypass : Path::normal; },
            isFadedOut);
        EXPECT_GT(fadedOutCalls, 10);
        EXPECT_EQ(player.changedWhileDry, 0) << "bypassed blocks must be the input, bit for bit";

        player.expectSilenceOnceTheTailHasPassed(changingBlocks(preparedBlockSize, 17));
        expectFiniteBoundedAndNormal(player.findings);
    }
}

TEST(HostTorture, RandomAutomationOfEveryParameterAtEveryBlockStaysSane)
{
    auto plugin = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(sampleRate, preparedBlockSize);
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ(parameters.size(), 9) << "power, mode, rate, depth, mix, tone, width, voice and bypass";

    // Short blocks, so that a second of audio carries hundreds of automation steps.
    constexpr int largestBlock = 64;
    juce::Random automation(21);
    Player player(*plugin, 2, 22);
    player.play(samplesFor(4 * noiseSeconds, sampleRate), changingBlocks(largestBlock, 23), Input::noise,
                [&](int)
                {
                    for (auto* parameter : parameters)
                        automate(*parameter, automation.nextFloat());
                });
    player.expectSilenceOnceTheTailHasPassed(changingBlocks(preparedBlockSize, 24));
    expectFiniteBoundedAndNormal(player.findings);
}

// The host saves and restores the project (on its message thread) while its audio thread keeps
// calling the plug-in.
TEST(HostTorture, StateSavedAndRestoredWhileProcessingStaysSane)
{
    auto plugin = HostEnvironment::loadSorvia(sampleRate, preparedBlockSize);
    ASSERT_NE(plugin, nullptr);

    // Two projects far apart: default settings, and every parameter moved (voicing and power too).
    juce::MemoryBlock defaults, changed;
    plugin->getStateInformation(defaults);
    for (auto* name : {"Power", "Mode", "Rate", "Depth", "Mix", "Tone", "Width", "Voice"})
        if (auto* parameter = findParameter(*plugin, name))
            automate(*parameter, 1.0f - parameter->getValue());
    plugin->getStateInformation(changed);
    plugin->setStateInformation(changed.getData(), (int)changed.getSize()); // values as stored
    const auto changedValues = parameterValues(*plugin);
    plugin->prepareToPlay(sampleRate, preparedBlockSize);

    Player player(*plugin, 2, 31);
    std::atomic<bool> keepPlaying{true};
    std::thread audioThread(
        [&]
        {
            while (keepPlaying.load())
                player.play(preparedBlockSize * 8, changingBlocks(preparedBlockSize, 32), Input::noise);
        });

    constexpr int restores = 40;
    for (int i = 0; i < restores; ++i)
    {
        juce::MemoryBlock saved;
        plugin->getStateInformation(saved);
        EXPECT_GT(saved.getSize(), 0u);
        const auto& next = i % 2 == 0 ? defaults : changed; // ends on the changed project
        plugin->setStateInformation(next.getData(), (int)next.getSize());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    keepPlaying.store(false);
    audioThread.join();

    EXPECT_EQ(parameterValues(*plugin), changedValues) << "the last restore did not stick";
    player.expectSilenceOnceTheTailHasPassed(changingBlocks(preparedBlockSize, 33));
    expectFiniteBoundedAndNormal(player.findings);
}
