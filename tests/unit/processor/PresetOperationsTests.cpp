/*
 * Tests the processor's preset operations: the factory list, loading factory and user presets, and
 * saving, renaming and deleting user presets. It also checks the current-preset record of name,
 * user flag and modified mark that each operation updates. Current bundles that record so one
 * comparison checks all three, and values reads the eight raw parameter values in layout order.
 * Failed operations must leave both values and record untouched. Changes the processor makes on
 * its own must reach the host inside begun and ended gestures.
 */
#include "presets/FactoryPresets.h"
#include "support/GestureRecorder.h"
#include "support/ProcessorDriver.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

#include <functional>

using Transition = ChorusEngine::Transition;

namespace
{
struct Current
{
    juce::String name;
    bool isUser, modified;
    bool operator==(const Current& o) const
    {
        return name == o.name && isUser == o.isUser && modified == o.modified;
    }
};

Current current(const SorviaAudioProcessor& p)
{
    return {p.getCurrentPresetName(), p.isCurrentPresetUser(), p.isCurrentPresetModified()};
}

// Lets GoogleTest print a Current when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Current& c)
{
    return os << "(" << c.name << ", " << c.isUser << ", " << c.modified << ")";
}

std::vector<float> values(const SorviaAudioProcessor& p)
{
    std::vector<float> v;
    // This order matches the layout and is also the index order of each factory preset's values.
    for (auto* id : {"power", "mode", "rate", "depth", "mix", "tone", "width", "voice"})
        v.push_back(p.parameters.getRawParameterValue(id)->load());
    return v;
}
} // namespace

class PresetOperations : public ::testing::Test
{
protected:
    TempAppData appData;
    ProcessorDriver driver;
    // Declared after driver, so the reference binds to a processor that is already constructed.
    SorviaAudioProcessor& processor = driver.processor;
};

TEST_F(PresetOperations, FactoryTableInMenuOrder)
{
    EXPECT_EQ(processor.getFactoryPresetNames(),
              juce::StringArray({"Subtle Width", "Classic Clean", "Wide Chorus", "Liquid Motion", "80s Shine",
                                 "Dream Wash", "Vocal Spread", "Dual Voice", "Modern Glass", "Slow Bloom"}));
    // Before any load, the record names "Presets", is not a user preset and is unmodified.
    EXPECT_EQ(current(processor), (Current{"Presets", false, false}));
}

TEST_F(PresetOperations, EveryFactoryPresetAppliesItsValuesAndSwitchesOn)
{
    for (const auto& preset : FactoryPresets::all())
    {
        // Switching power off first shows that each load turns it back on.
        processor.setParameterValue("power", 0.0f);
        processor.loadFactoryPreset(preset.name);
        const auto v = values(processor);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(v[i], preset.values[i], 1e-4f) << preset.name << " #" << i;
        EXPECT_EQ(current(processor), (Current{preset.name, false, false}));
    }
}

TEST_F(PresetOperations, FactoryNamesMatchExactly)
{
    processor.setParameterValue("mix", 99.0f);
    // Factory lookup is case sensitive. The lowercase name matches nothing, so mix keeps 99 and
    // the earlier change stays marked.
    processor.loadFactoryPreset("classic clean");
    EXPECT_FLOAT_EQ(driver.raw("mix"), 99.0f);
    EXPECT_EQ(current(processor), (Current{"Presets", false, true}));
}

TEST_F(PresetOperations, ApplyingAPresetPostsOneTransitionAndLeavesNoModifiedMark)
{
    driver.render(4096);
    processor.setParameterValue("mix", 80.0f);
    EXPECT_TRUE(processor.isCurrentPresetModified());
    processor.loadFactoryPreset("Classic Clean"); // mode changes, power stays on
    EXPECT_FALSE(processor.isCurrentPresetModified());

    // One dip: fade out, reset into CLASSIC, fade in, then steady.
    int fadeOuts = 0;
    auto previousState = Transition::idle;
    // One-sample renders count each entry into fadingOut. A single dip means all of the preset's
    // changes share one fade.
    driver.render(8192, 2, 1,
                  [&](int)
                  {
                      const auto state = processor.getEngineSnapshot().transition;
                      fadeOuts += state == Transition::fadingOut && previousState != Transition::fadingOut;
                      previousState = state;
                  });
    EXPECT_EQ(fadeOuts, 1);
    EXPECT_EQ(processor.getEngineSnapshot().activeVoicing, VoicingMode::classic);
}

