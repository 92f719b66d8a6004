#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark look of the menu bar's popup menus, with font and item sizes that follow the bar's
// height. Everything else is LookAndFeel_V4's.
class MenuBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MenuBarLookAndFeel() = default;

    // Scales fonts and item height to the menu bar's height.
    void setSizes(float menuBarHeight);

    float getItemFontHeight() const noexcept { return itemFontHeight; }
    float getHeaderFontHeight() const noexcept { return headerFontHeight; }
    int getItemHeight() const noexcept { return itemHeight; }

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;

private:
    void drawSeparator(juce::Graphics& g, const juce::Rectangle<int>& area);
    void drawSubMenuArrow(juce::Graphics& g, const juce::Rectangle<int>& itemArea);

    float itemFontHeight = 14.0f;
    float headerFontHeight = 13.0f;
    int itemHeight = 30;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MenuBarLookAndFeel)
};
