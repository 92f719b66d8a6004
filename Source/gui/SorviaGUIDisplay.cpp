#include "gui/PanelPalette.h"
#include "gui/SorviaGUI.h"
#include "processor/PluginProcessor.h"

#include <cmath>

using namespace PanelPalette;

namespace
{
const juce::Colour highlightLineColour{0x0AFFFFFF};
constexpr float panelCornerSize = 8.0f;

// An alpha in 0..1 as a colour byte, saturating at both ends.
juce::uint8 alphaByte(double alpha)
{
    if (alpha <= 0.0)
        return 0;
    if (alpha >= 1.0)
        return 255;
    return (juce::uint8)juce::roundToInt(255.0 * alpha);
}

void fillSheen(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour top,
               juce::Colour bottom)
{
    g.setGradientFill({top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false});
    g.fillRoundedRectangle(area, cornerSize);
}
} // namespace

//== Background ====================================================================================

juce::Rectangle<int> SorviaGUI::backgroundBoundsAt(float scale) const
{
    return (getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
}

void SorviaGUI::rebuildBackground(bool displayPowered, float scale)
{
    constexpr int chorusFrameInsetX = 6, modeFrameInsetX = 4, frameInsetY = 2;

    const auto bounds = backgroundBoundsAt(scale);
    if (bounds.isEmpty())
        return;

    backgroundImage =
        juce::Image(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::NativeImageType());
    juce::Graphics g(backgroundImage);
    if (scale != 1.0f)
        g.addTransform(juce::AffineTransform::scale(scale));
    drawPlate(g);
    drawHeaderPanel(g);
    drawControlsStrip(g);
    drawGroupFrame(g, chorusArea.reduced(chorusFrameInsetX, frameInsetY).toFloat(), "CHORUS");
    drawGroupFrame(g, modeArea.reduced(modeFrameInsetX, frameInsetY).toFloat(), "MODE");
    drawDisplayFace(g, displayArea.toFloat(), displayPowered);
    // Every pixel is opaque by now: without an alpha channel each frame copies it instead of blending.
    backgroundImage = backgroundImage.convertedToFormat(juce::Image::RGB);
    backgroundPowered = displayPowered;
    backgroundDirty = false;
    if (scale == 1.0f && displayPowered && !animatedArea.isEmpty())
        ribbonRaster.setBand(animatedArea, backgroundImage,
                             centreLineGradient(ribbonAreaOf(displayArea.toFloat())));
    else
        ribbonRaster.clear();
}

// Copied pixel for pixel: undoing the window's scale leaves a whole-pixel offset, and where
// the window's origin falls between device pixels the nearest one is taken rather than
// resampling the whole picture.
void SorviaGUI::drawBackground(juce::Graphics& g, float scale) const
{
    if (scale == 1.0f)
    {
        g.drawImageAt(backgroundImage, 0, 0);
        return;
    }
    juce::Graphics::ScopedSaveState savedState(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(backgroundImage, juce::AffineTransform::scale(1.0f / scale));
}

void SorviaGUI::drawPlate(juce::Graphics& g)
{
    const juce::Colour baseTop{0xFF05080D}, baseBottom{0xFF080C14};
    const juce::Colour outerFace{0xFF0E1118}, outerSheenTop{0x5EFFFFFF}, outerSheenBottom{0x22FFFFFF};
    const juce::Colour innerFace{0xFF0A0D12}, innerSheenTop{0x10FFFFFF}, innerSheenBottom{0x0AFFFFFF};
    const juce::Colour innerOutline{0xFF1C232D};
    constexpr float outerInsetX = 0.015f, outerInsetY = 0.04f, outerCornerRatio = 0.04f;
    constexpr float innerInsetX = 0.012f, innerInsetY = 0.025f, innerCornerRatio = 0.72f;
    constexpr float outerOutlineThickness = 1.2f, innerOutlineThickness = 1.0f;

    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill({baseTop, 0.0f, 0.0f, baseBottom, 0.0f, bounds.getHeight(), false});
    g.fillAll();

    const auto outer = bounds.reduced(outerInsetX * bounds.getWidth(), outerInsetY * bounds.getHeight());
    const float outerCorner = outerCornerRatio * juce::jmin(outer.getWidth(), outer.getHeight());
    g.setColour(outerFace);
    g.fillRoundedRectangle(outer, outerCorner);
    fillSheen(g, outer, outerCorner, outerSheenTop, outerSheenBottom);
    g.setColour(borderColour);
    g.drawRoundedRectangle(outer, outerCorner, outerOutlineThickness);

    const auto inner = outer.reduced(innerInsetX * outer.getWidth(), innerInsetY * outer.getHeight());
    const float innerCorner = innerCornerRatio * outerCorner;
    g.setColour(innerFace);
    g.fillRoundedRectangle(inner, innerCorner);
    fillSheen(g, inner, innerCorner, innerSheenTop, innerSheenBottom);
    g.setColour(innerOutline);
    g.drawRoundedRectangle(inner, innerCorner, innerOutlineThickness);
}

void SorviaGUI::drawHeaderPanel(juce::Graphics& g)
{
    const juce::Colour sheenTop{0x08FFFFFF}, sheenBottom{0x00FFFFFF};
    constexpr float glowLineInner = 0.4f, glowLineOuter = 0.08f;
    constexpr juce::uint8 glowAlpha = 0x59;
    constexpr float glowBaseWidth = 1.0f, glowExtraWidth = 5.0f;

    const auto header = headerArea.toFloat();
    const float x = header.getX(), y = header.getY(), w = header.getWidth(), h = header.getHeight();
    fillSheen(g, header, panelCornerSize, sheenTop, sheenBottom);

    // Highlight along the bottom edge.
    g.setColour(highlightLineColour);
    g.drawHorizontalLine((int)std::round(y + h), x, x + w);

    // Two glowing lines either side of the title.
    const float cy = y + h / 2;
    const auto glow = blueAccent.withAlpha(glowAlpha);
    drawGlowLine(g, {x + glowLineOuter * w, cy, x + glowLineInner * w, cy}, glow, glowBaseWidth,
                 glowExtraWidth);
    drawGlowLine(g, {x + w - glowLineInner * w, cy, x + w - glowLineOuter * w, cy}, glow, glowBaseWidth,
                 glowExtraWidth);
}

void SorviaGUI::drawControlsStrip(juce::Graphics& g)
{
    const juce::Colour sheenTop{0x05FFFFFF}, sheenBottom{0x00FFFFFF};

    const auto strip = controlsArea.toFloat();
    fillSheen(g, strip, panelCornerSize, sheenTop, sheenBottom);

    // Highlight along the top edge.
    g.setColour(highlightLineColour);
    g.drawHorizontalLine((int)std::round(strip.getY()), strip.getX(), strip.getRight());
}

void SorviaGUI::drawGlowLine(juce::Graphics& g, juce::Line<float> line, juce::Colour colour, float baseWidth,
                             float extraWidth)
{
    constexpr juce::uint8 outerAlpha = 0x1A, middleAlpha = 0x2E;
    constexpr float middleShare = 0.55f;

    g.setColour(colour.withAlpha(outerAlpha));
    g.drawLine(line, baseWidth + extraWidth);
    g.setColour(colour.withAlpha(middleAlpha));
    g.drawLine(line, baseWidth + middleShare * extraWidth);
    g.setColour(colour);
    g.drawLine(line, baseWidth);
}

void SorviaGUI::drawGroupFrame(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption)
{
    const juce::Colour frameColour{0x327D96AF};
    constexpr float fontRatio = 0.1f, minFontHeight = 11.0f;
    constexpr float gapPadding = 1.3f, captionRise = 0.72f, captionHeight = 1.2f;
    constexpr float corner = 9.0f, frameThickness = 1.1f;

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float fontHeight = juce::jmax(fontRatio * h, minFontHeight);
    g.setFont(juce::Font(fontHeight, juce::Font::bold));

    // The caption sits in a gap cut into the top edge.
    const float gap = g.getCurrentFont().getStringWidthFloat(caption) + gapPadding * fontHeight;
    const float gapStart = x + w / 2 - gap / 2;
    const float gapEnd = gapStart + gap;

    juce::Path frame;
    frame.startNewSubPath(x + corner, y);
    frame.lineTo(gapStart, y);

    frame.startNewSubPath(gapEnd, y);
    frame.lineTo(x + w - corner, y);
    frame.quadraticTo(x + w, y, x + w, y + corner);
    frame.lineTo(x + w, y + h - corner);
    frame.quadraticTo(x + w, y + h, x + w - corner, y + h);
    frame.lineTo(x + corner, y + h);

    frame.startNewSubPath(x + corner, y + h);
    frame.quadraticTo(x, y + h, x, y + h - corner);
    frame.startNewSubPath(x, y + h - corner);
    frame.lineTo(x, y + corner);
    frame.startNewSubPath(x, y + corner);
    frame.quadraticTo(x, y, x + corner, y);

    g.setColour(frameColour);
    g.strokePath(frame, juce::PathStrokeType(frameThickness, juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::butt));

    g.setColour(dimTextColour);
    g.drawText(
        caption,
        juce::Rectangle<float>(gapStart, y - captionRise * fontHeight, gap, captionHeight * fontHeight),
        juce::Justification::centred, true);
}

//== Display =======================================================================================

namespace
{
constexpr int ribbonBars = 90;
constexpr float minDisplaySide = 10.0f;
constexpr float displayCorner = 10.0f;
constexpr float ribbonInsetY = 0.12f;
constexpr double centreLineSwing = 0.24;

// The three travelling sines' amplitudes and the share of their sum the ribbon shows.
constexpr double fastWaveAmplitude = 0.42, mainWaveAmplitude = 1.0, slowWaveAmplitude = 0.35;
// How fast each runs along the ribbon, in radians per ribbon width.
constexpr double fastWaveSpeed = 15.0, mainWaveSpeed = 7.2, slowWaveSpeed = 4.4;
constexpr double waveShare = 0.5;
// The ribbon's half-height per unit of wave: amp = (|n| * ampPerWave + minAmp) * ribbon height,
// of which swingShare follows the wave and restShare stays.
constexpr double ampPerWave = 0.34, minAmp = 0.2;
constexpr double swingShare = 0.75, restShare = 0.25;

constexpr float longestOverhang = 8.0f;

// Per bar line: alpha = slope * level + floor, and how far it reaches past the bar's ends.
struct BarLine
{
    double slope, floor;
    float overhang;
    bool toMidOnly;
};
constexpr BarLine barLines[] = {
    {0.1, 0.08, longestOverhang, false},
    {0.24, 0.14, 3.0f, false},
    {0.55, 0.4, 0.0f, false},
    {0.08, 0.02, 0.0f, true},
};

constexpr float lineGlowThickness = 12.0f, shadowGlowThickness = 8.0f, lineThickness = 2.4f;
constexpr juce::uint8 lineGlowAlpha = 0x14, shadowGlowAlpha = 0x12;
constexpr float shadowDrop = 2.0f;
// The faint wide glows follow the line through every fourth of its points: at their few percent of
// opacity the difference stays below a level, at a fraction of the cost of stroking every point.
constexpr int glowPointSpacing = 4;
// Anti-aliasing and rounding may touch one more pixel; one more again for safety.
constexpr float edgeAllowance = 2.0f;

// The share of a bar's amplitude above the centre line for a wave value n; below it, the share
// for -n.
double barShareAbove(double n)
{
    return (0.5 * n + 0.5) * swingShare + restShare;
}

// Narrows the ribbon towards both ends: 1 in the middle, 0.25 at either end.
double envelopeAt(double u)
{
    const double pi = juce::MathConstants<double>::pi;
    return 0.75 * std::pow(std::sin(pi * u), 0.8) + 0.25;
}

// The largest |wave(u)| at any u and time: every sine at its peak under the envelope's top.
double waveBound()
{
    return (fastWaveAmplitude + mainWaveAmplitude + slowWaveAmplitude) * waveShare * envelopeAt(0.5);
}
} // namespace

double SorviaGUI::RibbonWave::operator()(double u) const
{
    return withEnvelope(u, envelopeAt(u));
}

double SorviaGUI::RibbonWave::withEnvelope(double u, double envelope) const
{
    return combine(std::sin(fastWaveSpeed * u - phase2), std::sin(mainWaveSpeed * u + phase1),
                   std::cos(slowWaveSpeed * u + phase3), envelope);
}

double SorviaGUI::RibbonWave::combine(double fastSine, double mainSine, double slowCosine, double envelope)
{
    const double waves =
        fastWaveAmplitude * fastSine + mainWaveAmplitude * mainSine + slowWaveAmplitude * slowCosine;
    return waves * waveShare * envelope;
}

namespace
{
// The sine and cosine of start + step * j for j = 0, 1, 2...: turned on by one step at a time
// instead of evaluated at every point, which drifts by about 1e-13 over a line of 2000 points.
struct SineSteps
{
    double sine, cosine;
    const double stepSine, stepCosine;

    SineSteps(double start, double step)
        : sine(std::sin(start)), cosine(std::cos(start)), stepSine(std::sin(step)), stepCosine(std::cos(step))
    {
    }

    void advance()
    {
        const double next = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = next;
    }
};

// The centre line has a point per pixel of the ribbon's width.
int centreLinePointsFor(juce::Rectangle<float> ribbon)
{
    return juce::jmax(2, (int)std::ceil(ribbon.getWidth()));
}

double centreLinePosition(int point, int count)
{
    return (double)point / (double)(count - 1);
}
} // namespace

// How far above or below the centre line anything of the ribbon can be drawn at any time: the
// bars with their overhang and the centre line with its glow and its dropped shadow.
float SorviaGUI::ribbonReach(float ribbonHeight)
{
    const double n = waveBound();
    const double barReach = barShareAbove(n) * (n * ampPerWave + minAmp);
    const float bars = (float)(barReach * ribbonHeight) + longestOverhang;
    const float line = (float)(n * ribbonHeight * centreLineSwing) + shadowDrop + lineGlowThickness / 2;
    return juce::jmax(bars, line) + edgeAllowance;
}

juce::Rectangle<float> SorviaGUI::ribbonAreaOf(juce::Rectangle<float> display)
{
    return display.reduced(0.0f, ribbonInsetY * display.getHeight());
}

// The band of the display the ribbon can ever draw on: the rows above and below it never change,
// so the poll leaves them alone.
void SorviaGUI::layOutAnimatedArea()
{
    const auto display = displayArea.toFloat();
    const auto ribbon = ribbonAreaOf(display);
    if (display.getWidth() < minDisplaySide || display.getHeight() < minDisplaySide ||
        ribbon.getHeight() < minDisplaySide)
    {
        animatedArea = {};
        return;
    }

    const float reach = ribbonReach(ribbon.getHeight());
    const int top = (int)std::floor(display.getCentreY() - reach);
    const int bottom = (int)std::ceil(display.getCentreY() + reach);
    animatedArea =
        displayArea.getIntersection({displayArea.getX(), top, displayArea.getWidth(), bottom - top});
}

// The ribbon's motion comes from the clock alone, so its speed does not depend on the frame rate.
SorviaGUI::RibbonWave SorviaGUI::ribbonWaveAt(double seconds)
{
    const double twoPi = juce::MathConstants<double>::twoPi;
    return {std::fmod(1.32 * seconds, twoPi), std::fmod(1.98 * seconds, twoPi),
            std::fmod(0.77 * seconds, twoPi)};
}

double SorviaGUI::displayedSeconds() const
{
    return pinnedAnimationSeconds.value_or(tickSeconds);
}

void SorviaGUI::advanceRibbon()
{
    tickSeconds = juce::Time::getMillisecondCounterHiRes() * 0.001;
    const auto previous = tickExtents;
    layOutRibbonFrame(displayArea.toFloat());
    tickExtents = ribbonExtents;
    // One rectangle: each one more costs the window system more than the rows it would spare.
    repaint(previous.isEmpty() ? tickExtents : previous.getUnion(tickExtents));
}

void SorviaGUI::drawDisplayFace(juce::Graphics& g, juce::Rectangle<float> area, bool displayPowered)
{
    const juce::Colour faceTop{0xFF050A10}, faceBottom{0xFF0A0F16}, outline{0xFF202C3A};
    const juce::Colour unpoweredFace{0xFF010204}, unpoweredOutline{0xFF121820};
    constexpr float unpoweredInset = 1.0f, unpoweredCorner = 9.0f;

    if (area.getWidth() < minDisplaySide || area.getHeight() < minDisplaySide)
        return;

    fillSheen(g, area, displayCorner, faceTop, faceBottom);
    g.setColour(outline);
    g.drawRoundedRectangle(area, displayCorner, 1.0f);

    if (!displayPowered)
    {
        g.setColour(unpoweredFace);
        g.fillRoundedRectangle(area.reduced(unpoweredInset), unpoweredCorner);
        g.setColour(unpoweredOutline);
        g.drawRoundedRectangle(area, displayCorner, 1.0f);
    }
}

bool SorviaGUI::ribbonNeedsRoundedClip(juce::Rectangle<float> display)
{
    const auto ribbon = ribbonAreaOf(display);
    return display.getHeight() / 2 - ribbonReach(ribbon.getHeight()) < displayCorner;
}

bool SorviaGUI::canDrawRibbonOnRaster(float scale) const
{
    return scale == 1.0f && ribbonRaster.isReady() && ribbonRaster.getBand() == animatedArea &&
           !ribbonNeedsRoundedClip(displayArea.toFloat());
}

juce::ColourGradient SorviaGUI::centreLineGradient(juce::Rectangle<float> ribbon)
{
    const float midY = ribbon.getY() + ribbon.getHeight() / 2;
    juce::ColourGradient gradient{greenAccent,       ribbon.getX(), midY, purpleAccent,
                                  ribbon.getRight(), midY,          false};
    gradient.addColour(0.5, blueAccent);
    return gradient;
}

// On the raster, the band is always drawn whole (its background included); a line with points
// left out is then drawn over it by the renderer.
void SorviaGUI::drawRibbon(juce::Graphics& g, juce::Rectangle<float> area, bool onRaster)
{
    juce::Graphics::ScopedSaveState savedState(g);
    // Clipped to the display's rounded corners only where the ribbon can reach them: a rectangle
    // clips far faster, and differs from the rounded clip's straight edges by at most two levels
    // in the display's last column.
    if (ribbonNeedsRoundedClip(area))
    {
        juce::Path clip;
        clip.addRoundedRectangle(area, displayCorner);
        g.reduceClipRegion(clip);
    }
    else
    {
        g.reduceClipRegion(area.toNearestInt());
    }

    const auto ribbon = ribbonAreaOf(area);
    const bool hasRibbon = layOutRibbonFrame(area);
    const bool wholeLine = hasRibbon && centreLine.size() == (size_t)centreLinePointsFor(ribbon);
    if (onRaster)
    {
        ribbonRaster.startFrame(ribbonExtents);
        if (wholeLine)
            drawRibbonOnRaster();
        ribbonRaster.drawFrame(g);
    }
    if (hasRibbon && !(onRaster && wholeLine))
        drawRibbonWithRenderer(g, ribbon);
}

// Works out the displayed frame's bars and centre line and where they draw, unless that frame is
// laid out already; false where the display is too small for them.
bool SorviaGUI::layOutRibbonFrame(juce::Rectangle<float> area)
{
    const double seconds = displayedSeconds();
    if (laidOut && laidOut->seconds == seconds && laidOut->display == area)
        return laidOut->hasRibbon;

    const bool hasRibbon = layOutRibbonPoints(area);
    ribbonExtents = hasRibbon ? ribbonExtentsOfFrame() : juce::Rectangle<int>();
    laidOut = LaidOutFrame{seconds, area, hasRibbon};
    return hasRibbon;
}

bool SorviaGUI::layOutRibbonPoints(juce::Rectangle<float> area)
{
    const auto ribbon = ribbonAreaOf(area);
    if (area.getWidth() < minDisplaySide || area.getHeight() < minDisplaySide ||
        ribbon.getWidth() < minDisplaySide || ribbon.getHeight() < minDisplaySide)
        return false;

    // One copy of the audio thread's levels per frame; the whole frame works on it.
    SpectrumAnalyser::Bands bands;
    audioProcessor.copySpectrumBands(bands);

    const auto wave = ribbonWaveAt(displayedSeconds());
    const float centreY = area.getY() + area.getHeight() / 2;
    const float step = ribbon.getWidth() / (float)ribbonBars;
    if (!std::isfinite(step) || step <= 0.0f)
        return false;
    collectRibbonPoints(area.getX(), step, ribbon.getHeight(), centreY, bands, wave);
    buildCentreLine(ribbon, centreY, wave);
    return true;
}

void SorviaGUI::collectRibbonPoints(float left, float step, float ribbonHeight, float centreY,
                                    const SpectrumAnalyser::Bands& bands, const RibbonWave& wave)
{
    constexpr double blueUntil = 0.55;
    constexpr int lastBand = SpectrumAnalyser::numBands - 1;

    ribbonPoints.clear();
    for (int i = 0; i < ribbonBars; ++i)
    {
        const double u = (double)i / (double)(ribbonBars - 1);
        const double n = wave(u);

        const float px = (float)i * step + left + step / 2;
        const double amp = (std::abs(n) * ampPerWave + minAmp) * ribbonHeight;
        const float top = (float)(centreY - barShareAbove(n) * amp);
        const float bottom = (float)(centreY + barShareAbove(-n) * amp);
        const float mid = (float)(centreY + ribbonHeight * n * centreLineSwing);
        if (!std::isfinite(px) || !std::isfinite(top) || !std::isfinite(bottom) || !std::isfinite(mid))
            continue;

        // Green at the left, through blue, to purple at the right.
        auto colour = greenAccent.interpolatedWith(blueAccent, (float)u);
        if (u > blueUntil)
            colour = colour.interpolatedWith(purpleAccent, (float)((u - blueUntil) / (1.0 - blueUntil)));

        // Brightness from the two nearest bands, blended linearly.
        const double r = lastBand * u;
        const int k = (int)std::floor(r);
        const int k0 = juce::jlimit(0, lastBand, k);
        const int k1 = juce::jlimit(0, lastBand, k0 + 1);
        const double blended = bands[(size_t)k0] + (bands[(size_t)k1] - bands[(size_t)k0]) * (r - k0);
        const float level = (float)juce::jlimit(0.0, 1.0, blended * blended);

        ribbonPoints.x.push_back(px);
        ribbonPoints.mid.push_back(mid);
        ribbonPoints.top.push_back(top);
        ribbonPoints.bottom.push_back(bottom);
        ribbonPoints.level.push_back(level);
        ribbonPoints.colour.push_back(colour);
    }
}

void SorviaGUI::buildCentreLine(juce::Rectangle<float> ribbon, float centreY, const RibbonWave& wave)
{
    centreLine.clear();
    centreGlow.clear();
    const int count = centreLinePointsFor(ribbon);
    if ((int)centreLineEnvelope.size() != count) // a new width
    {
        centreLineEnvelope.resize((size_t)count);
        for (int j = 0; j < count; ++j)
            centreLineEnvelope[(size_t)j] = envelopeAt(centreLinePosition(j, count));
    }
    const double step = centreLinePosition(1, count);
    SineSteps fast(-wave.phase2, fastWaveSpeed * step), main(wave.phase1, mainWaveSpeed * step),
        slow(wave.phase3, slowWaveSpeed * step);
    for (int j = 0; j < count; ++j)
    {
        const double u = centreLinePosition(j, count);
        const double n =
            RibbonWave::combine(fast.sine, main.sine, slow.cosine, centreLineEnvelope[(size_t)j]);
        fast.advance();
        main.advance();
        slow.advance();
        const auto px = (float)(u * ribbon.getWidth() + ribbon.getX());
        const auto py = (float)(n * ribbon.getHeight() * centreLineSwing + centreY);
        if (!std::isfinite(px) || !std::isfinite(py))
            continue;

        centreLine.push_back({px, py});
        if (centreGlow.empty() || j % glowPointSpacing == 0 || j == count - 1)
            centreGlow.push_back({px, py});
    }
}

// The rows this frame's bars and centre line (with its glow and its dropped shadow) cover, with
// room for anti-aliasing, across the display.
juce::Rectangle<int> SorviaGUI::ribbonExtentsOfFrame() const
{
    auto rows = juce::Range<float>::withStartAndLength(animatedArea.getCentreY(), 0.0f);
    for (size_t i = 0; i < ribbonPoints.size(); ++i)
        rows = rows.getUnionWith(
            {ribbonPoints.top[i] - longestOverhang, ribbonPoints.bottom[i] + longestOverhang});
    const float lineReach = juce::jmax(lineGlowThickness / 2, shadowDrop + shadowGlowThickness / 2);
    for (const auto& point : centreLine)
        rows = rows.getUnionWith({point.y - lineReach, point.y + lineReach});

    const int top = (int)std::floor(rows.getStart() - edgeAllowance);
    const int bottom = (int)std::ceil(rows.getEnd() + edgeAllowance);
    return animatedArea.getIntersection({animatedArea.getX(), top, animatedArea.getWidth(), bottom - top});
}

// Each bar's column and its lines, in the order they are drawn.
template <typename DrawBar> void SorviaGUI::forEachBar(DrawBar&& draw) const
{
    std::array<RibbonRaster::VerticalLine, std::size(barLines)> lines;
    for (size_t i = 0; i < ribbonPoints.size(); ++i)
    {
        const int column = (int)std::round(ribbonPoints.x[i]);
        const double level = ribbonPoints.level[i];
        size_t count = 0;
        for (const auto& barLine : barLines)
        {
            const float from = ribbonPoints.top[i] - barLine.overhang;
            const float to =
                barLine.toMidOnly ? ribbonPoints.mid[i] : ribbonPoints.bottom[i] + barLine.overhang;
            if (to > from)
                lines[count++] = {
                    from, to,
                    ribbonPoints.colour[i].withAlpha(alphaByte(barLine.slope * level + barLine.floor))};
        }
        draw(column, lines.data(), count);
    }
}

void SorviaGUI::drawRibbonOnRaster()
{
    forEachBar([this](int column, const RibbonRaster::VerticalLine* lines, size_t count)
               { ribbonRaster.drawVerticalLines(column, lines, count); });
    ribbonRaster.strokeFaintPolyline(
        centreGlow, {{lineGlowThickness, 0.0f, tealAccent.withAlpha(lineGlowAlpha)},
                     {shadowGlowThickness, shadowDrop, purpleAccent.withAlpha(shadowGlowAlpha)}});
    ribbonRaster.strokePolylineWithGradient(centreLine, lineThickness);
}

// Along this smooth line no joint turns by the tenth of a radian at which a curved joint would
// add an arc: a bevelled joint draws the same outline (within a level of anti-aliasing) without
// the two arctangents a curved one takes per point.
void SorviaGUI::drawRibbonWithRenderer(juce::Graphics& g, juce::Rectangle<float> ribbon)
{
    forEachBar(
        [&g](int column, const RibbonRaster::VerticalLine* lines, size_t count)
        {
            for (size_t i = 0; i < count; ++i)
            {
                g.setColour(lines[i].colour);
                g.drawVerticalLine(column, lines[i].top, lines[i].bottom);
            }
        });

    const auto strokeOf = [this, &g](const RibbonRaster::Polyline& line, float thickness, float drop)
    {
        strokedLine.clear();
        for (size_t i = 0; i < line.size(); ++i)
        {
            const juce::Point<float> point{line[i].x, line[i].y + drop};
            i == 0 ? strokedLine.startNewSubPath(point) : strokedLine.lineTo(point);
        }
        g.strokePath(strokedLine, {thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded});
    };
    g.setColour(tealAccent.withAlpha(lineGlowAlpha));
    strokeOf(centreGlow, lineGlowThickness, 0.0f);
    g.setColour(purpleAccent.withAlpha(shadowGlowAlpha));
    strokeOf(centreGlow, shadowGlowThickness, shadowDrop);
    g.setGradientFill(centreLineGradient(ribbon));
    strokeOf(centreLine, lineThickness, 0.0f);
}
