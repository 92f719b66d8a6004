// The editor's look, pixel for pixel, against pictures kept in tests/gui/references: any change
// to how the panel draws (caching, partial repaints) must leave what the user sees as it was.
// SORVIA_WRITE_REFERENCES=1 rewrites the pictures from the current drawing code instead.

#include "editor/PluginEditor.h"
#include "gui/SorviaGUI.h"
#include "processor/PluginProcessor.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A moment of the display's animation at which the ribbon is well off its centre line.
constexpr double pinnedSeconds = 1234.5;
constexpr double laterSeconds = pinnedSeconds + 0.5;

// The ribbon is clipped by a rectangle where it cannot reach the display's rounded corners; the
// rounded clip it replaces shaded the display's last column a level or two differently. Each
// channel may differ by this much; everything else matches exactly.
constexpr int channelTolerance = 2;

struct Size
{
    int width, height;
};
constexpr Size sizes[] = {{400, 266}, {1092, 728}, {1200, 800}};

juce::File referenceFolder()
{
    return juce::File(SORVIA_GUI_REFERENCE_DIR);
}

juce::String referenceName(Size size, bool powered)
{
    return "editor-" + juce::String(size.width) + "x" + juce::String(size.height) +
           (powered ? "-powered.png" : "-unpowered.png");
}

// A few hundred blocks of a chord, so the display shows a spectrum with peaks and valleys.
void playSomeAudio(SorviaAudioProcessor& processor)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512, blocks = 200;
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (double)(block * blockSize + i) / sampleRate;
                const double value =
                    0.3 * std::sin(juce::MathConstants<double>::twoPi * 220.0 * t) +
                    0.2 * std::sin(juce::MathConstants<double>::twoPi * 1760.0 * t + channel) +
                    0.1 * std::sin(juce::MathConstants<double>::twoPi * 7040.0 * t);
                buffer.setSample(channel, i, (float)value);
            }
        processor.processBlock(buffer, midi);
    }
}

template <typename ComponentType> ComponentType& childOf(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*>(child))
            return *typed;
    throw std::runtime_error("missing child component");
}

struct Difference
{
    int pixels = 0, largestChannelStep = 0;
    juce::Rectangle<int> area;
};

Difference compare(const juce::Image& a, const juce::Image& b, int tolerance = channelTolerance)
{
    Difference difference;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const int step =
                juce::jmax(std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                           std::abs(p.getBlue() - q.getBlue()), std::abs(p.getAlpha() - q.getAlpha()));
            difference.largestChannelStep = juce::jmax(difference.largestChannelStep, step);
            if (step > tolerance)
            {
                ++difference.pixels;
                difference.area = difference.area.getUnion({x, y, 1, 1});
            }
        }
    return difference;
}

class EditorPixels : public ::testing::TestWithParam<Size>
{
protected:
    void SetUp() override
    {
        // The output is analysed while a display is open: the editor comes first.
        editor = std::make_unique<SorviaAudioProcessorEditor>(processor);
        playSomeAudio(processor);
        editor->setSize(GetParam().width, GetParam().height);
    }

    SorviaGUI& panel() { return childOf<SorviaGUI>(*editor); }

    void setPower(bool on)
    {
        processor.setParameterValue("power", on ? 1.0f : 0.0f);
        panel().timerCallback(); // the poll brings the panel's look up to the parameter
    }

    // The whole window as the editor paints it into a cleared image, as the window system does.
    juce::Image render(double seconds)
    {
        panel().pinAnimationTime(seconds);
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    }

    void expectMatchesReference(const juce::Image& image, bool powered)
    {
        const auto file = referenceFolder().getChildFile(referenceName(GetParam(), powered));
        if (juce::SystemStats::getEnvironmentVariable("SORVIA_WRITE_REFERENCES", {}).isNotEmpty())
        {
            file.deleteFile();
            juce::FileOutputStream stream(file);
            ASSERT_TRUE(stream.openedOk()) << file.getFullPathName();
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
            return;
        }

        const auto reference = juce::ImageFileFormat::loadFrom(file);
        ASSERT_TRUE(reference.isValid()) << "missing " << file.getFullPathName();
        ASSERT_EQ(reference.getBounds(), image.getBounds());
        const auto difference = compare(reference, image);
        EXPECT_EQ(difference.pixels, 0)
            << file.getFileName() << ": largest step " << difference.largestChannelStep << " within "
            << difference.area.toString();
    }

    TempAppData appData;
    SorviaAudioProcessor processor;
    std::unique_ptr<SorviaAudioProcessorEditor> editor;
};

