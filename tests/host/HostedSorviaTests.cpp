// Sorvia as a DAW sees it: loaded from the built bundle through JUCE's VST3 hosting, so every
// value below has crossed the VST3 wrapper and the host's own parameter and bus handling. Both the
// Linux host and the Windows one (under Wine) run these, so a build that differs from the other
// platform's shows up here.

#include "HostedSorvia.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
// Exactly one description must come out of the bundle; on failure the message names the module
// binary that was scanned, and the ASSERT stops before descriptions[0] is read.
TEST(SorviaBundle, HoldsOneStereoEffectFromTolvarAudio)
{
    const auto descriptions = HostEnvironment::describeBundle();
    ASSERT_EQ(descriptions.size(), 1) << HostEnvironment::moduleBinary().getFullPathName();
    const auto& sorvia = *descriptions[0];

    EXPECT_EQ(sorvia.pluginFormatName, "VST3");
    EXPECT_EQ(sorvia.name, "Sorvia");
    EXPECT_EQ(sorvia.manufacturerName, "Tolvar Audio");
    EXPECT_EQ(sorvia.version, SORVIA_VERSION_STRING);
    EXPECT_EQ(sorvia.category, "Fx|Modulation");
    EXPECT_FALSE(sorvia.isInstrument);
    EXPECT_EQ(sorvia.numInputChannels, 2);
    EXPECT_EQ(sorvia.numOutputChannels, 2);
}

TEST_F(HostedSorvia, NeedsNoMidiAndReportsATwoSecondTail)
{
    constexpr double tailSeconds = 2.0;
    // Prepared first, as a host would be before asking for the tail length.
    play();

    EXPECT_FALSE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_FALSE(plugin->isMidiEffect());
    EXPECT_DOUBLE_EQ(plugin->getTailLengthSeconds(), tailSeconds);
}

TEST_F(HostedSorvia, KeepsItsPresetsInTheUsersApplicationDataFolder)
{
    const auto presets = HostEnvironment::presetsFolder();
    EXPECT_TRUE(presets.isDirectory()) << presets.getFullPathName();
#if JUCE_WINDOWS
    // The roaming application-data folder the shell reports (CSIDL_APPDATA), not the local one.
    const auto root = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    EXPECT_EQ(root.getFileName(), "Roaming") << root.getFullPathName();
#endif
}

TEST_F(HostedSorvia, PublishesNineAutomatableParametersWithTheirDefaults)
{
    // Rate is skewed (0.05 to 8 Hz, skew 0.35): the host sees 0.85 Hz near 0.447.
    const auto rateDefault = static_cast<float>(std::pow((0.85 - 0.05) / (8.0 - 0.05), 0.35));
    const struct
    {
        const char* name;
        float defaultValue;
        const char* defaultText; // how the value reads, or nullptr
    } expected[] = {{"Power", 1.0f, "On"},     {"Mode", 1.0f, "Modern"}, {"Rate", rateDefault, "0.85"},
                    {"Depth", 0.45f, "45.00"}, {"Mix", 0.35f, "35.00"},  {"Tone", 0.6f, "60.00"},
                    {"Width", 0.7f, "70.00"},  {"Voice", 0.3f, "30.00"}, {"Bypass", 0.0f, nullptr}};
    // Allows for float rounding in the normalised values the host reports.
    constexpr float tolerance = 1.0e-5f;

    const auto& parameters = plugin->getParameters();
    // A count mismatch stops here, before the loop could index past the end of expected.
    ASSERT_EQ(parameters.size(), static_cast<int>(std::size(expected)));
    for (int index = 0; index < parameters.size(); ++index)
    {
        SCOPED_TRACE(expected[index].name);
        const auto* parameter = parameters[index];
        EXPECT_EQ(parameter->getName(64), expected[index].name);
        EXPECT_NEAR(parameter->getDefaultValue(), expected[index].defaultValue, tolerance);
        // A fresh instance must both declare each default and already sit at it.
        EXPECT_NEAR(parameter->getValue(), expected[index].defaultValue, tolerance);
        EXPECT_TRUE(parameter->isAutomatable());
        if (expected[index].defaultText != nullptr)
        {
            // startsWith, so whatever follows the number, such as a unit, does not matter; the
            // full text is printed on failure.
            EXPECT_TRUE(parameter->getCurrentValueAsText().startsWith(expected[index].defaultText))
                << parameter->getCurrentValueAsText();
        }
    }
    // The host's bypass parameter must be the same object as the last published parameter, Bypass.
    EXPECT_EQ(plugin->getBypassParameter(), parameters.getLast());
}

TEST_F(HostedSorvia, NamesTheTwoVoicings)
{
    auto* mode = findParameter(*plugin, "Mode");
    ASSERT_NE(mode, nullptr);
    // The two ends of Mode's normalised range name the voicings; the default of 1.0 reads Modern.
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
    // The default layout, before any change, is stereo in and out.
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
    // Rejected layouts come first, then mono and finally stereo, so the instance ends on its
    // default layout.
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.description);
        juce::AudioProcessor::BusesLayout requested;
        requested.inputBuses.add(layout.input);
        requested.outputBuses.add(layout.output);

        // The plug-in's answer to the query and the host's attempt to set the layout must both
        // agree with each case.
        EXPECT_EQ(plugin->checkBusesLayoutSupported(requested), layout.accepted);
        EXPECT_EQ(plugin->setBusesLayout(requested), layout.accepted);
        if (layout.accepted)
        {
            // Only an accepted layout is read back, and it must be exactly the one requested.
            EXPECT_EQ(plugin->getBusesLayout(), requested);
        }
    }
}

TEST_F(HostedSorvia, RestoresItsStateIntoAFreshInstance)
{
    // Values on each parameter's grid, all away from the defaults.
    const struct
    {
        const char* name;
        float value;
    } changes[] = {{"Power", 0.0f}, {"Mode", 0.0f}, {"Rate", 1.0f},    {"Depth", 0.25f},
                   {"Mix", 0.75f},  {"Tone", 0.5f}, {"Width", 0.125f}, {"Voice", 0.875f}};
    // Each change goes through a begin, set, end gesture, as a host's automation would.
    for (const auto& change : changes)
        automate(*plugin, change.name, change.value);

    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    // An empty state would make the restore meaningless, so the test stops there.
    ASSERT_GT(state.getSize(), 0u);

    // A second, independent instance from the bundle, still at its defaults before the state is
    // loaded.
    auto restored = HostEnvironment::loadSorvia(sampleRate, blockSize);
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.name);
        auto* original = findParameter(*plugin, change.name);
        auto* copy = findParameter(*restored, change.name);
        ASSERT_TRUE(original != nullptr && copy != nullptr);
        // Exact float comparison is meaningful because each value lies on its parameter's grid.
        EXPECT_FLOAT_EQ(copy->getValue(), change.value);
        // The text is compared with the original's rather than a literal, so the value-to-text
        // display must also survive the round trip.
        EXPECT_EQ(copy->getCurrentValueAsText(), original->getCurrentValueAsText());
    }
}
} // namespace
