#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Draws the display's moving ribbon into a picture of its own, the band of the panel it moves in,
// and hands the finished band to the window in one copy.
//
// The framework's renderer builds an edge table for every stroke and every one-pixel bar, which
// made the display the costliest thing an open window does. This draws the same shapes directly,
// blended with the framework's own pixel arithmetic: bars with its rectangle anti-aliasing, the
// opaque line by the same slices its edge table cuts the stroke's outline into, and faint strokes
// by their coverage at each column's middle. What it draws matches the framework's rendering
// within a level or two per channel. Only the columns a stroke's rounded end curves into go
// through the framework's edge table.
//
// One unit is one device pixel: the picture is only used where the window shows the panel
// unscaled.
class RibbonRaster
{
public:
    using Polyline = std::vector<juce::Point<float>>;

    // Sets the band (in panel pixels) and takes its background from the panel's cached picture;
    // the main line's gradient is sampled per column as the framework's renderer samples it.
    void setBand(juce::Rectangle<int> band, const juce::Image& background,
                 const juce::ColourGradient& lineGradient);
    void clear();
    bool isReady() const { return frameData != nullptr; }
    juce::Rectangle<int> getBand() const { return band; }

    // Starts a frame that draws only inside the given area: the background goes back where the
    // last frame drew.
    void startFrame(juce::Rectangle<int> drawnThisFrame);

    // One-pixel-wide vertical lines in one column, each as juce::Graphics::drawVerticalLine draws
    // it, one after another.
    struct VerticalLine
    {
        float top, bottom;
        juce::Colour colour;
    };
    void drawVerticalLines(int x, const VerticalLine* lines, size_t count);

    // Strokes a polyline running left to right, with bevelled joints and rounded ends, in the line
    // gradient given to setBand.
    void strokePolylineWithGradient(const Polyline& line, float thickness);

    // Strokes so faint (alpha a tenth or less) that their edges need not follow the renderer's
    // anti-aliasing exactly: a tenth of a pixel of coverage moves their colour by less than a
    // level. Each column gets the stroke's height across its middle, its thickness grown by the
    // line's slope, which holds to a level or two on lines no steeper than about 0.4. Several
    // strokes of one line, each dropped by its own distance, are drawn one after another.
    struct FaintStroke
    {
        float thickness, drop;
        juce::Colour colour;
    };
    void strokeFaintPolyline(const Polyline& line, std::initializer_list<FaintStroke> strokes);

    // Copies the finished band to where it belongs in the panel.
    void drawFrame(juce::Graphics& g) const;

private:
    // What the outline's crossings of one pixel add up to (in 1/256 of a pixel and of a row): the
    // winding they add for the pixels to its right, and their coverage of the pixel itself.
    struct PixelCrossings
    {
        int winding = 0, coverage = 0;
    };

    // Blends the rows from `from` to `to` of one column; a pixel that repeats the last one blended
    // takes its result.
    template <typename Blend> void blendDownColumn(int x, int from, int to, Blend&& blend);
    // The most bar lines of one column blended together in one pass down it.
    static constexpr size_t linesPerPass = 4;
    // The rows a faint stroke covers along one column, from top to bottom.
    using CoveredRows = juce::Range<float>;
    void blendFaintRows(int x, CoveredRows rows, juce::PixelARGB colour);
    static CoveredRows nearEnd(CoveredRows body, float x, juce::Point<float> end, juce::Point<float> outward,
                               float half);

    // The gradient line's columns: from the slices of its outline, and at its rounded ends.
    void fillRows(juce::Range<int> columns);
    void fillRoundEnd(const Polyline& line, float thickness, juce::Range<int> columns, bool atStart);
    void addEdge(juce::Point<float> from, juce::Point<float> to);
    juce::PixelRGB& pixelAt(int x, int y) const;

    juce::Rectangle<int> band;
    juce::Image background, frame;
    juce::Rectangle<int> lastDrawn;
    juce::uint8* frameData = nullptr;
    int frameLineStride = 0;
    std::vector<juce::PixelARGB> lineColours;   // one per column of the band
    std::vector<PixelCrossings> crossings;      // a row of the band after another
    std::vector<int> firstCrossed, lastCrossed; // per row, the columns with crossings
    static constexpr int bitsPerWord = 64;
    std::vector<std::uint64_t> crossedColumns; // per row, a bit for each column with crossings
    int wordsPerRow = 0;
    juce::Path roundEnd;
};
