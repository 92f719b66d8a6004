#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

namespace
{
// Without a display to go by, the window opens at the default size scaled by this.
constexpr float fallbackScale = 1.5f;
// Share of the work area's height the window takes, and the least height worth taking.
constexpr double displayShare = 0.7;
constexpr float minDisplayDerivedHeight = 300.0f;

const juce::StringArray graphicsModeNames{"auto", "low", "medium", "high"};
} // namespace

SorviaAudioProcessorEditor::SorviaAudioProcessorEditor(SorviaAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), audioProcessor(processor), gui(processor)
{
    const auto fallback = computeInitialSize(std::nullopt, product);
    aspectRatio = (double)(fallback.width / fallback.height);

    menuBar.setProcessor(&audioProcessor);

    const auto initial = computeInitialSize(primaryDisplayWorkAreaHeight(), product);
    initialWidth = initial.width;
    initialHeight = initial.height;

    addAndMakeVisible(gui);
    addAndMakeVisible(menuBar);

    setResizeLimits((int)product.minWidth, (int)(product.minWidth / aspectRatio), (int)product.maxWidth,
                    (int)(product.maxWidth / aspectRatio));
    getConstrainer()->setFixedAspectRatio(aspectRatio);
    // Deliberately not clamped to the limits: a large display may open a larger window.
    setSize((int)initialWidth, (int)initialHeight);

    menuBar.onResolutionChange = [this](MenuBar::ResolutionMode mode) { applyGraphicsMode(mode); };
    applyStoredGraphicsMode();
}

SorviaAudioProcessorEditor::InitialSize
SorviaAudioProcessorEditor::computeInitialSize(std::optional<int> workAreaHeight, const ProductInfo& product)
{
    InitialSize size{product.defaultWidth * fallbackScale, product.defaultHeight * fallbackScale};
    const double aspect = (double)(size.width / size.height);

    if (workAreaHeight.has_value())
    {
        const float h = (float)((double)(float)*workAreaHeight * displayShare);
        if (h > minDisplayDerivedHeight)
            size = {(float)((double)h * aspect), h};
    }
    return size;
}

std::optional<int> SorviaAudioProcessorEditor::primaryDisplayWorkAreaHeight()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea.getHeight();
    return std::nullopt;
}

void SorviaAudioProcessorEditor::applyStoredGraphicsMode()
{
    // "unknown" is no mode, so a missing or unusable preference reads as "auto".
    const int mode = graphicsModeNumber(preferences.getGraphicsMode("unknown"));
    gui.setGraphicsMode(mode);
    // Also writes the mode back, so every opening leaves a preferences file behind.
    menuBar.setResolutionMode(mode);
}

void SorviaAudioProcessorEditor::paint(juce::Graphics&)
{
}

void SorviaAudioProcessorEditor::resized()
{
    const float height = (float)getHeight();
    const float ratio = product.menuBarHeightRatio;
    menuBar.setBounds(0, 0, getWidth(), (int)(height * ratio));
    // Both heights truncate, so the bottom row may stay uncovered.
    gui.setBounds(0, (int)(ratio * height), getWidth(), (int)((1.0f - ratio) * height));
}

void SorviaAudioProcessorEditor::applyGraphicsMode(MenuBar::ResolutionMode mode)
{
    const int number = graphicsModeNumber(graphicsModeName((int)mode));
    preferences.setGraphicsMode(graphicsModeName(number));
    gui.setGraphicsMode(number);
}

juce::String SorviaAudioProcessorEditor::graphicsModeName(int mode)
{
    return juce::isPositiveAndBelow(mode, graphicsModeNames.size()) ? graphicsModeNames[mode]
                                                                    : graphicsModeNames[0];
}

int SorviaAudioProcessorEditor::graphicsModeNumber(const juce::String& name)
{
    return juce::jmax(0, graphicsModeNames.indexOf(name));
}
