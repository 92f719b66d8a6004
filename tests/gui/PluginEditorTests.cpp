/*
 * Tests the plugin editor's initial size from the primary display's work area, its resize limits,
 * the split between menu bar and panel, the graphics-mode preference and drawing at any size. Each
 * fixture test gets its own temporary app data folder, a processor and an editor created on demand
 * by openEditor. The preference lives in preferences.xml under that folder, which the tests read
 * and write directly. panel() and menuBar() find the editor's children by type, so they need
 * openEditor first and must not outlive editor.reset().
 */
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// Returns the first child whose dynamic type matches, so a type with two such children yields the
// earlier one. The throw reaches gtest as a failed test rather than a crash.
template <typename ComponentType> ComponentType& childOf(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*>(child))
            return *typed;
    throw std::runtime_error("missing child component");
}

juce::String storedGraphicsMode(const TempAppData& appData)
{
    const auto xml = juce::XmlDocument::parse(appData.versionFolder().getChildFile("preferences.xml"));
    // The two placeholder strings keep a missing attribute and an unreadable or absent file apart
    // from a real "auto".
    return xml != nullptr ? xml->getStringAttribute("graphicsMode", "<none>") : juce::String("<no file>");
}

void storeGraphicsMode(const TempAppData& appData, const juce::String& mode)
{
    juce::XmlElement preferences("Preferences");
    preferences.setAttribute("graphicsMode", mode);
    const auto file = appData.versionFolder().getChildFile("preferences.xml");
    // A failed ASSERT here ends only this helper, not the calling test, whose later checks then
    // report the real mismatch.
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(preferences.writeTo(file));
}

class PluginEditorTest : public ::testing::Test
{
protected:
    SorviaAudioProcessorEditor& openEditor()
    {
        editor = std::make_unique<SorviaAudioProcessorEditor>(processor);
        return *editor;
    }

    SorviaGUI& panel() { return childOf<SorviaGUI>(*editor); }
    MenuBar& menuBar() { return childOf<MenuBar>(*editor); }

    TempAppData appData;
    SorviaAudioProcessor processor;
    std::unique_ptr<SorviaAudioProcessorEditor> editor;
};
} // namespace

//== Size ==========================================================================================

TEST(EditorInitialSize, TakesSevenTenthsOfThePrimaryDisplaysWorkArea)
{
    struct Case
    {
        std::optional<int> workAreaHeight;
        int width, height;
    };
    // Height is 0.7 of the work area, truncated, and width is 1.5 times that. For example, 1032
    // gives 722.4, so 722 by 1083. The 429 and 428 rows bracket the point where the result drops
    // below 300 and the fixed fallback is used instead.
    const Case cases[] = {
        {1040, 1092, 728},
        {1032, 1083, 722},
        {1400, 1470, 980}, // opens beyond the resize maximum
        {429, 450, 300},   // 300.3: just above the least useful height
        {428, 1800, 1200}, // 299.6: too small, the fallback size
        {std::nullopt, 1800, 1200},
    };
    for (const auto& c : cases)
    {
        const auto size = SorviaAudioProcessorEditor::computeInitialSize(c.workAreaHeight);
        EXPECT_EQ((int)size.width, c.width) << c.workAreaHeight.value_or(-1);
        EXPECT_EQ((int)size.height, c.height) << c.workAreaHeight.value_or(-1);
    }
}

TEST_F(PluginEditorTest, OpensAtTheSizeDerivedFromThePrimaryDisplay)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto expected = SorviaAudioProcessorEditor::computeInitialSize(
        display != nullptr ? std::optional<int>(display->userArea.getHeight()) : std::nullopt);

    auto& e = openEditor();
    EXPECT_EQ(e.getWidth(), (int)expected.width);
    EXPECT_EQ(e.getHeight(), (int)expected.height);
}