TEST_P(EditorPixels, PoweredLooksAsBefore)
{
    setPower(true);
    expectMatchesReference(render(pinnedSeconds), true);
}

TEST_P(EditorPixels, UnpoweredLooksAsBeforeAtAnyMoment)
{
    setPower(false);
    const auto image = render(pinnedSeconds);
    expectMatchesReference(image, false);
    EXPECT_EQ(compare(image, render(laterSeconds), 0).pixels, 0) << "an unpowered panel changed with time";
}

// The poll's repaint, painted over a frame with only its area cleared (as the window system does),
// gives the same picture as painting the whole window.
TEST_P(EditorPixels, APollRepaintLooksAsAWholePaint)
{
    setPower(true);
    const auto whole = render(pinnedSeconds);
    auto frame = whole.createCopy();
    const auto area = panel().getAnimatedArea() + panel().getPosition();
    ASSERT_FALSE(area.isEmpty());
    frame.clear(area);
    {
        juce::Graphics g(frame);
        g.reduceClipRegion(area);
        editor->paintEntireComponent(g, true);
    }
    // Where the display is too small for a rectangular clip, its rounded one shades the last
    // column a level or two differently under a partial repaint.
    const auto difference = compare(whole, frame);
    EXPECT_EQ(difference.pixels, 0) << "largest step " << difference.largestChannelStep << " within "
                                    << difference.area.toString();
}

// What moves while powered stays inside the band of the display that the poll repaints.
TEST_P(EditorPixels, OnlyTheAnimatedAreaMovesWithTime)
{
    constexpr int moments = 24;
    constexpr double spacingSeconds = 0.37;
    setPower(true);
    const auto first = render(pinnedSeconds);
    const auto animated = panel().getAnimatedArea() + panel().getPosition();
    for (int moment = 1; moment <= moments; ++moment)
    {
        const auto moved = compare(first, render(pinnedSeconds + moment * spacingSeconds), 0);
        ASSERT_GT(moved.pixels, 0) << "the display did not move";
        EXPECT_TRUE(animated.contains(moved.area))
            << moved.area.toString() << " outside " << animated.toString();
    }
}

// Each tick repaints only the rows where its frame or the last one draws: painting just those over
// the window the last tick left gives the same picture as painting the whole window, frame after
// frame, at the poll's pace and with larger leaps.
TEST_P(EditorPixels, EachTickRepaintsWhereTheRibbonWasAndIs)
{
    constexpr int ticks = 30;
    setPower(true);
    auto screen = render(pinnedSeconds);
    auto shown = panel().getRibbonExtents();
    ASSERT_FALSE(shown.isEmpty());
    double seconds = pinnedSeconds;
    for (int tick = 1; tick <= ticks; ++tick)
    {
        seconds += tick % 3 == 0 ? 0.61 : SorviaGUI::pollIntervalMs * 0.001;
        panel().pinAnimationTime(seconds);
        panel().timerCallback();
        const auto repainted = shown.getUnion(panel().getRibbonExtents()) + panel().getPosition();
        shown = panel().getRibbonExtents();
        screen.clear(repainted);
        {
            juce::Graphics g(screen);
            g.reduceClipRegion(repainted);
            editor->paintEntireComponent(g, true);
        }
        const auto difference = compare(render(seconds), screen);
        ASSERT_EQ(difference.pixels, 0)
            << "tick " << tick << ": largest step " << difference.largestChannelStep << " within "
            << difference.area.toString();
    }
}

// A host that scales its windows (display scaling on most laptops) shows the cached background as
// sharp as at 1x: across each of its edges the picture steps from one side to the other as
// steeply, in device pixels, as it does unscaled. A 1x picture stretched to fit halves the steps.
class ScaledPanel : public ::testing::TestWithParam<float>
{
protected:
    // A short run of component units across one edge of the background, sampled at every device pixel.
    struct Profile
    {
        const char* what;
        juce::Point<float> from, to;
        // Unpowered, the display's outline and its inner face are a pixel apart: at 1x their
        // half-covered rows add up to a step no sharper drawing repeats.
        bool poweredOnly = false;
    };

    std::vector<Profile> profilesAcrossCachedEdges() const
    {
        const auto areas = panel.getAreas();
        const auto chorus = areas.chorus.toFloat(), display = areas.display.toFloat(),
                   header = areas.header.toFloat();
        const auto mode = areas.mode.toFloat();
        const float plateTop = 0.04f * (float)panel.getHeight(), middle = (float)panel.getWidth() / 2;
        const float glowX = header.getX() + 0.24f * header.getWidth();
        const float captionY = mode.getY() + 2.0f;
        return {
            {"the panel's border", {middle, plateTop - 5}, {middle, plateTop + 5}},
            {"the header's glow line", {glowX, header.getCentreY() - 8}, {glowX, header.getCentreY() + 8}},
            {"the CHORUS frame",
             {chorus.getX(), chorus.getCentreY()},
             {chorus.getX() + 12, chorus.getCentreY()}},
            {"the MODE caption", {mode.getX() + 4, captionY}, {mode.getRight() - 4, captionY}},
            {"the display's face",
             {display.getCentreX(), display.getY() - 5},
             {display.getCentreX(), display.getY() + 5},
             true},
        };
    }

