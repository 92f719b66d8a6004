// Sorvia as a DAW sees it: loaded from the built bundle through JUCE's VST3 hosting, so every
// value below has crossed the VST3 wrapper and the host's own parameter and bus handling.

#include "HostEnvironment.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Power and voicing changes fade the wet signal out over 8 ms, then (voicing) in over 12 ms.
constexpr double fadeOutSeconds = 0.008;
constexpr double fadeInSeconds = 0.012;
const int fadeOutSamples = static_cast<int>(std::floor(fadeOutSeconds * sampleRate));
const int fadeInSamples = static_cast<int>(std::floor(fadeInSeconds * sampleRate));

juce::AudioProcessorParameter* findParameter(const juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(64) == name)
            return parameter;
    ADD_FAILURE() << "no parameter named " << name;
    return nullptr;
}

// What a host does when the user moves an automation lane or a generic control.
void automate(juce::AudioProcessor& plugin, const juce::String& name, float normalisedValue)
{
    if (auto* parameter = findParameter(plugin, name))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(normalisedValue);
        parameter->endChangeGesture();
    }
}

// A different pitch per channel, so the stereo stage has a side signal to work on.
juce::AudioBuffer<float> makeSines(int numChannels, int numSamples)
{
    constexpr double lowestHz = 220.0;
    constexpr float amplitude = 0.5f;
    juce::AudioBuffer<float> audio(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto step = juce::MathConstants<double>::twoPi * lowestHz * (channel + 2) / 2.0 / sampleRate;
        for (int i = 0; i < numSamples; ++i)
            audio.setSample(channel, i, amplitude * static_cast<float>(std::sin(step * i)));
    }
    return audio;
}

enum class Path
{
    normal,
    hostBypass
};

// Runs samples [start, end) of the buffer through the plug-in in place, block by block.
void processRange(juce::AudioProcessor& plugin, juce::AudioBuffer<float>& audio, int start, int end,
                  Path path = Path::normal)
{
    juce::MidiBuffer midi;
    for (int blockStart = start; blockStart < end; blockStart += blockSize)
    {
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), blockStart,
                                       std::min(blockSize, end - blockStart));
        if (path == Path::hostBypass)
            plugin.processBlockBypassed(block, midi);
        else
            plugin.processBlock(block, midi);
    }
}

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

bool allFinite(const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite(audio.getSample(channel, i)))
                return false;
    return true;
}

class HostedSorvia : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(plugin, nullptr); }

    void play() { plugin->prepareToPlay(sampleRate, blockSize); }

    std::unique_ptr<juce::AudioPluginInstance> plugin = HostEnvironment::loadSorvia(sampleRate, blockSize);
};

//==================================================================================================
TEST(SorviaBundle, HoldsOneStereoEffectFromTolvarAudio)
{
    const auto descriptions = HostEnvironment::describeBundle();
    ASSERT_EQ(descriptions.size(), 1);
    const auto& sorvia = *descriptions[0];

    EXPECT_EQ(sorvia.pluginFormatName, "VST3");
    EXPECT_EQ(sorvia.name, "Sorvia");
    EXPECT_EQ(sorvia.manufacturerName, "Tolvar Audio");
    EXPECT_EQ(sorvia.version, "1.0.0");
    EXPECT_EQ(sorvia.category, "Fx|Modulation");
    EXPECT_FALSE(sorvia.isInstrument);
    EXPECT_EQ(sorvia.numInputChannels, 2);
    EXPECT_EQ(sorvia.numOutputChannels, 2);
}

TEST_F(HostedSorvia, NeedsNoMidiAndReportsATwoSecondTail)
{
    constexpr double tailSeconds = 2.0;
    play();

    EXPECT_FALSE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_FALSE(plugin->isMidiEffect());
    EXPECT_DOUBLE_EQ(plugin->getTailLengthSeconds(), tailSeconds);
}

TEST_F(HostedSorvia, KeepsItsPresetsInTheUsersApplicationDataFolder)
{
    EXPECT_TRUE(HostEnvironment::appData().presetsFolder().isDirectory())
        << HostEnvironment::appData().presetsFolder().getFullPathName();
}