TEST_F(PluginEditorTest, HostMayResizeWithinLimitsAtAFixedAspectRatio)
{
    auto& e = openEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_TRUE(e.isResizable());
    // Minimum and maximum both keep the 1.5 ratio: 400 by 266 and 1200 by 800.
    EXPECT_EQ(constrainer->getMinimumWidth(), 400);
    EXPECT_EQ(constrainer->getMinimumHeight(), 266);
    EXPECT_EQ(constrainer->getMaximumWidth(), 1200);
    EXPECT_EQ(constrainer->getMaximumHeight(), 800);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1.5);

    // A 3000 by 3000 request is clamped to the maximum on both axes.
    e.setBoundsConstrained({0, 0, 3000, 3000});
    EXPECT_EQ(e.getBounds().getWidth(), 1200);
    EXPECT_EQ(e.getBounds().getHeight(), 800);
}

TEST_F(PluginEditorTest, SplitsItsHeightBetweenMenuBarAndPanel)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> menuBar, panel;
    };
    // The expected rows match 9% and 91% of the height, each truncated. For 266, that is 23.94
    // giving 23 and 242.06 giving 242.
    const Case cases[] = {
        // Both heights truncate: the bottom row (y = 727) stays uncovered.
        {1092, 728, {0, 0, 1092, 65}, {0, 65, 1092, 662}},
        {1200, 800, {0, 0, 1200, 72}, {0, 72, 1200, 728}},
        {400, 266, {0, 0, 400, 23}, {0, 23, 400, 242}},
    };
    auto& e = openEditor();
    for (const auto& c : cases)
    {
        e.setSize(c.width, c.height);
        EXPECT_EQ(menuBar().getBounds(), c.menuBar) << c.height;
        EXPECT_EQ(panel().getBounds(), c.panel) << c.height;
    }
}

TEST_F(PluginEditorTest, MenuBarSitsAboveThePanel)
{
    auto& e = openEditor();
    // A higher child index is painted later, so the menu bar is drawn over the panel where they
    // meet.
    EXPECT_GT(e.getIndexOfChildComponent(&menuBar()), e.getIndexOfChildComponent(&panel()));
}

//== Graphics-mode preference ======================================================================

TEST_F(PluginEditorTest, AppliesTheStoredGraphicsModeAndWritesItBack)
{
    struct Case
    {
        const char* stored; // nullptr: no preferences file
        int mode;
        const char* written;
    };
    // Names are matched case-sensitively, so "MEDIUM" and "ultra" fall back to 0 and are rewritten
    // as "auto". Opening the editor with no file writes "auto" too.
    const Case cases[] = {
        {nullptr, 0, "auto"}, {"auto", 0, "auto"},   {"low", 1, "low"},    {"medium", 2, "medium"},
        {"high", 3, "high"},  {"MEDIUM", 0, "auto"}, {"ultra", 0, "auto"},
    };
    for (const auto& c : cases)
    {
        // Deleting the file first stops the previous case's write-back from becoming this case's
        // stored value.
        appData.versionFolder().getChildFile("preferences.xml").deleteFile();
        if (c.stored != nullptr)
            storeGraphicsMode(appData, c.stored);

        openEditor();
        EXPECT_EQ(panel().getGraphicsMode(), c.mode) << (c.stored ? c.stored : "no file");
        EXPECT_EQ(menuBar().getResolutionMode(), c.mode) << (c.stored ? c.stored : "no file");
        EXPECT_EQ(storedGraphicsMode(appData), c.written) << (c.stored ? c.stored : "no file");
        // Destroying the editor makes the next case's preferences read at construction time again.
        editor.reset();
    }
}

