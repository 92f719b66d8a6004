#pragma once

#include "ProductInfo.h"
#include "gui/MenuBar.h"
#include "gui/SorviaGUI.h"
#include "preferences/PreferencesStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class SorviaAudioProcessor;

// The plug-in window: the menu bar across the top, the main panel below it. Sized from the
// primary display when it opens; the host may then resize it within limits at a fixed aspect.
class SorviaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit SorviaAudioProcessorEditor(SorviaAudioProcessor& processor);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The menu bar's resolution choice: stored in the preferences and handed to the panel.
    void applyGraphicsMode(MenuBar::ResolutionMode mode);

    struct InitialSize
    {
        float width, height;
    };
    // The size the window opens at, for a primary display whose work area is this many logical
    // pixels high (nullopt: no primary display).
    static InitialSize computeInitialSize(std::optional<int> workAreaHeight, const ProductInfo& product = {});

    // "auto", "low", "medium", "high" <-> 0..3; anything unknown is "auto" / 0.
    static juce::String graphicsModeName(int mode);
    static int graphicsModeNumber(const juce::String& name);

private:
    static std::optional<int> primaryDisplayWorkAreaHeight();
    void applyStoredGraphicsMode();

    SorviaAudioProcessor& audioProcessor;
    const ProductInfo product;
    SorviaGUI gui;
    MenuBar menuBar;
    PreferencesStore preferences;
    float initialWidth = 0.0f, initialHeight = 0.0f;
    double aspectRatio = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SorviaAudioProcessorEditor)
};
