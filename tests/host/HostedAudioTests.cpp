// Audio through Sorvia as a DAW plays it: loaded from the built bundle through JUCE's VST3 hosting,
// with bypass, power and voicing changes coming from the host.

#include "HostedSorvia.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace
{
// Power and voicing changes fade the wet signal out over 8 ms, then (voicing) in over 12 ms.
constexpr double fadeOutSeconds = 0.008;
constexpr double fadeInSeconds = 0.012;

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

bool frameIsDry(const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int i)
{
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        if (!sameBits(output.getSample(channel, i), input.getSample(channel, i)))
            return false;
    return true;
}

int countWetFrames(const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input, int start,
                   int end)
{
    int wet = 0;
    for (int i = start; i < end; ++i)
        wet += frameIsDry(output, input, i) ? 0 : 1;
    return wet;
}

std::optional<int> firstDryFrame(const juce::AudioBuffer<float>& output,
                                 const juce::AudioBuffer<float>& input, int start, int end)
{
    for (int i = start; i < end; ++i)
        if (frameIsDry(output, input, i))
            return i;
    return std::nullopt;
}

TEST_F(HostedSorvia, ChangesTheSignalWithItsDefaultsAndStaysFinite)
{
    for (const int numChannels : {1, 2})
    {
        const auto layout = juce::AudioChannelSet::canonicalChannelSet(numChannels);
        SCOPED_TRACE(layout.getDescription());
        plugin->releaseResources();
        ASSERT_TRUE(plugin->setChannelLayoutOfBus(true, 0, layout));
        ASSERT_TRUE(plugin->setChannelLayoutOfBus(false, 0, layout));
        play();

        const auto input = makeSines(numChannels, 8 * blockSize);
        auto output = input;
        processRange(output, 0, output.getNumSamples());

        EXPECT_TRUE(allFinite(output));
        EXPECT_GT(countWetFrames(output, input, 0, output.getNumSamples()), output.getNumSamples() / 2);
    }
}

TEST_F(HostedSorvia, PassesAudioUntouchedWhenBypassedOrPoweredOff)
{
    const struct
    {
        const char* description;
        const char* parameter; // set before playback, or nullptr
        float value;
        Path path;
    } cases[] = {
        {"host bypass", nullptr, 0.0f, Path::hostBypass},
        {"bypass parameter", "Bypass", 1.0f, Path::normal},
        {"power off", "Power", 0.0f, Path::normal},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        plugin = HostEnvironment::loadSorvia(sampleRate, blockSize);
        ASSERT_NE(plugin, nullptr);
        if (testCase.parameter != nullptr)
            automate(*plugin, testCase.parameter, testCase.value);
        play();

        const auto input = makeSines(2, 8 * blockSize);
        auto output = input;
        processRange(output, 0, output.getNumSamples(), testCase.path);

        EXPECT_EQ(countWetFrames(output, input, 0, output.getNumSamples()), 0);
    }
}

class HostAutomation : public HostedSorvia
{
protected:
    static constexpr int steadyBlocks = 16;
    static constexpr int switchAt = steadyBlocks * blockSize;

    // Plays steadily, automates one parameter between two blocks, then plays on.
    void playAndAutomate(const juce::String& name, float normalisedValue)
    {
        play();
        processRange(output, 0, switchAt);
        automate(*plugin, name, normalisedValue);
        processRange(output, switchAt, output.getNumSamples());
    }

    // The fade starts with the first block after the change.
    int fadeOutEndsBy() const { return switchAt + fadeOutSamples + blockSize; }

    const int fadeOutSamples = static_cast<int>(std::floor(fadeOutSeconds * sampleRate));
    const int fadeInSamples = static_cast<int>(std::floor(fadeInSeconds * sampleRate));

    const juce::AudioBuffer<float> input = makeSines(2, 2 * switchAt);
    juce::AudioBuffer<float> output = input;
};

TEST_F(HostAutomation, PowerOffFadesToTheUntouchedInput)
{
    playAndAutomate("Power", 0.0f);

    EXPECT_GT(countWetFrames(output, input, blockSize, switchAt), 0);
    EXPECT_EQ(countWetFrames(output, input, fadeOutEndsBy(), output.getNumSamples()), 0)
        << "power switched off by the host was not heard";
}

TEST_F(HostAutomation, ModeChangeDipsToDryAndReturnsToTheChorus)
{
    playAndAutomate("Mode", 0.0f);

    // Steady processing never lands on the dry signal by chance, so a dry frame is the dip.
    const auto dryBeforeSwitch = firstDryFrame(output, input, blockSize, switchAt);
    EXPECT_FALSE(dryBeforeSwitch.has_value()) << "dry at frame " << dryBeforeSwitch.value_or(-1);
    const auto dip = firstDryFrame(output, input, switchAt, output.getNumSamples());
    ASSERT_TRUE(dip.has_value()) << "mode switched by the host was not heard";
    EXPECT_LE(*dip, fadeOutEndsBy());

    const int backToChorus = *dip + fadeInSamples + blockSize;
    ASSERT_LT(backToChorus, output.getNumSamples());
    EXPECT_EQ(countWetFrames(output, input, backToChorus, output.getNumSamples()),
              output.getNumSamples() - backToChorus);
    EXPECT_TRUE(allFinite(output));
}
// The DAW's own bypass button cross-fades like the power switch: no click on either edge, and the
// untouched input while bypassed.
TEST_F(HostAutomation, BypassButtonFadesWithoutAClick)
{
    const int returnAt = switchAt + 8 * blockSize;
    play();
    processRange(output, 0, switchAt);
    automate(*plugin, "Bypass", 1.0f);
    processRange(output, switchAt, returnAt);
    automate(*plugin, "Bypass", 0.0f);
    processRange(output, returnAt, output.getNumSamples());

    const float steady = largestSecondDifference(output, blockSize, switchAt);
    const int window = (int)(0.02 * sampleRate);
    EXPECT_LE(largestSecondDifference(output, switchAt, switchAt + window), 4.0f * steady);
    EXPECT_LE(largestSecondDifference(output, returnAt, returnAt + window), 4.0f * steady);
    EXPECT_EQ(countWetFrames(output, input, switchAt + fadeOutSamples + blockSize, returnAt), 0);
    EXPECT_GT(countWetFrames(output, input, returnAt + blockSize, output.getNumSamples()), 0);
}

// A project or preset restored while the music plays, as a whole state block: the new settings
// come in with a cross-fade, not a click, whether or not the voicing changes.
TEST_F(HostAutomation, AStateRestoredWhilePlayingFadesWithoutAClick)
{
    juce::MemoryBlock defaults;
    plugin->getStateInformation(defaults);
    for (const bool voicingChanges : {false, true})
    {
        SCOPED_TRACE(voicingChanges ? "voicing changes" : "voicing kept");
        // Every other setting differs from the defaults.
        for (const auto& [name, value] : {std::pair{"Rate", 0.6f},
                                          {"Depth", 0.9f},
                                          {"Mix", 0.85f},
                                          {"Tone", 0.2f},
                                          {"Width", 0.1f},
                                          {"Voice", 0.8f}})
            automate(*plugin, name, value);
        automate(*plugin, "Mode", voicingChanges ? 0.0f : 1.0f);
        juce::MemoryBlock changed;
        plugin->getStateInformation(changed);
        plugin->setStateInformation(defaults.getData(), (int)defaults.getSize());

        play();
        auto played = input;
        processRange(played, 0, switchAt);
        plugin->setStateInformation(changed.getData(), (int)changed.getSize());
        processRange(played, switchAt, played.getNumSamples());

        const float steady = largestSecondDifference(played, 4 * blockSize, switchAt);
        EXPECT_LE(largestSecondDifference(played, switchAt, switchAt + (int)(0.06 * sampleRate)),
                  4.0f * steady);
        plugin->setStateInformation(defaults.getData(), (int)defaults.getSize());
    }
}
} // namespace