TEST_F(PluginEditorTest, ResolutionChosenInTheMenuIsStoredAndHandedToThePanel)
{
    openEditor();
    struct Case
    {
        int menuOffset;
        int mode;
        const char* written;
    };
    // The offset equals the mode number in each case. The order starts away from auto so that
    // every step changes the mode.
    for (const auto& c : {Case{3, 3, "high"}, Case{1, 1, "low"}, Case{2, 2, "medium"}, Case{0, 0, "auto"}})
    {
        menuBar().handleSettingsMenuResult(MenuBar::resolutionFirstId + c.menuOffset);
        EXPECT_EQ(panel().getGraphicsMode(), c.mode) << c.written;
        EXPECT_EQ(storedGraphicsMode(appData), c.written);
    }
}

TEST_F(PluginEditorTest, UnknownResolutionFallsBackToAuto)
{
    auto& e = openEditor();
    // Starting from High makes the fallback to 0 a visible change rather than the default left in
    // place.
    e.applyGraphicsMode(MenuBar::High);
    e.applyGraphicsMode(static_cast<MenuBar::ResolutionMode>(7));
    EXPECT_EQ(panel().getGraphicsMode(), 0);
    EXPECT_EQ(storedGraphicsMode(appData), "auto");
}

TEST(EditorGraphicsModeNames, MapBothWays)
{
    const juce::StringArray names{"auto", "low", "medium", "high"};
    for (int mode = 0; mode < names.size(); ++mode)
    {
        EXPECT_EQ(SorviaAudioProcessorEditor::graphicsModeName(mode), names[mode]);
        EXPECT_EQ(SorviaAudioProcessorEditor::graphicsModeNumber(names[mode]), mode);
    }
    EXPECT_EQ(SorviaAudioProcessorEditor::graphicsModeName(-1), "auto");
    EXPECT_EQ(SorviaAudioProcessorEditor::graphicsModeName(4), "auto");
    // Capitalised or empty names map to 0, the same as unknown ones.
    EXPECT_EQ(SorviaAudioProcessorEditor::graphicsModeNumber("High"), 0);
    EXPECT_EQ(SorviaAudioProcessorEditor::graphicsModeNumber(""), 0);
}

//== Drawing =======================================================================================

namespace
{
// Noise through the processor, so the display has spectrum levels to show.
void playNoise(SorviaAudioProcessor& processor)
{
    // 40 blocks of 512 samples is about 0.43 s of audio. The fixed seed gives the same noise each
    // run.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512, blocks = 40;
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(42);
    for (int block = 0; block < blocks; ++block)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(channel, i, random.nextFloat() * 0.5f - 0.25f);
        processor.processBlock(buffer, midi);
    }
}
} // namespace

TEST_F(PluginEditorTest, DrawsAtAnySizeWithoutFailing)
{
    auto& e = openEditor();
    // The last two sizes are below the constrainer's minimum. setSize does not apply the
    // constrainer, so they are drawn as given.
    const juce::Point<int> sizes[] = {{1200, 800}, {1092, 728}, {400, 266}, {40, 30}, {2, 2}};
    for (auto size : sizes)
    {
        e.setSize(size.x, size.y);
        const auto image = e.createComponentSnapshot(e.getLocalBounds());
        EXPECT_EQ(image.getBounds(), e.getLocalBounds()) << size.toString();
    }
}

// SORVIA_SNAPSHOT=/path/editor.png writes the whole editor at 1200 x 800, to look at by eye.
TEST_F(PluginEditorTest, WritesASnapshotWhenAsked)
{
    // A relative path is resolved against the working directory, and an absolute one is used as it
    // stands.
    const char* target = std::getenv("SORVIA_SNAPSHOT");
    if (target == nullptr || *target == '\0')
        GTEST_SKIP() << "SORVIA_SNAPSHOT not set";

    // Audio is played before the editor opens so the display has levels to show in the single
    // snapshot.
    playNoise(processor);
    auto& e = openEditor();
    e.setSize(1200, 800);
    const auto image = e.createComponentSnapshot(e.getLocalBounds());

    juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(target));
    // juce::FileOutputStream writes from the end of an existing file, so the old file is removed
    // first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}
