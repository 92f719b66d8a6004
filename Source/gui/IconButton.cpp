/*
 * Paints a button in one of two styles, picked on every paint by whether its label text is empty:
 * a filled, outlined rounded box with the label and an optional icon centred as one group, or a
 * bare icon with a round halo drawn only while hovered or pressed. The setters store the text, the
 * owned icon or a fixed icon size and then repaint. By default the icon is sized in proportion to
 * the button; after setFixedIconSize, both styles use the stored size instead, clamped to the
 * space available.
 */
#include "gui/IconButton.h"

namespace
{
constexpr juce::uint32 fillDownColour = 0xff3b4045;
constexpr juce::uint32 fillHighlightedColour = 0xff30363b;
constexpr juce::uint32 fillNormalColour = 0xff181e24;
constexpr juce::uint32 outlineColour = 0xff384452;
constexpr juce::uint32 labelColour = 0xffdce6f0;
constexpr float cornerSize = 5.0f;
constexpr float outlineThickness = 1.0f;

constexpr float textAreaSideInset = 0.1f; // of the button's width, on each side
constexpr float labelFontRatio = 0.5f;
constexpr float minLabelFontHeight = 11.0f;
constexpr float iconWidthRatio = 0.22f; // of the text area's width
constexpr float iconHeightRatio = 0.5f;
constexpr float gapRatio = 0.04f;
constexpr float minGap = 6.0f;
constexpr int labelRightMargin = 6;

constexpr float outerInsetRatio = 0.03f;
constexpr float haloInsetRatio = 0.08f;
constexpr juce::uint32 haloHighlightedColour = 0x28ffffff;
constexpr juce::uint32 haloDownColour = 0x3cffffff;
constexpr juce::uint32 haloRingHighlightedColour = 0x528296af;
constexpr juce::uint32 haloRingDownColour = 0x788296af;
constexpr float haloRingThicknessRatio = 0.03f;
constexpr float minHaloRingThickness = 1.0f;
constexpr float iconOnlySizeRatio = 0.62f;

// The pressed colour wins over the hover colour when both flags are set.
juce::Colour buttonFill(bool highlighted, bool down)
{
    return juce::Colour(down ? fillDownColour : highlighted ? fillHighlightedColour : fillNormalColour);
}
} // namespace

IconButton::IconButton(const juce::String& componentName) : juce::Button(componentName)
{
}

void IconButton::setText(const juce::String& newText)
{
    text = newText;
    repaint();
}

void IconButton::setIcon(std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move(newIcon);
    repaint();
}

void IconButton::setFixedIconSize(float width, float height)
{
    fixedIconSize = true;
    iconWidth = width;
    iconHeight = height;
    repaint();
}

void IconButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown)
{
    // An empty label selects the icon-only style, even when an icon and a fixed size are set.
    if (text.isNotEmpty())
        paintLabelledButton(g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    else
        paintIconOnlyButton(g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void IconButton::paintLabelledButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // The half-pixel offset puts the one-pixel outline on pixel centres; jmax keeps a 0 or 1 pixel
    // button from getting a negative size.
    const juce::Rectangle<float> r(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f));

    g.setColour(buttonFill(highlighted, down));
    g.fillRoundedRectangle(r, cornerSize);
    g.setColour(juce::Colour(outlineColour));
    g.drawRoundedRectangle(r, cornerSize, outlineThickness);

    // Example: a 200x40 button gives r = (0.5, 0.5, 199, 39), so the text area starts at 20.4, is
    // 159.2 wide and is centred at 100.
    const juce::Rectangle<float> textArea(r.getX() + textAreaSideInset * r.getWidth(), r.getY(),
                                          (1.0f - 2.0f * textAreaSideInset) * r.getWidth(), r.getHeight());
    const juce::Font font(juce::jmax(r.getHeight() * labelFontRatio, minLabelFontHeight), juce::Font::bold);

    // For that 200x40 button: min(0.22 * 159.2, 0.5 * 39) = 19.5, so the icon is a 19.5 square.
    auto iconW = juce::jmin(iconWidthRatio * textArea.getWidth(), iconHeightRatio * r.getHeight());
    auto iconH = iconW;
    if (fixedIconSize)
    {
        iconW = juce::jmin(textArea.getWidth(), iconWidth);
        iconH = juce::jmin(r.getHeight(), iconHeight);
    }
    const auto gap = juce::jmax(gapRatio * r.getWidth(), minGap);

    const auto textWidth = font.getStringWidthFloat(text);
    const auto centreX = textArea.getCentreX();
    auto textStart = centreX - textWidth / 2.0f;

    if (icon != nullptr)
    {
        // Icon, gap and text are centred as one group. With a text width of 60: x0 = 100 - (19.5 +
        // 7.96 + 60) / 2 = 56.27, and the text starts at 83.73, rounded to 84.
        const auto x0 = centreX - (iconW + gap + textWidth) / 2.0f;
        const juce::Rectangle<float> iconArea(x0, 0.5f + r.getHeight() / 2.0f - iconH / 2.0f, iconW, iconH);
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred, 1.0f);
        textStart = x0 + iconW + gap;
    }

    const auto tx = (int)std::round(textStart);
    g.setColour(juce::Colour(labelColour));
    g.setFont(font);
    // The text box runs from the computed start to 6 px short of the right edge and is fitted to a
    // single line.
    g.drawFittedText(text, tx, 0, getWidth() - tx - labelRightMargin, getHeight(),
                     juce::Justification::centredLeft, 1);
}

void IconButton::paintIconOnlyButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // Example: a 40x40 button gives outer = (1.2, 1.2, 37.6, 37.6); the halo then loses 3.008 on
    // each side and its ring is max(1.2, 1) = 1.2 thick.
    const juce::Rectangle<float> outer(outerInsetRatio * w, outerInsetRatio * h,
                                       juce::jmax(w - 2.0f * outerInsetRatio * w, 0.0f),
                                       juce::jmax(h - 2.0f * outerInsetRatio * h, 0.0f));

    if (highlighted || down)
    {
        const auto halo =
            outer.reduced(haloInsetRatio * outer.getWidth(), haloInsetRatio * outer.getHeight());
        g.setColour(juce::Colour(down ? haloDownColour : haloHighlightedColour));
        g.fillEllipse(halo);
        g.setColour(juce::Colour(down ? haloRingDownColour : haloRingHighlightedColour));
        g.drawEllipse(halo, juce::jmax(haloRingThicknessRatio * h, minHaloRingThickness));
    }

    if (icon == nullptr)
        return;

    // For the 40x40 example the icon is 0.62 * 37.6 = 23.3 square, centred in outer.
    auto iconW = iconOnlySizeRatio * juce::jmin(outer.getWidth(), outer.getHeight());
    auto iconH = iconW;
    if (fixedIconSize)
    {
        iconW = juce::jmin(outer.getWidth(), iconWidth);
        iconH = juce::jmin(outer.getHeight(), iconHeight);
    }
    icon->drawWithin(g, outer.withSizeKeepingCentre(iconW, iconH), juce::RectanglePlacement::centred, 1.0f);
}