TEST_F(HostedSorvia, PublishesNineAutomatableParametersWithTheirDefaults)
{
    // Rate is skewed (0.05 to 8 Hz, skew 0.35): the host sees 0.85 Hz near 0.447.
    const auto rateDefault = static_cast<float>(std::pow((0.85 - 0.05) / (8.0 - 0.05), 0.35));
    const struct
    {
        const char* name;
        float defaultValue;
    } expected[] = {{"Power", 1.0f}, {"Mode", 1.0f},  {"Rate", rateDefault}, {"Depth", 0.45f}, {"Mix", 0.35f},
                    {"Tone", 0.6f},  {"Width", 0.7f}, {"Voice", 0.3f},       {"Bypass", 0.0f}};
    constexpr float tolerance = 1.0e-5f;

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ(parameters.size(), static_cast<int>(std::size(expected)));
    for (int index = 0; index < parameters.size(); ++index)
    {
        SCOPED_TRACE(expected[index].name);
        const auto* parameter = parameters[index];
        EXPECT_EQ(parameter->getName(64), expected[index].name);
        EXPECT_NEAR(parameter->getDefaultValue(), expected[index].defaultValue, tolerance);
        EXPECT_NEAR(parameter->getValue(), expected[index].defaultValue, tolerance);
        EXPECT_TRUE(parameter->isAutomatable());
    }
    EXPECT_EQ(plugin->getBypassParameter(), parameters.getLast());
}

TEST_F(HostedSorvia, NamesTheTwoVoicings)
{
    auto* mode = findParameter(*plugin, "Mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getText(0.0f, 64), "Classic");
    EXPECT_EQ(mode->getText(1.0f, 64), "Modern");
    EXPECT_EQ(mode->getCurrentValueAsText(), "Modern");
}

TEST_F(HostedSorvia, RunsMonoOrStereoWithEqualInputAndOutput)
{
    using Set = juce::AudioChannelSet;
    ASSERT_EQ(plugin->getBusCount(true), 1);
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(plugin->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ(plugin->getMainBusNumOutputChannels(), 2);

    const struct
    {
        const char* description;
        Set input, output;
        bool accepted;
    } layouts[] = {
        {"stereo to mono", Set::stereo(), Set::mono(), false},
        {"5.1 to 5.1", Set::create5point1(), Set::create5point1(), false},
        {"mono to stereo", Set::mono(), Set::stereo(), false},
        {"mono to mono", Set::mono(), Set::mono(), true},
        {"stereo to stereo", Set::stereo(), Set::stereo(), true},
    };
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.description);
        juce::AudioProcessor::BusesLayout requested;
        requested.inputBuses.add(layout.input);
        requested.outputBuses.add(layout.output);

        EXPECT_EQ(plugin->checkBusesLayoutSupported(requested), layout.accepted);
        EXPECT_EQ(plugin->setBusesLayout(requested), layout.accepted);
        if (layout.accepted)
        {
            EXPECT_EQ(plugin->getBusesLayout(), requested);
        }
    }
}

//==================================================================================================
// Audio through the host.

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
        processRange(*plugin, output, 0, output.getNumSamples());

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
        processRange(*plugin, output, 0, output.getNumSamples(), testCase.path);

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
        processRange(*plugin, output, 0, switchAt);
        automate(*plugin, name, normalisedValue);
        processRange(*plugin, output, switchAt, output.getNumSamples());
    }

    // The fade starts with the first block after the change.
    int fadeOutEndsBy() const { return switchAt + fadeOutSamples + blockSize; }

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

//==================================================================================================
TEST_F(HostedSorvia, RestoresItsStateIntoAFreshInstance)
{
    // Values on each parameter's grid, all away from the defaults.
    const struct
    {
        const char* name;
        float value;
    } changes[] = {{"Power", 0.0f}, {"Mode", 0.0f}, {"Rate", 1.0f},    {"Depth", 0.25f},
                   {"Mix", 0.75f},  {"Tone", 0.5f}, {"Width", 0.125f}, {"Voice", 0.875f}};
    for (const auto& change : changes)
        automate(*plugin, change.name, change.value);

    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto restored = HostEnvironment::loadSorvia(sampleRate, blockSize);
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.name);
        auto* original = findParameter(*plugin, change.name);
        auto* copy = findParameter(*restored, change.name);
        ASSERT_TRUE(original != nullptr && copy != nullptr);
        EXPECT_FLOAT_EQ(copy->getValue(), change.value);
        EXPECT_EQ(copy->getCurrentValueAsText(), original->getCurrentValueAsText());
    }
}
} // namespace
