// Sorvia as a Linux LV2 host sees it: the built Sorvia.lv2 loaded through JUCE's LV2 hosting
// (lilv underneath), its identity and parameters as the bundle's Turtle publishes them, its audio
// against the VST3's, and its state through the host's own save and restore.

#include "HostedSorvia.h"
#include "Lv2Host.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace
{
// The plug-in's state block is XML in JUCE's binary framing; these reach JUCE's own reader and writer.
struct StateBlock : juce::AudioProcessor
{
    using juce::AudioProcessor::copyXmlToBinary;
    using juce::AudioProcessor::getXmlFromBinary;
};

std::unique_ptr<juce::XmlElement> xmlOf(const juce::MemoryBlock& state)
{
    return StateBlock::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
}

// A factory preset whose power and voicing are the defaults: an LV2 host can only send values once
// the plug-in plays, and a voicing change then fades, so only such a preset plays the same in both.
constexpr const char* presetName = "Wide Chorus";
const std::pair<const char*, double> presetValues[] = {{"power", 1.0},  {"mode", 1.0},  {"rate", 1.1},
                                                       {"depth", 55.0}, {"mix", 38.0},  {"tone", 64.0},
                                                       {"width", 88.0}, {"voice", 28.0}};

// The plug-in's state block with that preset loaded, made from a block it wrote itself.
juce::MemoryBlock withFactoryPreset(const juce::MemoryBlock& state)
{
    auto xml = xmlOf(state);
    EXPECT_NE(xml, nullptr);
    if (xml == nullptr)
        return {};
    for (const auto& [id, value] : presetValues)
    {
        auto* parameter = xml->getChildByAttribute("id", id);
        EXPECT_NE(parameter, nullptr) << id;
        if (parameter != nullptr)
            parameter->setAttribute("value", value);
    }
    xml->setAttribute("uiCurrentPresetName", presetName);
    xml->setAttribute("uiCurrentPresetIsUser", 0);
    xml->setAttribute("uiCurrentPresetModified", 0);
    juce::MemoryBlock result;
    StateBlock::copyXmlToBinary(*xml, result);
    return result;
}

juce::MemoryBlock stateOf(juce::AudioProcessor& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation(state);
    return state;
}

// JUCE's VST3 host keeps the component's state (the plug-in's block) base64-encoded in XML of its own.
juce::MemoryBlock vst3HostStateWith(const juce::MemoryBlock& pluginState)
{
    juce::XmlElement hostState("VST3PluginState");
    hostState.createNewChildElement("IComponent")->addTextElement(pluginState.toBase64Encoding());
    juce::MemoryBlock result;
    StateBlock::copyXmlToBinary(hostState, result);
    return result;
}

void restore(juce::AudioProcessor& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

TEST(SorviaLv2Bundle, IsOneStereoEffectFromTolvarAudioUnderItsFixedUri)
{
    if (Lv2Host::bundle() == juce::File())
        GTEST_SKIP() << "no LV2 bundle given";
    const auto descriptions = Lv2Host::describeSorvia();
    ASSERT_EQ(descriptions.size(), 1) << Lv2Host::bundle().getFullPathName();
    const auto& sorvia = *descriptions[0];

    EXPECT_EQ(sorvia.pluginFormatName, "LV2");
    EXPECT_EQ(sorvia.fileOrIdentifier, Lv2Host::sorviaUri);
    EXPECT_EQ(sorvia.name, "Sorvia");
    EXPECT_EQ(sorvia.manufacturerName, "Tolvar Audio");
    EXPECT_FALSE(sorvia.isInstrument);
    EXPECT_EQ(sorvia.numInputChannels, 2);
    EXPECT_EQ(sorvia.numOutputChannels, 2);
}

class HostedLv2Sorvia : public HostedSorvia
{
protected:
    void SetUp() override
    {
        if (Lv2Host::bundle() == juce::File())
            GTEST_SKIP() << "no LV2 bundle given";
        lv2 = Lv2Host::loadSorvia(sampleRate, blockSize);
        ASSERT_NE(lv2, nullptr);
        ASSERT_NE(plugin, nullptr);
    }

    // The plug-in's own state block with the factory preset loaded.
    juce::MemoryBlock factoryPreset() { return withFactoryPreset(Lv2Host::pluginStateIn(stateOf(*lv2))); }

    // JUCE's LV2 host builds the instance anew in prepareToPlay and replays the state it had; the
    // VST3 gets the same restore at the same moment. Then both load the given state block, if any.
    void playBoth(const juce::MemoryBlock* pluginState = nullptr)
    {
        const auto vst3State = stateOf(*plugin);
        play();
        restore(*plugin, vst3State);
        lv2->prepareToPlay(sampleRate, blockSize);
        if (pluginState != nullptr)
        {
            restore(*plugin, vst3HostStateWith(*pluginState));
            restore(*lv2, Lv2Host::withPluginState(stateOf(*lv2), *pluginState));
        }
    }

    // Runs samples [start, end) through both, each its own copy.
    void processBoth(int start, int end)
    {
        processRange(vst3Output, start, end);
        ::processRange(*lv2, lv2Output, start, end, blockSize);
    }

    // The first frame where the two outputs differ in any bit, or -1.
    int firstDifference() const
    {
        for (int i = 0; i < input.getNumSamples(); ++i)
            for (int channel = 0; channel < input.getNumChannels(); ++channel)
                if (std::memcmp(lv2Output.getReadPointer(channel, i), vst3Output.getReadPointer(channel, i),
                                sizeof(float)) != 0)
                    return i;
        return -1;
    }

    std::unique_ptr<juce::AudioPluginInstance> lv2;
    const juce::AudioBuffer<float> input = makeSines(2, 64 * blockSize);
    juce::AudioBuffer<float> vst3Output = input;
    juce::AudioBuffer<float> lv2Output = input;
};

TEST_F(HostedLv2Sorvia, PublishesTheVst3sParametersWithTheirRealRangesAndDefaults)
{
    // Power and Mode are enumerations whose values read as their labels; the rest read as numbers.
    const struct
    {
        const char* name;
        float minimum, maximum, defaultValue;
        juce::StringArray labels;
    } expected[] = {
        {"Power", 0.0f, 1.0f, 1.0f, {"Off", "On"}}, {"Mode", 0.0f, 1.0f, 1.0f, {"Classic", "Modern"}},
        {"Rate", 0.05f, 8.0f, 0.85f, {}},           {"Depth", 0.0f, 100.0f, 45.0f, {}},
        {"Mix", 0.0f, 100.0f, 35.0f, {}},           {"Tone", 0.0f, 100.0f, 60.0f, {}},
        {"Width", 0.0f, 100.0f, 70.0f, {}},         {"Voice", 0.0f, 100.0f, 30.0f, {}}};
    constexpr float tolerance = 1.0e-4f;

    // The ninth is the host's bypass, on the lv2:enabled port (see below). JUCE's LV2 host lists
    // them in an order of its own: each is found by its name, which the VST3 tests pin too.
    ASSERT_EQ(lv2->getParameters().size(), static_cast<int>(std::size(expected)) + 1);
    for (const auto& parameterExpected : expected)
    {
        SCOPED_TRACE(parameterExpected.name);
        const auto* parameter = findParameter(*lv2, parameterExpected.name);
        ASSERT_NE(parameter, nullptr);
        ASSERT_NE(findParameter(*plugin, parameterExpected.name), nullptr);
        const auto real = [&](float normalised)
        {
            const auto text = parameter->getText(normalised, 64);
            return parameterExpected.labels.isEmpty()
                       ? text.getFloatValue()
                       : static_cast<float>(parameterExpected.labels.indexOf(text));
        };
        EXPECT_NEAR(real(0.0f), parameterExpected.minimum, tolerance);
        EXPECT_NEAR(real(1.0f), parameterExpected.maximum, tolerance);
        EXPECT_NEAR(real(parameter->getDefaultValue()), parameterExpected.defaultValue, tolerance);
        EXPECT_TRUE(parameter->isAutomatable());
    }
}

TEST_F(HostedLv2Sorvia, RendersWhatTheVst3RendersWithAFactoryPreset)
{
    const auto preset = factoryPreset();
    playBoth(&preset);
    processBoth(0, input.getNumSamples());

    ASSERT_TRUE(allFinite(lv2Output));
    EXPECT_EQ(firstDifference(), -1);
    // Not silence or the dry input, which both could pass on alike: the chorus itself.
    EXPECT_GT(lv2Output.getMagnitude(0, input.getNumSamples()), 0.1f);
    auto difference = lv2Output;
    for (int channel = 0; channel < 2; ++channel)
        difference.addFrom(channel, 0, input, channel, 0, input.getNumSamples(), -1.0f);
    EXPECT_GT(difference.getMagnitude(0, input.getNumSamples()), 0.05f);
}

// LV2 hosts bypass a plug-in through its lv2:enabled port, which JUCE's LV2 host offers as the
// bypass parameter: Sorvia must do there what the VST3's bypass does, and end on the dry input.
TEST_F(HostedLv2Sorvia, BypassThroughTheEnabledPortPlaysAsTheVst3sBypass)
{
    ASSERT_NE(lv2->getBypassParameter(), nullptr);
    ASSERT_EQ(lv2->getBypassParameter()->getName(64), "Bypass");
    playBoth();
    const int half = input.getNumSamples() / 2;
    processBoth(0, half);
    automate(*plugin->getBypassParameter(), 1.0f);
    automate(*lv2->getBypassParameter(), 1.0f);
    processBoth(half, input.getNumSamples());

    EXPECT_EQ(firstDifference(), -1);
    const int lastQuarter = input.getNumSamples() * 3 / 4;
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_GT(lv2Output.getMagnitude(channel, 0, half), 0.0f);
        EXPECT_EQ(std::memcmp(lv2Output.getReadPointer(channel, lastQuarter),
                              input.getReadPointer(channel, lastQuarter),
                              sizeof(float) * static_cast<size_t>(input.getNumSamples() - lastQuarter)),
                  0)
            << "bypassed through lv2:enabled, channel " << channel << " is not the input";
    }
}

TEST_F(HostedLv2Sorvia, StateSavedByTheHostRestoresEveryParameterAndThePreset)
{
    const auto preset = factoryPreset();
    lv2->prepareToPlay(sampleRate, blockSize);
    restore(*lv2, Lv2Host::withPluginState(stateOf(*lv2), preset));
    // Values on each parameter's grid, away from the preset's and the defaults: as the host sets
    // them (normalised over each LV2 parameter's range) and as the plug-in stores them.
    const struct
    {
        const char* name;
        const char* id;
        float value, real;
    } changes[] = {{"Power", "power", 0.0f, 0.0f},    {"Mode", "mode", 0.0f, 0.0f},
                   {"Rate", "rate", 1.0f, 8.0f},      {"Depth", "depth", 0.25f, 25.0f},
                   {"Mix", "mix", 0.75f, 75.0f},      {"Tone", "tone", 0.5f, 50.0f},
                   {"Width", "width", 0.125f, 12.5f}, {"Voice", "voice", 0.875f, 87.5f}};
    for (const auto& change : changes)
        automate(*lv2, change.name, change.value);
    auto audio = input; // the host sends the values with the next blocks
    ::processRange(*lv2, audio, 0, 4 * blockSize, blockSize);
    const auto saved = stateOf(*lv2);

    auto restored = Lv2Host::loadSorvia(sampleRate, blockSize);
    ASSERT_NE(restored, nullptr);
    restored->prepareToPlay(sampleRate, blockSize);
    restore(*restored, saved);
    ::processRange(*restored, audio, 0, 4 * blockSize, blockSize);

    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.name);
        EXPECT_NEAR(findParameter(*restored, change.name)->getValue(), change.value, 1.0e-5f);
    }
    // What the plug-in itself holds: the edited preset and every value.
    const auto before = xmlOf(Lv2Host::pluginStateIn(saved));
    const auto after = xmlOf(Lv2Host::pluginStateIn(stateOf(*restored)));
    ASSERT_TRUE(before != nullptr && after != nullptr);
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.name);
        const auto* parameter = after->getChildByAttribute("id", change.id);
        ASSERT_NE(parameter, nullptr);
        EXPECT_NEAR(parameter->getDoubleAttribute("value"), change.real, 1.0e-4);
    }
    EXPECT_EQ(after->getStringAttribute("uiCurrentPresetName"), presetName);
    EXPECT_TRUE(after->getBoolAttribute("uiCurrentPresetModified"));
    EXPECT_TRUE(after->isEquivalentTo(before.get(), false)) << before->toString().toStdString() << "\n"
                                                            << after->toString().toStdString();
}
} // namespace
