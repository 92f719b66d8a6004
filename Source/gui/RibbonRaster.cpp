#include "gui/RibbonRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// The framework's anti-aliasing works in 1/256 of a pixel; a level of 255 or more is opaque.
constexpr int subPixelShift = 8;
constexpr int subPixels = 1 << subPixelShift;
constexpr int fullLevel = 255;
// The level a zone of bar rows gives a line covering them wholly: the renderer blends those rows
// without a level, and its partial rows with one even at 255.
constexpr int wholeRow = subPixels;
constexpr int noCrossing = std::numeric_limits<int>::max();

// juce::jlimit without its check, which this project's builds keep (and log) even when
// optimised: these run for every pixel.
template <typename Value> Value clampTo(Value low, Value high, Value value)
{
    return juce::jmax(low, juce::jmin(high, value));
}

// How the renderer blends a stroke filled with a horizontal gradient: each column its own colour.
struct GradientFill
{
    const juce::PixelARGB* colours; // indexed by the column within the band
    int firstColumn;

    template <typename Pixel> void pixel(Pixel& dest, int x, int level) const
    {
        const auto colour = colours[x - firstColumn];
        if (level >= fullLevel)
            dest.blend(colour);
        else
            dest.blend(colour, (juce::uint32)level);
    }
    template <typename Pixel> void run(Pixel* dest, int x, int count, int level) const
    {
        const auto* colour = colours + (x - firstColumn);
        if (level >= fullLevel)
            for (int i = 0; i < count; ++i)
                dest[i].blend(colour[i]);
        else
            for (int i = 0; i < count; ++i)
                dest[i].blend(colour[i], (juce::uint32)level);
    }
};

bool samePixel(const juce::PixelRGB& a, const juce::PixelRGB& b)
{
    return std::memcmp(&a, &b, sizeof(juce::PixelRGB)) == 0;
}

juce::Point<float> outwardAt(juce::Point<float> end, juce::Point<float> before, float fallbackX)
{
    const auto direction = end - before;
    const float length = direction.getDistanceFromOrigin();
    return length > 0.0f ? direction / length : juce::Point<float>(fallbackX, 0.0f);
}
} // namespace

void RibbonRaster::setBand(juce::Rectangle<int> newBand, const juce::Image& panelBackground,
                           const juce::ColourGradient& lineGradient)
{
    band = newBand.getIntersection(panelBackground.getBounds());
    if (band.isEmpty() || panelBackground.getFormat() != juce::Image::RGB)
    {
        clear();
        return;
    }

    background = panelBackground.getClippedImage(band).createCopy();
    lastDrawn = band;
    frame =
        juce::Image(juce::Image::RGB, band.getWidth(), band.getHeight(), false, juce::SoftwareImageType());
    // A software image keeps its pixels where they are for as long as it lives.
    const juce::Image::BitmapData framePixels(frame, juce::Image::BitmapData::readWrite);
    frameData = framePixels.data;
    frameLineStride = framePixels.lineStride;

    // The gradient as the renderer samples it along a row of the panel: a horizontal gradient's
    // colour depends on the column alone.
    juce::Image row(juce::Image::ARGB, band.getRight(), 1, true, juce::SoftwareImageType());
    {
        juce::Graphics g(row);
        g.setGradientFill(lineGradient);
        g.fillRect(band.getX(), 0, band.getWidth(), 1);
    }
    const juce::Image::BitmapData pixels(row, juce::Image::BitmapData::readOnly);
    crossings.assign((size_t)(band.getWidth() * band.getHeight()), {});
    wordsPerRow = (band.getWidth() + bitsPerWord - 1) / bitsPerWord;
    crossedColumns.assign((size_t)(wordsPerRow * band.getHeight()), 0);
    firstCrossed.assign((size_t)band.getHeight(), noCrossing);
    lastCrossed.assign((size_t)band.getHeight(), -1);
    lineColours.resize((size_t)band.getWidth());
    for (int x = 0; x < band.getWidth(); ++x)
        lineColours[(size_t)x] = *(const juce::PixelARGB*)pixels.getPixelPointer(band.getX() + x, 0);
}

void RibbonRaster::clear()
{
    frame = background = {};
    frameData = nullptr;
    lastDrawn = {};
}

juce::PixelRGB& RibbonRaster::pixelAt(int x, int y) const
{
    return *(juce::PixelRGB*)(frameData + (y - band.getY()) * frameLineStride +
                              (x - band.getX()) * (int)sizeof(juce::PixelRGB));
}