TEST_F(PresetOperations, UserPresetLifecycle)
{
    processor.setParameterValue("depth", 12.0f);
    ASSERT_TRUE(processor.saveUserPreset("Mine"));
    EXPECT_EQ(current(processor), (Current{"Mine", true, false}));

    processor.setParameterValue("depth", 77.0f);
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Mine *");
    // Loading the user preset restores depth 12 and clears the mark.
    ASSERT_TRUE(processor.loadUserPreset("Mine"));
    EXPECT_FLOAT_EQ(driver.raw("depth"), 12.0f);
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Mine");

    // 0.9 is normalised, so voice becomes 90. A host change marks the preset modified just as the
    // processor's own setter does.
    processor.parameters.getParameter("voice")->setValueNotifyingHost(0.9f); // host automation
    EXPECT_TRUE(processor.isCurrentPresetModified());

    ASSERT_TRUE(processor.renameUserPreset("Mine", "Yours"));
    EXPECT_EQ(current(processor), (Current{"Yours", true, false}))
        << "renaming the current preset clears the mark";

    ASSERT_TRUE(processor.saveUserPreset("Other"));
    // Sets the record to "yours", user, modified, so the next check can show whether renaming a
    // different preset disturbs it.
    processor.setCurrentPreset("yours", true, true); // letter case is ignored when matching
    ASSERT_TRUE(processor.renameUserPreset("Other", "Third"));
    EXPECT_EQ(current(processor), (Current{"yours", true, true}))
        << "another preset's rename changes nothing";

    const auto before = values(processor);
    // Deleting by the differently cased name still finds "yours" and resets the record to its
    // fresh state.
    ASSERT_TRUE(processor.deleteUserPreset("Yours"));
    EXPECT_EQ(current(processor), (Current{"Presets", false, false}));
    EXPECT_EQ(values(processor), before) << "deleting keeps the parameter values";
}

TEST_F(PresetOperations, FailuresChangeNothing)
{
    // An unclosed root element, so the file exists but cannot be parsed.
    appData.presetsFolder().getChildFile("Broken.xml").replaceWithText("<PARAMETERS");
    processor.loadFactoryPreset("Dream Wash");
    const auto before = values(processor);
    for (auto* name : {"Broken", "Missing"})
        EXPECT_FALSE(processor.loadUserPreset(name)) << name;
    EXPECT_FALSE(processor.renameUserPreset("Missing", "X"));
    EXPECT_FALSE(processor.deleteUserPreset("Missing"));
    EXPECT_EQ(values(processor), before);
    EXPECT_EQ(current(processor), (Current{"Dream Wash", false, false}));
}

TEST_F(PresetOperations, DeletingAUserPresetNamedLikeTheCurrentFactoryPresetKeepsIt)
{
    ASSERT_TRUE(processor.saveUserPreset("Dream Wash"));
    processor.loadFactoryPreset("Dream Wash");
    // The current record is the factory Dream Wash, not the user file, so deleting the user preset
    // of the same name keeps it.
    ASSERT_TRUE(processor.deleteUserPreset("Dream Wash"));
    EXPECT_EQ(current(processor), (Current{"Dream Wash", false, false}));
}

// The current preset is the preset as the menu lists it, so rename and delete find it.
TEST_F(PresetOperations, ASavedPresetBecomesCurrentUnderItsListedName)
{
    ASSERT_TRUE(processor.saveUserPreset("Warm/Chorus?"));
    // The slash and question mark are dropped, and the file on disk uses the same stripped name.
    EXPECT_EQ(processor.getCurrentPresetName(), "WarmChorus");
    EXPECT_TRUE(appData.presetsFolder().getChildFile("WarmChorus.xml").existsAsFile());
}

TEST_F(PresetOperations, ModeValuesRoundToTheNearestVoicing)
{
    driver.render(4096);
    int resets = processor.getEngineSnapshot().voiceResets;
    // 0.4 rounds to mode 0 and 0.6 to mode 1. Each differs from the mode before it, so each posts
    // a reset.
    for (const auto& [value, mode] : {std::pair{0.4f, 0}, std::pair{0.6f, 1}})
    {
        processor.setParameterValue("mode", value);
        EXPECT_EQ(processor.getMode(), mode);
        // 352 one-sample renders carry the fade-out to its dry moment, where the reset is counted.
        driver.render(352, 2, 1);
        EXPECT_EQ(processor.getEngineSnapshot().voiceResets, resets + 1) << "voice reset requested";
        resets = processor.getEngineSnapshot().voiceResets;
        // A long render lets the fade-in finish before the next change.
        driver.render(4096);
    }
    processor.setParameterValue("nothing", 1.0f); // unknown IDs are ignored
}

// A host recording automation in touch, latch or write mode hears our own changes as it hears a
// knob's: every value inside a begun and ended gesture.
TEST_F(PresetOperations, OwnChangesReachTheHostInsideGestures)
{
    ASSERT_TRUE(processor.saveUserPreset("Saved"));
    // Each operation sets parameter values from inside the processor: power, mode, or all of a
    // preset's values.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"power button", [&] { processor.setParameterValue("power", 0.0f); }},
        {"mode button", [&] { processor.setParameterValue("mode", 0.0f); }},
        {"factory preset", [&] { processor.loadFactoryPreset("Dream Wash"); }},
        {"user preset", [&] { ASSERT_TRUE(processor.loadUserPreset("Saved")); }},
    };
    for (const auto& [name, operation] : operations)
    {
        // A fresh recorder per operation, so the counts and open gestures come from that operation
        // alone.
        GestureRecorder host(processor);
        operation();
        EXPECT_GT(host.changes, 0) << name;
        EXPECT_EQ(host.changesOutsideAGesture, 0) << name;
        EXPECT_TRUE(host.open.empty()) << name << ": every gesture ends";
    }
}
