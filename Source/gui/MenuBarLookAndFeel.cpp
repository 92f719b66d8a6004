/*
 * Draws a menu bar's popup menus in a dark style: a vertical gradient background with two
 * outlines, a translucent highlight on the hovered item, bold text for the ticked entry, a stroked
 * chevron for submenus, and bold upper-case section headers. setSizes sets the item font, header
 * font and item height from the bar's height. Drawing and measuring both read those fields, so
 * they keep their defaults until setSizes is called. Icons, shortcut text, the active flag and any
 * caller-supplied text colour are ignored.
 */
#include "gui/MenuBarLookAndFeel.h"

#include <cmath>

namespace
{
// Fractions of the menu bar's height. For a 40-pixel bar the item font is 11.2, the header font
// 12.8 and the item height round(13.2) = 13.
constexpr float itemFontRatio = 0.28f;
constexpr float headerFontRatio = 0.32f;
constexpr float itemHeightRatio = 0.33f;

constexpr juce::uint32 backgroundTopColour = 0xff101112;
constexpr juce::uint32 backgroundBottomColour = 0xff0f1011;
constexpr juce::uint32 outerOutlineColour = 0xff384452;
constexpr juce::uint32 innerOutlineColour = 0xb44e4f51;
constexpr int outerOutlineInset = 1;
constexpr int innerOutlineInset = 3;

constexpr juce::uint32 separatorColour = 0xff2a333d;
constexpr int separatorSideInset = 8;
constexpr int separatorIdealHeight = 6;

constexpr juce::uint32 highlightColour = 0x28ffffff;
constexpr juce::uint32 highlightedTextColour = 0xffffffff;
constexpr juce::uint32 textColour = 0xf0e6eef2;
constexpr int itemSideInset = 4;
constexpr int itemTopInset = 1;
constexpr int itemTextIndent = 12;

constexpr int arrowOffsetFromRight = 14;
constexpr float arrowBack = 3.0f;
constexpr float arrowForward = 1.5f;
constexpr float arrowHalfHeight = 4.0f;
constexpr float arrowThickness = 1.4f;

constexpr juce::uint32 headerColour = 0xffffffff;
constexpr int headerTextIndent = 10;

// A rectangle shrunk by the inset on every side, never negative in size.
juce::Rectangle<int> insetBox(int width, int height, int inset)
{
    // Each side loses the inset, so the size shrinks by twice the inset. For example, width 5 with
    // inset 3 gives -1, which is clamped to 0.
    return {inset, inset, juce::jmax(width - 2 * inset, 0), juce::jmax(height - 2 * inset, 0)};
}
} // namespace

void MenuBarLookAndFeel::setSizes(float menuBarHeight)
{
    itemFontHeight = menuBarHeight * itemFontRatio;
    headerFontHeight = menuBarHeight * headerFontRatio;
    itemHeight = (int)std::round(menuBarHeight * itemHeightRatio);
}

void MenuBarLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    // The fill covers only the outer box and leaves the one-pixel ring at the edge unpainted. The
    // gradient still runs from row 0 to the full height.
    const auto outer = insetBox(width, height, outerOutlineInset).toFloat();
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(backgroundTopColour), 0.0f,
                                                     juce::Colour(backgroundBottomColour), (float)height));
    g.fillRect(outer);

    g.setColour(juce::Colour(outerOutlineColour));
    g.drawRect(outer, 1.0f);
    g.setColour(juce::Colour(innerOutlineColour));
    // The second outline sits two pixels inside the first, at inset 3 instead of 1.
    g.drawRect(insetBox(width, height, innerOutlineInset).toFloat(), 1.0f);
}

void MenuBarLookAndFeel::drawSeparator(juce::Graphics& g, const juce::Rectangle<int>& area)
{
    const auto left = area.getX() + separatorSideInset;
    const auto right = area.getRight() - separatorSideInset;
    // An area 16 pixels wide or less leaves no room once both side insets are removed, so nothing
    // is drawn.
    if (right <= left)
        return;
    g.setColour(juce::Colour(separatorColour));
    // A one-pixel line at the area's vertical middle. For an area at y 0 with height 6, that is
    // row 3.
    g.fillRect(left, area.getY() + area.getHeight() / 2, right - left, 1);
}

