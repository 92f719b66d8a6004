/*
 * Gives alert windows their own look: colours set in the constructor, a rounded window with a
 * vertical gradient and an outline, rounded buttons filled by their pressed or hover state, fixed
 * title and message fonts, and button positions worked out from the window's size. On each paint,
 * drawAlertBox finds the window's text buttons, recolours them and moves them to the bounds from
 * getButtonBounds. Only then does it fill the window and draw the text layout, centred across the
 * text area. Layouts exist for one button and for a pair; with more buttons, only the first two
 * are moved.
 */
#include "gui/DialogLookAndFeel.h"

#include <cmath>

namespace
{
constexpr juce::uint32 buttonFillDownColour = 0xff3b4045;
constexpr juce::uint32 buttonFillHighlightedColour = 0xff30363b;
constexpr juce::uint32 buttonFillNormalColour = 0xff181e24;
constexpr juce::uint32 buttonOutlineColour = 0xff384452;
constexpr float cornerSize = 5.0f;
constexpr float outlineThickness = 1.0f;

constexpr float buttonFontRatio = 0.9f;
constexpr float maxButtonFontHeight = 16.0f;
constexpr float titleFontHeight = 20.0f;
constexpr float messageFontHeight = 16.0f;

constexpr juce::uint32 windowTopColour = 0xff131415;
constexpr juce::uint32 windowBottomColour = 0xff0e0f10;
constexpr juce::uint32 windowOutlineColour = 0xffd2e1eb;
constexpr juce::uint32 placedButtonColour = 0xff27374d;

constexpr float buttonTopRatio = 0.72f;
constexpr float buttonHeightRatio = 0.18f;
constexpr float pairButtonWidthRatio = 0.3f;
constexpr float pairGapRatio = 0.03f;
constexpr float singleButtonWidthRatio = 0.34f;
constexpr float textTopRatio = 0.1f; // of the text area's height

int roundedToInt(float value)
{
    return (int)std::round(value);
}
} // namespace

DialogLookAndFeel::DialogLookAndFeel()
{
    setColour(juce::AlertWindow::backgroundColourId, juce::Colour(0xff12161b));
    setColour(juce::AlertWindow::textColourId, juce::Colour(0xdcd2e1eb));
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff161c22));
    setColour(juce::TextEditor::textColourId, juce::Colour(0xffeff5ff));
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xffffffff));
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff384452));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xff4eff24));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff1c232b));
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff26303a));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xffeff5ff));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xffeff5ff));
}

void DialogLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& /*backgroundColour*/,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = (float)button.getWidth();
    const auto h = (float)button.getHeight();
    // The half-pixel inset keeps the 1-pixel outline, which is drawn centred on the rectangle's
    // edge, inside the button. jmax keeps the size from going negative for buttons narrower or
    // shorter than a pixel.
    const juce::Rectangle<float> r(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f));

    // Pressed wins over hovered, so a button held down under the mouse shows the down fill.
    g.setColour(juce::Colour(shouldDrawButtonAsDown          ? buttonFillDownColour
                             : shouldDrawButtonAsHighlighted ? buttonFillHighlightedColour
                                                             : buttonFillNormalColour));
    g.fillRoundedRectangle(r, cornerSize);
    g.setColour(juce::Colour(buttonOutlineColour));
    g.drawRoundedRectangle(r, cornerSize, outlineThickness);
}

juce::Font DialogLookAndFeel::getTextButtonFont(juce::TextButton& /*button*/, int buttonHeight)
{
    // The font is 0.9 of the button height, capped at 16: a 14-pixel button gets 12.6, and a
    // 30-pixel button gets 16 instead of 27.
    return juce::Font(juce::jmin((float)buttonHeight * buttonFontRatio, maxButtonFontHeight),
                      juce::Font::bold);
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont()
{
    return juce::Font(titleFontHeight, juce::Font::bold);
}

juce::Font DialogLookAndFeel::getAlertWindowMessageFont()
{
    return juce::Font(messageFontHeight, juce::Font::plain);
}

juce::Array<juce::Rectangle<int>> DialogLookAndFeel::getButtonBounds(float windowWidth, float windowHeight,
                                                                     int numButtons)
{
    // For a window 200 high, the buttons start at y 144 and are 36 high, which leaves 20 pixels
    // below them.
    const auto y = roundedToInt(windowHeight * buttonTopRatio);
    const auto height = roundedToInt(windowHeight * buttonHeightRatio);

    // Two or more buttons get exactly two rectangles, placed symmetrically about the centre. At
    // width 400, bw is 120 and gap is 12, so the left button starts at 200 - 120 - 6 = 74 and the
    // right one at 206.
    if (numButtons >= 2)
    {
        const auto bw = windowWidth * pairButtonWidthRatio;
        const auto gap = windowWidth * pairGapRatio;
        const auto width = roundedToInt(bw);
        return {juce::Rectangle<int>(roundedToInt(windowWidth * 0.5f - bw - gap * 0.5f), y, width, height),
                juce::Rectangle<int>(roundedToInt(windowWidth * 0.5f + gap * 0.5f), y, width, height)};
    }

    if (numButtons == 1)
    {
        // One button is centred: at width 400, bw is 136 and x is (400 - 136) / 2 = 132.
        const auto bw = windowWidth * singleButtonWidthRatio;
        return {juce::Rectangle<int>(roundedToInt((windowWidth - bw) * 0.5f), y, roundedToInt(bw), height)};
    }

    // With no buttons the list is empty, so placeButtons moves nothing.
    return {};
}

juce::Array<juce::TextButton*> DialogLookAndFeel::findButtons(juce::AlertWindow& alert)
{
    // AlertWindow keeps its buttons, in the order they were added, after its other children.
    juce::Array<juce::TextButton*> buttons;
    // The dynamic_cast skips every child that is not a TextButton, such as text editors or labels.
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            buttons.add(button);
    return buttons;
}

void DialogLookAndFeel::placeButtons(juce::AlertWindow& alert)
{
    const auto buttons = findButtons(alert);
    const auto bounds = getButtonBounds((float)alert.getWidth(), (float)alert.getHeight(), buttons.size());
    // bounds never holds more entries than the buttons found, because its size is at most two and
    // only reaches two when two or more buttons exist, so buttons[i] stays in range.
    for (int i = 0; i < bounds.size(); ++i)
    {
        buttons[i]->setColour(juce::TextButton::buttonColourId, juce::Colour(placedButtonColour));
        buttons[i]->setBounds(bounds[i]);
    }
}

void DialogLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                     const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto w = (float)alert.getWidth();
    const auto h = (float)alert.getHeight();
    const auto gradient = juce::ColourGradient::vertical(juce::Colour(windowTopColour), 0.0f,
                                                         juce::Colour(windowBottomColour), h);

    // Done on every paint so that our layout wins over the one AlertWindow makes on resizing.
    placeButtons(alert);

    const juce::Rectangle<float> window(0.0f, 0.0f, w, h);
    g.setGradientFill(gradient);
    g.fillRoundedRectangle(window, cornerSize);
    g.setColour(juce::Colour(windowOutlineColour));
    g.drawRoundedRectangle(window, cornerSize, outlineThickness);

    const auto area = textArea.toFloat();
    // The layout keeps its own width and height. It is centred horizontally in the text area and
    // starts a tenth of the area's height below the area's top: 10 pixels for an area 100 high.
    textLayout.draw(g, {area.getX() + (area.getWidth() - textLayout.getWidth()) * 0.5f,
                        area.getY() + area.getHeight() * textTopRatio, textLayout.getWidth(),
                        textLayout.getHeight()});
}