void RibbonRaster::startFrame(juce::Rectangle<int> drawnThisFrame)
{
    const juce::Image::BitmapData from(background, juce::Image::BitmapData::readOnly);
    const auto area = lastDrawn.getIntersection(band);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memcpy(&pixelAt(area.getX(), y),
                    from.getPixelPointer(area.getX() - band.getX(), y - band.getY()),
                    (size_t)area.getWidth() * sizeof(juce::PixelRGB));
    lastDrawn = drawnThisFrame;
}

// Down a column the pixels mostly repeat (the display's face changes colour only every dozen rows
// or so), so the last pixel blended, before and after, saves blending its repeats.
template <typename Blend> void RibbonRaster::blendDownColumn(int x, int from, int to, Blend&& blend)
{
    juce::PixelRGB before, after;
    bool remembered = false;
    auto* pixel = reinterpret_cast<juce::uint8*>(&pixelAt(x, from));
    for (int y = from; y < to; ++y, pixel += frameLineStride)
    {
        auto& dest = *reinterpret_cast<juce::PixelRGB*>(pixel);
        if (remembered && samePixel(dest, before))
        {
            dest = after;
            continue;
        }
        before = dest;
        blend(dest);
        after = dest;
        remembered = true;
    }
}

// A column's lines are taken together, in zones of rows where the same lines cover each row alike:
// down a zone a pixel is blended by all of them once and its repeats are copies.
void RibbonRaster::drawVerticalLines(int x, const VerticalLine* lines, size_t count)
{
    if (x < band.getX() || x >= band.getRight())
        return;
    for (; count > linesPerPass; lines += linesPerPass, count -= linesPerPass)
        drawVerticalLines(x, lines, linesPerPass);

    // Each line's rows as the renderer fills a one-pixel-wide float rectangle: the end rows at the
    // share of the row it covers, blended at that level, the rows between at full strength.
    struct LineRows
    {
        int firstRow, firstFull, endFull, endRow, topLevel, bottomLevel;
        juce::PixelARGB colour;

        int levelAt(int row) const
        {
            return row >= firstFull && row < endFull    ? wholeRow
                   : row >= firstRow && row < firstFull ? topLevel
                   : row >= endFull && row < endRow     ? bottomLevel
                                                        : 0;
        }
    };
    std::array<LineRows, linesPerPass> rows;
    std::array<int, 4 * linesPerPass> cuts;
    size_t lineCount = 0, cutCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!(lines[i].top < lines[i].bottom))
            continue;
        const juce::RenderingHelpers::FloatRectangleRasterisingInfo info(
            {(float)x, lines[i].top, 1.0f, lines[i].bottom - lines[i].top});
        const LineRows line{info.topAlpha != 0 ? info.totalTop : info.top,
                            info.top,
                            info.bottom,
                            info.bottomAlpha != 0 ? info.bottom + 1 : info.bottom,
                            info.topAlpha,
                            info.bottomAlpha,
                            lines[i].colour.getPixelARGB()};
        rows[lineCount++] = line;
        for (const int row : {line.firstRow, line.firstFull, line.endFull, line.endRow})
            cuts[cutCount++] = clampTo(band.getY(), band.getBottom(), row);
    }
    std::sort(cuts.begin(), cuts.begin() + (std::ptrdiff_t)cutCount);

    struct Blend
    {
        juce::PixelARGB colour;
        int level;
    };
    for (size_t cut = 0; cut + 1 < cutCount; ++cut)
    {
        const int from = cuts[cut], to = cuts[cut + 1];
        if (from >= to)
            continue;
        std::array<Blend, linesPerPass> blends;
        size_t blendCount = 0;
        for (size_t i = 0; i < lineCount; ++i)
            if (const int level = rows[i].levelAt(from); level > 0)
                blends[blendCount++] = {rows[i].colour, level};
        if (blendCount > 0)
            blendDownColumn(x, from, to,
                            [&blends, blendCount](juce::PixelRGB& dest)
                            {
                                for (size_t i = 0; i < blendCount; ++i)
                                    if (blends[i].level == wholeRow)
                                        dest.blend(blends[i].colour);
                                    else
                                        dest.blend(blends[i].colour, (juce::uint32)blends[i].level);
                            });
    }
}