void MenuBarLookAndFeel::drawSubMenuArrow(juce::Graphics& g, const juce::Rectangle<int>& itemArea)
{
    // The chevron's tip is 1.5 pixels right of this x and its arms 3 pixels left of it, spanning 4
    // pixels above and below the centre row.
    const auto a = (float)(itemArea.getRight() - arrowOffsetFromRight);
    const auto cy = (float)(itemArea.getY() + itemArea.getHeight() / 2);
    juce::Path arrow;
    arrow.startNewSubPath(a - arrowBack, cy - arrowHalfHeight);
    arrow.lineTo(a + arrowForward, cy);
    arrow.lineTo(a - arrowBack, cy + arrowHalfHeight);
    // The stroke uses whatever colour is already set. In drawPopupMenuItem that is the item's text
    // colour, set just before.
    g.strokePath(arrow, juce::PathStrokeType(arrowThickness, juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::butt));
}

void MenuBarLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool /*isActive*/, bool isHighlighted,
                                           bool isTicked, bool hasSubMenu, const juce::String& text,
                                           const juce::String& /*shortcutKeyText*/,
                                           const juce::Drawable* /*icon*/, const juce::Colour* /*textColour*/)
{
    if (isSeparator)
    {
        drawSeparator(g, area);
        return;
    }

    // The item box is inset 4 pixels at each side and 1 at top and bottom, clamped to zero so tiny
    // areas give an empty box.
    const juce::Rectangle<int> r(area.getX() + itemSideInset, area.getY() + itemTopInset,
                                 juce::jmax(area.getWidth() - 2 * itemSideInset, 0),
                                 juce::jmax(area.getHeight() - 2 * itemTopInset, 0));
    if (isHighlighted)
    {
        g.setColour(juce::Colour(highlightColour));
        g.fillRect(r);
    }
    g.setColour(juce::Colour(isHighlighted ? highlightedTextColour : textColour));

    // The ticked entry is the current one: it is shown bold instead of with a tick mark.
    g.setFont(juce::Font(itemFontHeight, isTicked ? juce::Font::bold : juce::Font::plain));
    // The text is indented 12 pixels from both sides of the item box. The final true shortens text
    // that does not fit with ellipses.
    g.drawText(text,
               juce::Rectangle<int>(r.getX() + itemTextIndent, r.getY(),
                                    juce::jmax(r.getWidth() - 2 * itemTextIndent, 0), r.getHeight()),
               juce::Justification::centredLeft, true);

    // The arrow is placed against the inset box, so its reference x lies 14 + 4 = 18 pixels from
    // the area's right edge.
    if (hasSubMenu)
        drawSubMenuArrow(g, r);
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    g.setColour(juce::Colour(headerColour));
    g.setFont(juce::Font(headerFontHeight, juce::Font::bold));
    // The header is indented 10 pixels on each side, with its name drawn upper-case.
    g.drawText(sectionName.toUpperCase(),
               juce::Rectangle<int>(area.getX() + headerTextIndent, area.getY(),
                                    juce::jmax(area.getWidth() - 2 * headerTextIndent, 0), area.getHeight()),
               juce::Justification::centredLeft, true);
}

juce::Font MenuBarLookAndFeel::getPopupMenuFont()
{
    return juce::Font(itemFontHeight, juce::Font::plain);
}

void MenuBarLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                   int standardMenuItemHeight, int& idealWidth,
                                                   int& idealHeight)
{
    // The base call supplies idealWidth. Its height result is then replaced: 6 for separators,
    // itemHeight for other items, whatever standardMenuItemHeight was.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth,
                                                    idealHeight);
    idealHeight = isSeparator ? separatorIdealHeight : itemHeight;
}