    // The largest change in any channel between neighbouring device pixels along the profile.
    static int steepestStep(const juce::Image& image, float scale, const Profile& profile)
    {
        const auto device = [scale](juce::Point<float> p) { return (p * scale).toInt(); };
        const auto from = device(profile.from), to = device(profile.to);
        const int length = juce::jmax(std::abs(to.x - from.x), std::abs(to.y - from.y));
        const juce::Point<int> direction{juce::jlimit(-1, 1, to.x - from.x),
                                         juce::jlimit(-1, 1, to.y - from.y)};
        int steepest = 0;
        for (int i = 0; i < length; ++i)
        {
            const auto p = image.getPixelAt(from.x + direction.x * i, from.y + direction.y * i);
            const auto q = image.getPixelAt(from.x + direction.x * (i + 1), from.y + direction.y * (i + 1));
            steepest = juce::jmax(steepest, std::abs(p.getRed() - q.getRed()),
                                  std::abs(p.getGreen() - q.getGreen()), std::abs(p.getBlue() - q.getBlue()));
        }
        return steepest;
    }

    TempAppData appData;
    SorviaAudioProcessor processor;
    SorviaGUI panel{processor};
};

TEST_P(ScaledPanel, CachedBackgroundIsAsSharpAsUnscaled)
{
    // A picture stretched to fit keeps about 1 / scale of the unscaled step: two thirds at most here.
    constexpr double sharpShare = 0.8;
    const float scale = GetParam();
    panel.setSize(1200, 800);
    for (const bool powered : {false, true})
    {
        processor.setParameterValue("power", powered ? 1.0f : 0.0f);
        panel.timerCallback();
        const auto unscaled = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
        const auto scaled = panel.createComponentSnapshot(panel.getLocalBounds(), true, scale);
        ASSERT_EQ(scaled.getWidth(), juce::roundToInt(1200 * scale));
        for (const auto& profile : profilesAcrossCachedEdges())
        {
            if (profile.poweredOnly && !powered)
                continue;
            const int reference = steepestStep(unscaled, 1.0f, profile);
            ASSERT_GT(reference, 8) << profile.what << " is not where the profile crosses";
            EXPECT_GE(steepestStep(scaled, scale, profile), sharpShare * reference)
                << profile.what << " at scale " << scale << (powered ? ", powered" : ", unpowered");
        }
    }
}

// The panel is opaque, so what lies behind it is not painted under its repaints: it must cover
// every device pixel of itself, scaled or not, powered or not, at an odd size too.
TEST_P(ScaledPanel, CoversEveryPixelOfItself)
{
    ASSERT_TRUE(panel.isOpaque());
    for (const auto& size : {juce::Point<int>(1200, 800), juce::Point<int>(401, 267)})
        for (const bool powered : {false, true})
            for (const float scale : {1.0f, GetParam()})
            {
                panel.setSize(size.x, size.y);
                processor.setParameterValue("power", powered ? 1.0f : 0.0f);
                panel.timerCallback();
                // Only device pixels wholly inside the panel: the edge of one ending mid-pixel is
                // shared with its neighbour.
                const int width = (int)((float)size.x * scale), height = (int)((float)size.y * scale);
                juce::Image picture(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
                {
                    juce::Graphics g(picture);
                    g.addTransform(juce::AffineTransform::scale(scale));
                    panel.paintEntireComponent(g, true);
                }
                int uncovered = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        uncovered += picture.getPixelAt(x, y).getAlpha() < 255 ? 1 : 0;
                EXPECT_EQ(uncovered, 0)
                    << size.toString() << " at scale " << scale << (powered ? ", powered" : ", unpowered");
            }
}

INSTANTIATE_TEST_SUITE_P(AtHostScales, ScaledPanel, ::testing::Values(1.5f, 2.0f),
                         [](const auto& info)
                         { return info.param == 2.0f ? std::string("x2") : std::string("x1_5"); });

INSTANTIATE_TEST_SUITE_P(AtThreeSizes, EditorPixels, ::testing::ValuesIn(sizes),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
} // namespace
