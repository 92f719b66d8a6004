#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The shared look of the preset dialogs: a dark rounded panel, centred text and one or two
// wide dark buttons across the lower part of the window.
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeel();

    // Where drawAlertBox puts the first (up to) two buttons of a window of this size.
    static juce::Array<juce::Rectangle<int>> getButtonBounds(float windowWidth, float windowHeight,
                                                             int numButtons);

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;

    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

private:
    static juce::Array<juce::TextButton*> findButtons(juce::AlertWindow& alert);
    static void placeButtons(juce::AlertWindow& alert);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DialogLookAndFeel)
};