// One edge of the outline, cut into the slices the renderer's edge table cuts it into: at most a
// row high, thinner the flatter the edge, each crossing at the x of its middle. The same slices
// give the same anti-aliasing.
forcedinline void RibbonRaster::addEdge(juce::Point<float> from, juce::Point<float> to)
{
    int y1 = juce::roundToInt(from.y * (float)subPixels) - band.getY() * subPixels;
    int y2 = juce::roundToInt(to.y * (float)subPixels) - band.getY() * subPixels;
    if (y1 == y2)
        return;

    const int startY = y1;
    int direction = -1;
    if (y1 > y2)
    {
        std::swap(y1, y2);
        direction = 1;
    }
    y1 = juce::jmax(y1, 0);
    y2 = juce::jmin(y2, band.getHeight() * subPixels);

    const double startX = (float)subPixels * from.x;
    const double multiplier = (to.x - from.x) / (to.y - from.y);
    // subPixels / (1 + whole pixels across per row), at least 1: the edge table's slice height.
    static const auto stepSizes = []
    {
        std::array<int, subPixels> sizes{};
        for (int across = 0; across < subPixels; ++across)
            sizes[(size_t)across] = subPixels / (1 + across);
        return sizes;
    }();
    const double across = std::abs(multiplier);
    const int stepSize = across < (double)(subPixels - 1) ? stepSizes[(size_t)(int)across] : 1;
    const int leftLimit = band.getX() * subPixels, rightLimit = band.getRight() * subPixels - 1;
    for (; y1 < y2;)
    {
        const int step = juce::jmin(stepSize, y2 - y1, subPixels - (y1 & (subPixels - 1)));
        const int x = clampTo(leftLimit, rightLimit,
                              juce::roundToInt(startX + multiplier * ((y1 + (step >> 1)) - startY)));
        const int row = y1 >> subPixelShift, column = (x >> subPixelShift) - band.getX();
        const int winding = direction * step;
        auto& crossed = crossings[(size_t)(row * band.getWidth() + column)];
        crossed.winding += winding;
        crossed.coverage += winding * (subPixels - (x & (subPixels - 1)));
        crossedColumns[(size_t)(row * wordsPerRow + column / bitsPerWord)] |= std::uint64_t{1}
                                                                              << (column % bitsPerWord);
        firstCrossed[(size_t)row] = juce::jmin(firstCrossed[(size_t)row], column);
        lastCrossed[(size_t)row] = juce::jmax(lastCrossed[(size_t)row], column);
        y1 += step;
    }
}

// Turns each row's crossings into pixel levels as the renderer's edge table does with non-zero
// winding: a pixel's level is the winding integrated across it, a run of pixels between crossings
// takes the winding that reaches it. Blends only the given columns, and leaves the rows cleared.
// Each row's crossed columns are found from its bits, not by reading every column in between.
void RibbonRaster::fillRows(juce::Range<int> columns)
{
    const GradientFill fill{lineColours.data(), band.getX()};
    const int left = band.getX();
    for (int rowIndex = 0; rowIndex < band.getHeight(); ++rowIndex)
    {
        if (firstCrossed[(size_t)rowIndex] > lastCrossed[(size_t)rowIndex])
            continue;
        const int y = band.getY() + rowIndex;
        auto* pixels = crossings.data() + rowIndex * band.getWidth();
        auto* words = crossedColumns.data() + rowIndex * wordsPerRow;
        int winding = 0, runStart = 0;
        for (int word = firstCrossed[(size_t)rowIndex] / bitsPerWord;
             word <= lastCrossed[(size_t)rowIndex] / bitsPerWord; ++word)
        {
            for (auto bits = words[word]; bits != 0; bits &= bits - 1)
            {
                const int column = word * bitsPerWord + __builtin_ctzll(bits);
                // The run up to this crossing, at the winding that reaches it.
                const int runLevel = juce::jmin(fullLevel, std::abs(winding));
                const auto run = columns.getIntersectionWith({left + runStart, left + column});
                if (runLevel > 0 && !run.isEmpty())
                    fill.run(&pixelAt(run.getStart(), y), run.getStart(), run.getLength(), runLevel);

                auto& pixel = pixels[column];
                const int x = left + column;
                const int level =
                    juce::jmin(fullLevel, std::abs(winding * subPixels + pixel.coverage) >> subPixelShift);
                if (level > 0 && columns.contains(x))
                    fill.pixel(pixelAt(x, y), x, level);
                winding += pixel.winding;
                pixel = {};
                runStart = column + 1;
            }
            words[word] = 0;
        }
        firstCrossed[(size_t)rowIndex] = noCrossing;
        lastCrossed[(size_t)rowIndex] = -1;
    }
}

