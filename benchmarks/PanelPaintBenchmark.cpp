// The cost of one frame of the display as the editor window repaints it at 1200 x 800: the
// window system clears the dirty area and the editor paints into it with that area as the clip.
// Powered, each frame is a poll's tick and the area is what it asks for (the rows where the last
// frame and this one draw); unpowered the poll repaints nothing, and the figure is what a repaint
// of the whole dark display would cost.
#include "editor/PluginEditor.h"
#include "gui/SorviaGUI.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int editorWidth = 1200, editorHeight = 800;

SorviaGUI& panelOf(juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* panel = dynamic_cast<SorviaGUI*>(child))
            return *panel;
    throw std::runtime_error("the editor has no main panel");
}

// Enough audio for the display to show a live spectrum.
void playSomeAudio(SorviaAudioProcessor& processor)
{
    constexpr int blockSize = 512;
    processor.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 64; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(c, i, 0.5f * std::sin(0.01f * (float)(block * blockSize + i) + (float)c));
        processor.processBlock(buffer, midi);
    }
}

void displayFrame(benchmark::State& state)
{
    const bool powered = state.range(0) != 0;
    juce::ScopedJuceInitialiser_GUI juce;
    SorviaAudioProcessor processor;
    playSomeAudio(processor);
    processor.setParameterValue("power", powered ? 1.0f : 0.0f);

    SorviaAudioProcessorEditor editor(processor);
    editor.setSize(editorWidth, editorHeight);
    auto& panel = panelOf(editor);
    panel.timerCallback();
    const auto display = panel.getAreas().display + panel.getPosition();

    juce::Image frame(juce::Image::ARGB, editorWidth, editorHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g(frame);
        editor.paintEntireComponent(g, false); // first paint: builds what is cached
    }
    for (auto _ : state)
    {
        // What the poll repaints: while powered, where the last tick's frame and this one draw;
        // the whole display, as a power change would, when not.
        auto repainted = display;
        if (powered)
        {
            const auto last = panel.getRibbonExtents();
            panel.timerCallback();
            repainted = last.getUnion(panel.getRibbonExtents()) + panel.getPosition();
        }
        frame.clear(repainted);
        juce::Graphics g(frame);
        g.reduceClipRegion(repainted);
        editor.paintEntireComponent(g, false);
    }
}
} // namespace

BENCHMARK(displayFrame)
    ->Name("Display frame 1200x800")
    ->ArgName("powered")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);
