// The ribbon's raster against the framework's renderer: the same bars and strokes drawn both ways
// over the same background must give the same picture, within the level or two of the editor's
// pixel tests.

#include "gui/RibbonRaster.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int width = 240, height = 90;
const juce::Rectangle<int> band{8, 5, width - 16, height - 10};

// A background that is not grey, so blending errors in any channel show. Its left half is noisy;
// its right half changes colour only every few rows, as the display's face does, so pixels repeat
// down a column.
constexpr int rowsPerShade = 6;
juce::Image makeBackground()
{
    juce::Image image(juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    juce::Random random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             x < width / 2
                                 ? juce::Colour((juce::uint8)(10 + y), (juce::uint8)(20 + x / 3),
                                                (juce::uint8)(30 + random.nextInt(40)))
                                 : juce::Colour((juce::uint8)(12 + y / rowsPerShade), (juce::uint8)24,
                                                (juce::uint8)(40 + 3 * (y / rowsPerShade))));
    return image;
}

juce::ColourGradient lineGradient()
{
    juce::ColourGradient gradient{juce::Colour(0xFF3DFF8A),
                                  (float)band.getX(),
                                  40.0f,
                                  juce::Colour(0xFFB06CFF),
                                  (float)band.getRight(),
                                  40.0f,
                                  false};
    gradient.addColour(0.5, juce::Colour(0xFF4AA8FF));
    return gradient;
}

struct Pictures
{
    juce::Image raster, renderer;
};

// Draws with the raster and with the renderer (clipped to the band, as the display clips it).
template <typename OnRaster, typename OnRenderer>
Pictures drawBoth(OnRaster&& onRaster, OnRenderer&& onRenderer)
{
    const auto background = makeBackground();
    RibbonRaster raster;
    raster.setBand(band, background, lineGradient());
    raster.startFrame(band);
    onRaster(raster);

    Pictures pictures{background.convertedToFormat(juce::Image::ARGB),
                      background.convertedToFormat(juce::Image::ARGB)};
    {
        juce::Graphics g(pictures.raster);
        raster.drawFrame(g);
    }
    {
        juce::Graphics g(pictures.renderer);
        g.reduceClipRegion(band);
        onRenderer(g);
    }
    return pictures;
}

int largestChannelStep(const Pictures& pictures)
{
    int largest = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto p = pictures.raster.getPixelAt(x, y), q = pictures.renderer.getPixelAt(x, y);
            largest = juce::jmax(largest, std::abs(p.getRed() - q.getRed()),
                                 std::abs(p.getGreen() - q.getGreen()), std::abs(p.getBlue() - q.getBlue()));
        }
    return largest;
}

// A wavy line across the band, a point per step, running past neither end of it.
RibbonRaster::Polyline waveLine(float amplitude, float wavelength, float phase, float step)
{
    RibbonRaster::Polyline line;
    const auto left = (float)band.getX(), right = (float)band.getRight();
    const int points = (int)std::ceil((right - left) / step) + 1;
    for (int i = 0; i < points; ++i)
    {
        const float x = i == points - 1 ? right : left + (float)i * step;
        line.push_back(
            {x, (float)band.getCentreY() +
                    amplitude * std::sin(juce::MathConstants<float>::twoPi * x / wavelength + phase)});
    }
    return line;
}

juce::Path pathOf(const RibbonRaster::Polyline& line, float drop = 0.0f)
{
    juce::Path path;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const juce::Point<float> point{line[i].x, line[i].y + drop};
        i == 0 ? path.startNewSubPath(point) : path.lineTo(point);
    }
    return path;
}

const juce::PathStrokeType roundedBevelled(float thickness)
{
    return {thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded};
}
} // namespace

// Bars: lines of one column with ends anywhere in a pixel, within one row, on row boundaries,
// and overlapping (more of them than the raster takes in one pass, too), blended in turn exactly
// as the renderer blends them, over the noisy half of the background and over its plain half.
TEST(RibbonRaster, DrawsVerticalLinesAsTheRenderer)
{
    const std::vector<std::vector<RibbonRaster::VerticalLine>> columns = {
        {{10.3f, 60.7f, juce::Colour(0x33FF8040)}},
        {{20.0f, 40.0f, juce::Colour(0x80FFFFFF)}, {25.5f, 25.9f, juce::Colour(0xC0102030)}},
        {{12.25f, 70.75f, juce::Colour(0x1446FFDC)},
         {17.6f, 65.1f, juce::Colour(0x3846FFDC)},
         {20.6f, 62.1f, juce::Colour(0xA046FFDC)},
         {20.6f, 41.4f, juce::Colour(0x0846FFDC)}},
        {{30.999f, 31.001f, juce::Colour(0xFF00FF00)}, {2.0f, 88.0f, juce::Colour(0x40FF0000)}},
        {{10.5f, 50.5f, juce::Colour(0x30FFFFFF)},
         {12.5f, 48.5f, juce::Colour(0x30FF0000)},
         {14.5f, 46.5f, juce::Colour(0x3000FF00)},
         {16.5f, 44.5f, juce::Colour(0x300000FF)},
         {18.25f, 42.75f, juce::Colour(0x80FFFF00)},
         {11.0f, 60.0f, juce::Colour(0x2000FFFF)}},
    };
    const auto pictures = drawBoth(
        [&](RibbonRaster& raster)
        {
            for (const int left : {20, 20 + width / 2})
                for (size_t i = 0; i < columns.size(); ++i)
                    raster.drawVerticalLines(left + 7 * (int)i, columns[i].data(), columns[i].size());
        },
        [&](juce::Graphics& g)
        {
            for (const int left : {20, 20 + width / 2})
                for (size_t i = 0; i < columns.size(); ++i)
                    for (const auto& line : columns[i])
                    {
                        g.setColour(line.colour);
                        g.drawVerticalLine(left + 7 * (int)i, line.top, line.bottom);
                    }
        });
    EXPECT_EQ(largestChannelStep(pictures), 0);
}