// Where a rounded end curves inside a column, the framework's own edge table gives the levels:
// the stroke of the few points nearest that end, clipped to the end's columns.
void RibbonRaster::fillRoundEnd(const Polyline& line, float thickness, juce::Range<int> columns, bool atStart)
{
    const GradientFill fill{lineColours.data(), band.getX()};
    if (columns.isEmpty())
        return;

    // Enough of the line that the far end of the piece, with its own rounded end, lies beyond the
    // columns by more than the stroke's half-thickness.
    const float reach = thickness + 2.0f;
    juce::Path piece;
    if (atStart)
    {
        size_t last = 0;
        while (last + 1 < line.size() && line[last].x < (float)columns.getEnd() + reach)
            ++last;
        piece.startNewSubPath(line[0]);
        for (size_t i = 1; i <= last; ++i)
            piece.lineTo(line[i]);
    }
    else
    {
        size_t first = line.size() - 1;
        while (first > 0 && line[first].x > (float)columns.getStart() - reach)
            --first;
        piece.startNewSubPath(line[first]);
        for (size_t i = first + 1; i < line.size(); ++i)
            piece.lineTo(line[i]);
    }

    roundEnd.clear();
    juce::PathStrokeType(thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded)
        .createStrokedPath(roundEnd, piece);

    // One spare column on the inner side: the edge table folds everything beyond its bounds into
    // its last column, which must not be one of ours.
    const auto area = atStart ? juce::Rectangle<int>(columns.getStart(), band.getY(), columns.getLength() + 1,
                                                     band.getHeight())
                              : juce::Rectangle<int>(columns.getStart() - 1, band.getY(),
                                                     columns.getLength() + 1, band.getHeight());
    const juce::EdgeTable table(area, roundEnd, {});

    struct Filler
    {
        RibbonRaster& raster;
        juce::Range<int> columns;
        const GradientFill& fill;
        int y = 0;

        void setEdgeTableYPos(int row) { y = row; }
        void handleEdgeTablePixel(int x, int level) const
        {
            if (columns.contains(x))
                fill.pixel(raster.pixelAt(x, y), x, level);
        }
        void handleEdgeTablePixelFull(int x) const { handleEdgeTablePixel(x, fullLevel); }
        void handleEdgeTableLine(int x, int width, int level) const
        {
            const auto run = columns.getIntersectionWith({x, x + width});
            if (!run.isEmpty())
                fill.run(&raster.pixelAt(run.getStart(), y), run.getStart(), run.getLength(), level);
        }
        void handleEdgeTableLineFull(int x, int width) const { handleEdgeTableLine(x, width, fullLevel); }
    } filler{*this, columns, fill};
    table.iterate(filler);
}

// The outline the framework strokes with bevelled joints: each segment moved half the thickness
// to either side, the ends of neighbouring pieces joined by straight bevels. Here its two ends
// are closed straight across; the columns the rounded ends curve into come from fillRoundEnd.
void RibbonRaster::strokePolylineWithGradient(const Polyline& line, float thickness)
{
    if (line.size() < 2 || !isReady())
        return;

    const float halfThickness = 0.5f * thickness;
    // Segment i moved up (towards smaller y for a line running right) and down.
    struct Offsets
    {
        juce::Point<float> upperStart, upperEnd, lowerStart, lowerEnd;
    };
    const auto offsetsOf = [&](size_t i)
    {
        const auto from = line[i], to = line[i + 1];
        float dx = to.x - from.x, dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float offset = length > 0.0f ? halfThickness / length : 0.0f;
        dx *= offset;
        dy *= offset;
        return Offsets{{from.x + dy, from.y - dx},
                       {to.x + dy, to.y - dx},
                       {from.x - dy, from.y + dx},
                       {to.x - dy, to.y + dx}};
    };

    const size_t segments = line.size() - 1;
    const auto first = offsetsOf(0);
    auto previous = first;
    addEdge(first.lowerStart, first.upperStart);
    for (size_t i = 0; i < segments; ++i)
    {
        const auto current = i == 0 ? first : offsetsOf(i);
        if (i > 0)
        {
            addEdge(previous.upperEnd, current.upperStart);
            addEdge(current.lowerStart, previous.lowerEnd);
        }
        addEdge(current.upperStart, current.upperEnd);
        addEdge(current.lowerEnd, current.lowerStart);
        previous = current;
    }
    addEdge(previous.upperEnd, previous.lowerEnd);

    const int straightFrom = juce::jlimit(band.getX(), band.getRight(),
                                          (int)std::ceil(juce::jmax(first.upperStart.x, first.lowerStart.x)));
    const int straightTo = juce::jlimit(
        straightFrom, band.getRight(), (int)std::floor(juce::jmin(previous.upperEnd.x, previous.lowerEnd.x)));
    fillRows({straightFrom, straightTo});
    fillRoundEnd(line, thickness, {band.getX(), straightFrom}, true);
    fillRoundEnd(line, thickness, {straightTo, band.getRight()}, false);
}

