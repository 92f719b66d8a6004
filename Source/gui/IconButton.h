#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The menu bar's buttons. With a label: a dark rounded button with an optional icon before
// the text. Without a label: a round hover halo around the icon alone. Draws itself; no
// look-and-feel method is involved.
class IconButton : public juce::Button
{
public:
    explicit IconButton(const juce::String& componentName);

    void setText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    // Takes ownership; replaces any earlier icon.
    void setIcon(std::unique_ptr<juce::Drawable> newIcon);
    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

    // Caps the icon at this size instead of sizing it from the button.
    void setFixedIconSize(float width, float height);
    bool hasFixedIconSize() const noexcept { return fixedIconSize; }
    float getIconWidth() const noexcept { return iconWidth; }
    float getIconHeight() const noexcept { return iconHeight; }

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    void paintLabelledButton(juce::Graphics& g, bool highlighted, bool down);
    void paintIconOnlyButton(juce::Graphics& g, bool highlighted, bool down);

    juce::String text;
    std::unique_ptr<juce::Drawable> icon;
    bool fixedIconSize = false;
    float iconWidth = 0.0f;
    float iconHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IconButton)
};