// The centre line: opaque, so its anti-aliasing shows in full, on lines from nearly flat to
// steeper than the display's ever is.
TEST(RibbonRaster, StrokesTheGradientLineAsTheRenderer)
{
    struct Wave
    {
        float amplitude, wavelength, phase;
    };
    for (const auto wave : {Wave{3.0f, 400.0f, 0.3f}, Wave{12.0f, 150.0f, 1.1f}, Wave{25.0f, 90.0f, 2.0f},
                            Wave{0.0f, 100.0f, 0.0f}})
    {
        const auto line = waveLine(wave.amplitude, wave.wavelength, wave.phase, 1.003f);
        const auto pictures =
            drawBoth([&](RibbonRaster& raster) { raster.strokePolylineWithGradient(line, 2.4f); },
                     [&](juce::Graphics& g)
                     {
                         g.setGradientFill(lineGradient());
                         g.strokePath(pathOf(line), roundedBevelled(2.4f));
                     });
        EXPECT_LE(largestChannelStep(pictures), 2) << "amplitude " << wave.amplitude;
    }
}

// The faint glow and its dropped shadow, through a point every four pixels, on lines as steep as
// the display's centre line gets (a slope of about 0.35): across the band, as the display draws
// them, within two levels. Where a line ends inside the band its round ends show; their outer
// columns, where the circle's edge crosses a pixel from side to side, are within five levels.
TEST(RibbonRaster, StrokesFaintLinesWithinALevelOrTwo)
{
    const juce::Colour glow(0x1446FFDC), shadow(0x12B06CFF);
    const auto endingInside = [](const RibbonRaster::Polyline& line)
    {
        RibbonRaster::Polyline inside;
        for (const auto& point : line)
            if (std::abs(point.x - (float)band.getCentreX()) < 0.4f * (float)band.getWidth())
                inside.push_back(point);
        return inside;
    };
    for (const float amplitude : {2.0f, 6.0f, 10.0f})
    {
        const auto across = waveLine(amplitude, 180.0f, 0.7f, 4.0f);
        for (const auto& shape : {std::pair{across, 2}, std::pair{endingInside(across), 5}})
        {
            // Named, not bound: a lambda may not capture a structured binding in C++17.
            const auto& line = shape.first;
            const int tolerance = shape.second;
            const auto pictures = drawBoth(
                [&](RibbonRaster& raster) {
                    raster.strokeFaintPolyline(line, {{12.0f, 0.0f, glow}, {8.0f, 2.0f, shadow}});
                },
                [&](juce::Graphics& g)
                {
                    g.setColour(glow);
                    g.strokePath(pathOf(line), roundedBevelled(12.0f));
                    g.setColour(shadow);
                    g.strokePath(pathOf(line, 2.0f), roundedBevelled(8.0f));
                });
            EXPECT_LE(largestChannelStep(pictures), tolerance)
                << "amplitude " << amplitude << ", ends at " << line.front().x << " and " << line.back().x;
        }
    }
}

// A frame puts the background back only where the last one drew: drawing a second frame over the
// first gives what drawing it alone gives.
TEST(RibbonRaster, StartsEachFrameFromTheBackground)
{
    const auto background = makeBackground();
    const auto first = waveLine(15.0f, 120.0f, 0.0f, 1.0f), second = waveLine(15.0f, 120.0f, 1.5f, 1.0f);
    const auto extentOf = [](const RibbonRaster::Polyline& line)
    {
        float top = line[0].y, bottom = line[0].y;
        for (const auto& point : line)
        {
            top = juce::jmin(top, point.y);
            bottom = juce::jmax(bottom, point.y);
        }
        return band.getIntersection({band.getX(), (int)top - 3, band.getWidth(), (int)(bottom - top) + 7});
    };
    const auto picture = [&](RibbonRaster& raster)
    {
        juce::Image image = background.convertedToFormat(juce::Image::ARGB);
        juce::Graphics g(image);
        raster.drawFrame(g);
        return image;
    };

    RibbonRaster both, alone;
    both.setBand(band, background, lineGradient());
    both.startFrame(extentOf(first));
    both.strokePolylineWithGradient(first, 2.4f);
    both.startFrame(extentOf(second));
    both.strokePolylineWithGradient(second, 2.4f);
    alone.setBand(band, background, lineGradient());
    alone.startFrame(extentOf(second));
    alone.strokePolylineWithGradient(second, 2.4f);
    EXPECT_EQ(largestChannelStep({picture(both), picture(alone)}), 0);
}