// Near an end, a column crosses the body of the stroke cut square across that end, and the round
// cap centred there. `outward` is the unit direction in which the line leaves through the end.
RibbonRaster::CoveredRows RibbonRaster::nearEnd(CoveredRows body, float x, juce::Point<float> end,
                                                juce::Point<float> outward, float half)
{
    // The body keeps the side of the cut the line comes from, where (p - end) . outward <= 0.
    // A range whose end would come before its start is empty.
    const float dx = x - end.x;
    if (outward.y > 0.0f)
        body = {body.getStart(), juce::jmin(body.getEnd(), end.y - dx * outward.x / outward.y)};
    else if (outward.y < 0.0f)
        body = {juce::jmax(body.getStart(), end.y - dx * outward.x / outward.y), body.getEnd()};
    else if (dx * outward.x > 0.0f)
        body = {};

    if (std::abs(dx) >= half)
        return body;
    const float chord = std::sqrt(half * half - dx * dx);
    const CoveredRows cap{end.y - chord, end.y + chord};
    return body.isEmpty() ? cap : body.getUnionWith(cap);
}

void RibbonRaster::strokeFaintPolyline(const Polyline& line, std::initializer_list<FaintStroke> strokes)
{
    if (line.size() < 2 || !isReady())
        return;

    const auto first = line.front(), last = line.back();
    const auto outOfStart = outwardAt(first, line[1], -1.0f);
    const auto outOfEnd = outwardAt(last, line[line.size() - 2], 1.0f);
    float widest = 0.0f;
    for (const auto& stroke : strokes)
        widest = juce::jmax(widest, 0.5f * stroke.thickness);

    size_t segment = 0;
    for (int x = band.getX(); x < band.getRight(); ++x)
    {
        const float middle = (float)x + 0.5f;
        if (middle <= first.x - widest || middle >= last.x + widest)
            continue;
        while (segment + 2 < line.size() && line[segment + 1].x < middle)
            ++segment;
        const auto from = line[segment], to = line[segment + 1];
        const float run = to.x - from.x;
        if (run <= 0.0f)
            continue;
        const bool alongLine = middle >= first.x && middle <= last.x;
        if (alongLine && (middle < from.x || middle > to.x))
            continue;
        const float slope = (to.y - from.y) / run;
        const float y = from.y + slope * (middle - from.x);
        const float thickening = std::sqrt(1.0f + slope * slope);

        // Each stroke's rows in this column: across its segment its thickness grows with the
        // slope; near an end it is cut square across and rounded.
        for (const auto& stroke : strokes)
        {
            const float half = 0.5f * stroke.thickness, reach = half * thickening;
            const juce::Point<float> drop{0.0f, stroke.drop};
            CoveredRows covered;
            if (alongLine)
                covered = {y + stroke.drop - reach, y + stroke.drop + reach};
            if (middle - first.x < half)
                covered = nearEnd(covered, middle, first + drop, outOfStart, half);
            if (last.x - middle < half)
                covered = nearEnd(covered, middle, last + drop, outOfEnd, half);
            if (!covered.isEmpty())
                blendFaintRows(x, covered, stroke.colour.getPixelARGB());
        }
    }
}

// Rows the stroke covers wholly are blended at full strength, its two edge rows by the share of
// the row it covers across the column's middle.
void RibbonRaster::blendFaintRows(int x, CoveredRows rows, juce::PixelARGB colour)
{
    const float top = rows.getStart(), bottom = rows.getEnd();
    const int firstRow = juce::jmax(band.getY(), (int)std::floor(top));
    const int endRow = juce::jmin(band.getBottom(), (int)std::ceil(bottom));
    const int firstFull = clampTo(firstRow, endRow, (int)std::ceil(top));
    const int endFull = clampTo(firstFull, endRow, (int)std::floor(bottom));
    const auto blendEdgeRow = [&](int row)
    {
        const float covered = juce::jmin((float)row + 1.0f, bottom) - juce::jmax((float)row, top);
        const int level = juce::jmin(fullLevel, (int)(covered * (float)subPixels));
        if (level >= fullLevel)
            pixelAt(x, row).blend(colour);
        else if (level > 0)
            pixelAt(x, row).blend(colour, (juce::uint32)level);
    };
    for (int row = firstRow; row < firstFull; ++row)
        blendEdgeRow(row);
    if (firstFull < endFull)
        blendDownColumn(x, firstFull, endFull, [colour](juce::PixelRGB& dest) { dest.blend(colour); });
    for (int row = endFull; row < endRow; ++row)
        blendEdgeRow(row);
}

void RibbonRaster::drawFrame(juce::Graphics& g) const
{
    if (isReady())
        g.drawImageAt(frame, band.getX(), band.getY());
}
