// Sorvia's editor as a DAW shows it: opened through JUCE's VST3 hosting in a real window, with
// parameters moved by host automation. The editor lives in the plug-in's own module, so the only
// thing to judge it by is what it puts on screen.

#include "HostedSorvia.h"
#include "WindowGrab.h"
#include "support/GestureRecorder.h"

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
// A freshly opened editor fills in labels on its first timer ticks; wait for the slowest of them.
constexpr int openingMilliseconds = 500;
// A visible change of state, such as a button lighting up, repaints more than this share of the window.
constexpr double changedShare = 0.005;

// Runs the host's message loop, which also carries the plug-in's timers and X events.
void pumpMessages(int milliseconds = settleMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < deadline)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// Pixels that differ between two pictures of the same window, outside an area that is left out.
int countDifferentPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> ignored = {})
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (!ignored.contains(x, y) && a.getPixelAt(x, y) != b.getPixelAt(x, y))
                ++different;
    return different;
}

// The smallest rectangle holding the rows in which something moved between the two pictures.
// Partial repaints can leave an odd anti-aliased pixel different elsewhere; those rows are not motion.
juce::Rectangle<int> areaThatMoved(const juce::Image& a, const juce::Image& b)
{
    constexpr int strayPixelsPerRow = 4;
    juce::Rectangle<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
            {
                first = first < 0 ? x : first;
                last = x;
                ++count;
            }
        }
        if (count > strayPixelsPerRow)
        {
            const juce::Rectangle<int> row(first, y, last - first + 1, 1);
            area = area.isEmpty() ? row : area.getUnion(row);
        }
    }
    return area;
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

// The sum of squared steps between neighbouring pixels: an edge drawn at twice the size is twice as
// long and just as steep, so a sharp picture at 2x sums to about twice the 1x figure; a 1x picture
// stretched to 2x halves each step, and its edges add up to about the 1x figure only.
double edgeEnergy(const juce::Image& image)
{
    const auto squaredStep = [](juce::Colour a, juce::Colour b)
    {
        const auto d = [](int p, int q) { return (double)((p - q) * (p - q)); };
        return d(a.getRed(), b.getRed()) + d(a.getGreen(), b.getGreen()) + d(a.getBlue(), b.getBlue());
    };
    double energy = 0.0;
    for (int y = 0; y + 1 < image.getHeight(); ++y)
        for (int x = 0; x + 1 < image.getWidth(); ++x)
        {
            const auto here = image.getPixelAt(x, y);
            energy +=
                squaredStep(here, image.getPixelAt(x + 1, y)) + squaredStep(here, image.getPixelAt(x, y + 1));
        }
    return energy;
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
        pumpMessages(openingMilliseconds);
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
        return peer == nullptr ? juce::Image()
                               : WindowGrab::grab(peer->getNativeHandle(), editor->getLocalBounds());
    }

    int enoughChangedPixels() const
    {
        return static_cast<int>(changedShare * editor->getWidth() * editor->getHeight());
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin = HostEnvironment::loadSorvia(sampleRate, blockSize);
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

TEST_F(HostedEditor, RedrawsWhenTheHostAutomatesModeAndPower)
{
    // The spectrum display animates on its own while powered: judge only the rest of the window.
    const auto powered = screenshot();
    ASSERT_TRUE(powered.isValid());
    auto animated = areaThatMoved(powered, screenshot());
    animated = animated.getUnion(areaThatMoved(powered, screenshot()));
    ASSERT_LT(animated.getWidth() * animated.getHeight(), editor->getWidth() * editor->getHeight() / 2)
        << "most of the window changes on its own";

    automate(*plugin, "Mode", 0.0f);
    const auto classic = screenshot();
    EXPECT_GT(countDifferentPixels(powered, classic, animated), enoughChangedPixels())
        << "the panel did not follow the host switching to Classic";

    automate(*plugin, "Power", 0.0f);
    const auto poweredOff = screenshot();
    EXPECT_GT(countDifferentPixels(classic, poweredOff, animated), enoughChangedPixels())
        << "the panel did not follow power switched off by the host";

    automate(*plugin, "Power", 1.0f);
    automate(*plugin, "Mode", 1.0f);
    // The animation may spill a few pixels past the area seen moving; a state change is far more.
    EXPECT_LT(countDifferentPixels(powered, screenshot(), animated), enoughChangedPixels())
        << "the panel did not return to its first look";
}

// A click on the editor's power or mode button reaches the host inside a gesture, as a knob's turn
// does, so a DAW recording automation in touch, latch or write mode records it.
TEST_F(HostedEditor, ClicksOnPowerAndModeReachTheHostInsideGestures)
{
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    // The buttons' centres, in proportion to a 1200 x 800 window whose menu bar takes 72 pixels.
    const auto at = [this](float x, float y)
    {
        return juce::Point<int>((int)(x / 1200.0f * (float)editor->getWidth()),
                                (int)(y / 800.0f * (float)editor->getHeight()));
    };
    const struct
    {
        const char* button;
        juce::Point<int> centre;
        const char* parameter;
    } clicks[] = {{"CLASSIC", at(1038.0f, 72.0f + 520.0f), "Mode"},
                  {"power", at(1089.0f, 72.0f + 138.0f), "Power"}};

    for (const auto& click : clicks)
    {
        SCOPED_TRACE(click.button);
        auto* parameter = findParameter(*plugin, click.parameter);
        ASSERT_NE(parameter, nullptr);
        const auto before = parameter->getValue();
        GestureRecorder host(*plugin);
        WindowGrab::click(peer->getNativeHandle(), click.centre);
        pumpMessages();

        EXPECT_NE(parameter->getValue(), before) << "the click did not reach the button";
        EXPECT_GT(host.gestures, 0);
        EXPECT_EQ(host.changesOutsideAGesture, 0);
        EXPECT_TRUE(host.open.empty()) << "every gesture ends";
    }
}

// A host that scales its windows (VST3 content scale, as hosts set it on high-density screens) gets
// an editor as sharp as at 1x, the parts cached as a picture included.
TEST_F(HostedEditor, IsSharpWhenTheHostScalesIt)
{
    constexpr int width = 600, height = 400;
    constexpr float scale = 2.0f;
    // Measured on this editor: 2.2 with every part drawn at the window's scale, 1.9 with the cached
    // background stretched from 1x.
    constexpr double sharpRatio = 2.05;

    automate(*plugin, "Power", 0.0f); // the display stands still
    editor->setSize(width, height);
    const auto unscaled = screenshot();
    editor->setScaleFactor(scale);
    pumpMessages(openingMilliseconds);
    const auto scaled = screenshot();
    ASSERT_EQ(unscaled.getWidth(), width);
    ASSERT_EQ(scaled.getWidth(), (int)(scale * width)) << "the host's scale did not reach the editor";

    EXPECT_GT(edgeEnergy(scaled) / edgeEnergy(unscaled), sharpRatio);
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
