// Sorvia's editor as a DAW shows it: opened through JUCE's VST3 hosting in a real window, with
// parameters moved by host automation. The editor lives in the plug-in's own module, so the only
// thing to judge it by is what it puts on screen.

#include "HostEnvironment.h"
#include "WindowGrab.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Long enough for the plug-in's asynchronous parameter updates and repaints to land.
constexpr int settleMilliseconds = 100;
// A visible change of state repaints far more than this share of the window.
constexpr double changedShare = 0.02;

std::unique_ptr<juce::AudioPluginInstance> loadSorvia()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile(descriptions, HostEnvironment::bundle().getFullPathName());
    if (descriptions.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << HostEnvironment::bundle().getFullPathName();
        return {};
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::String error;
    auto instance = formats.createPluginInstance(*descriptions[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "loading failed: " << error;
    return instance;
}

void automate(juce::AudioProcessor& plugin, const juce::String& name, float normalisedValue)
{
    for (auto* parameter : plugin.getParameters())
    {
        if (parameter->getName(64) == name)
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(normalisedValue);
            parameter->endChangeGesture();
            return;
        }
    }
    ADD_FAILURE() << "no parameter named " << name;
}

// Runs the host's message loop, which also carries the plug-in's timers and X events.
void pumpMessages(int milliseconds = settleMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < deadline)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

int countDifferentPixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            different += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return different;
}

bool hasMoreThanOneColour(const juce::Image& image)
{
    const auto first = image.getPixelAt(0, 0);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != first)
                return true;
    return false;
}

class HostedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(plugin, nullptr);
        plugin->prepareToPlay(sampleRate, blockSize);
        editor.reset(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->setTopLeftPosition(0, 0);
        editor->addToDesktop(0);
        editor->setVisible(true);
        pumpMessages();
    }

    void TearDown() override
    {
        editor = nullptr;
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    // What the window shows now, embedded plug-in view included.
    juce::Image screenshot()
    {
        pumpMessages();
        auto* peer = editor->getPeer();
        return peer == nullptr ? juce::Image() : WindowGrab::grab(peer->getNativeHandle(), editor->getLocalBounds());
    }

    int enoughChangedPixels() const
    {
        return static_cast<int>(changedShare * editor->getWidth() * editor->getHeight());
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin = loadSorvia();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F(HostedEditor, OpensOnScreenAtThreeToTwo)
{
    constexpr double aspect = 1.5;
    constexpr double aspectTolerance = 0.01;

    EXPECT_TRUE(editor->isShowing());
    ASSERT_GT(editor->getWidth(), 0);
    ASSERT_GT(editor->getHeight(), 0);
    EXPECT_NEAR(static_cast<double>(editor->getWidth()) / editor->getHeight(), aspect, aspectTolerance)
        << editor->getWidth() << "x" << editor->getHeight();

    const auto shown = screenshot();
    ASSERT_TRUE(shown.isValid());
    EXPECT_TRUE(hasMoreThanOneColour(shown)) << "the editor drew nothing";
}

TEST_F(HostedEditor, RedrawsWhenTheHostAutomatesPowerAndMode)
{
    const auto powered = screenshot();
    ASSERT_TRUE(powered.isValid());
    // Anything that moves on its own must not pass for a reaction to automation.
    const auto idleChange = countDifferentPixels(powered, screenshot());

    const auto snapA = editor->createComponentSnapshot(editor->getLocalBounds());
    automate(*plugin, "Power", 0.0f);
    const auto poweredOff = screenshot();
    const auto snapB = editor->createComponentSnapshot(editor->getLocalBounds());
    std::cerr << "TEMP snapshot diff " << countDifferentPixels(snapA, snapB) << " multi " << hasMoreThanOneColour(snapA) << " idle " << idleChange << "\n";
    EXPECT_GT(countDifferentPixels(powered, poweredOff), idleChange + enoughChangedPixels())
        << "the panel did not follow power switched off by the host";

    automate(*plugin, "Mode", 0.0f);
    const auto classic = screenshot();
    EXPECT_GT(countDifferentPixels(poweredOff, classic), idleChange + enoughChangedPixels())
        << "the panel did not follow the host switching to Classic";

    automate(*plugin, "Mode", 1.0f);
    const auto modern = screenshot();
    EXPECT_GT(countDifferentPixels(classic, modern), idleChange + enoughChangedPixels())
        << "the panel did not follow the host switching back to Modern";
}

// SORVIA_SNAPSHOT=<file.png> keeps a picture of the full-size editor for people to look at.
TEST_F(HostedEditor, WritesAFullSizeSnapshotWhenAsked)
{
    const auto path = juce::SystemStats::getEnvironmentVariable("SORVIA_SNAPSHOT", {});
    if (path.isEmpty())
        GTEST_SKIP() << "SORVIA_SNAPSHOT is not set";

    constexpr int fullWidth = 1200;
    constexpr int fullHeight = 800;
    editor->setSize(fullWidth, fullHeight);
    const auto shown = screenshot();
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(shown.getWidth(), fullWidth);
    EXPECT_EQ(shown.getHeight(), fullHeight);

    const juce::File file(path);
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk()) << path;
    juce::PNGImageFormat png;
    ASSERT_TRUE(png.writeImageToStream(shown, stream));
}
} // namespace
