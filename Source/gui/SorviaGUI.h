#pragma once

#include "dsp/SpectrumAnalyser.h"
#include "gui/RibbonRaster.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class SorviaAudioProcessor;

// The main panel under the menu bar: title, six knobs with editable read-outs, the power
// button, the CLASSIC/MODERN buttons and the animated spectrum display. It polls the processor
// so it follows changes made by the host, presets and state restores.
class SorviaGUI : public juce::Component, public juce::Timer
{
public:
    explicit SorviaGUI(SorviaAudioProcessor& processor);
    ~SorviaGUI() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Records the display-resolution choice (0 auto .. 3 high); the drawing does not depend on it.
    void setGraphicsMode(int mode);
    int getGraphicsMode() const { return graphicsMode; }

    // Pins the display's animation at this clock reading in seconds, so a picture of the panel
    // shows a known frame. Left unpinned, the display runs on the high-resolution clock.
    void pinAnimationTime(double seconds) { pinnedAnimationSeconds = seconds; }

    // The areas of the last layout, which the background and display drawing go by.
    struct Areas
    {
        juce::Rectangle<int> header, display, controls, mode, chorus;
    };
    Areas getAreas() const { return {headerArea, displayArea, controlsArea, modeArea, chorusArea}; }

    // The part of the display that the moving ribbon can ever touch: all the poll repaints.
    juce::Rectangle<int> getAnimatedArea() const { return animatedArea; }
    // Where the last tick's frame of the ribbon draws: each tick repaints this and the last one.
    juce::Rectangle<int> getRibbonExtents() const { return tickExtents; }

    // Draws the knobs. Reads the owning panel's power state, so two open instances never
    // borrow each other's.
    class SorviaLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit SorviaLookAndFeel(const bool& panelPowered) : powered(panelPowered) {}

        juce::Font getLabelFont(juce::Label& label) override;
        void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    private:
        const bool& powered;
    };

    // Draws the CLASSIC and MODERN buttons; the selected one is drawn active only while powered.
    class ModeButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit ModeButtonLookAndFeel(const bool& panelPowered) : powered(panelPowered) {}

        void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        const bool& powered;
    };

    // The power button: a power symbol, glowing white while lit.
    class IconButton : public juce::Button
    {
    public:
        explicit IconButton(const juce::String& buttonName) : juce::Button(buttonName) {}

        bool lit = true;

    protected:
        void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    };

    static constexpr int numKnobs = 6;
    static constexpr int pollIntervalMs = 33;

private:
    //== Controls ==================================================================================
    static juce::String formatKnobValue(const juce::Slider& knob);
    static void applyTypedValue(const juce::String& text, juce::Slider& knob);
    static bool updateValueLabel(juce::Label& readOut, const juce::String& text);
    // The knob's read-out text, formatted again only when its value has changed.
    const juce::String& knobText(size_t index);

    void setUpLabels();
    void setUpKnob(int index);
    void setUpReadOut(int index);
    void setUpModeButtons();
    void attachKnobs();

    void togglePower();
    void selectMode(int mode);
    void applyTitleColours();
    void showPoweredAppearance();
    void showModeButtons(bool modern);
    void setReadOutsVisible(bool visible);
    void repaintKnobs();

    //== Layout ====================================================================================
    void layOutAreas(int width, int height);
    void setFonts(int width, int height);
    void layOutHeader(int height);
    void layOutModeButtons();
    void layOutKnobColumns();

    //== Background and display ====================================================================
    // The background is cached in the screen's own pixels (scale: device pixels per component
    // unit), so that a scaled window shows it as sharp as what is drawn live.
    juce::Rectangle<int> backgroundBoundsAt(float scale) const;
    void rebuildBackground(bool displayPowered, float scale);
    void drawBackground(juce::Graphics& g, float scale) const;
    void drawPlate(juce::Graphics& g);
    void drawHeaderPanel(juce::Graphics& g);
    void drawControlsStrip(juce::Graphics& g);
    void drawGroupFrame(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption);
    static void drawGlowLine(juce::Graphics& g, juce::Line<float> line, juce::Colour colour, float baseWidth,
                             float extraWidth);
    // The display: its face and outline are drawn once with the background, the moving ribbon
    // (powered only) on every frame.
    static void drawDisplayFace(juce::Graphics& g, juce::Rectangle<float> area, bool displayPowered);
    void drawRibbon(juce::Graphics& g, juce::Rectangle<float> area, bool onRaster);
    // At the window's own scale, where the ribbon's clip is a rectangle, the ribbon is drawn on a
    // raster of its own; anywhere else, with the framework's renderer.
    bool canDrawRibbonOnRaster(float scale) const;
    static bool ribbonNeedsRoundedClip(juce::Rectangle<float> display);
    static juce::Rectangle<float> ribbonAreaOf(juce::Rectangle<float> display);
    static juce::ColourGradient centreLineGradient(juce::Rectangle<float> ribbon);
    static float ribbonReach(float ribbonHeight);
    void layOutAnimatedArea();

    // Three travelling sines under an envelope that narrows towards both ends; u runs 0..1.
    struct RibbonWave
    {
        double phase1, phase2, phase3;
        double operator()(double u) const;
        // The same, with the envelope at u already known: it does not move with time.
        double withEnvelope(double u, double envelope) const;
        // The wave from its three sines' values at u.
        static double combine(double fastSine, double mainSine, double slowCosine, double envelope);
    };
    static RibbonWave ribbonWaveAt(double seconds);
    // The clock reading the display shows: the pinned one, or the last tick's.
    double displayedSeconds() const;
    // Each tick lays out the next frame and repaints only the rows where the last tick's frame or
    // this one draw.
    void advanceRibbon();
    juce::Rectangle<int> ribbonExtentsOfFrame() const;
    void collectRibbonPoints(float left, float step, float ribbonHeight, float centreY,
                             const SpectrumAnalyser::Bands& bands, const RibbonWave& wave);
    bool layOutRibbonFrame(juce::Rectangle<float> area);
    bool layOutRibbonPoints(juce::Rectangle<float> area);
    void buildCentreLine(juce::Rectangle<float> ribbon, float centreY, const RibbonWave& wave);
    template <typename DrawBar> void forEachBar(DrawBar&& draw) const;
    void drawRibbonOnRaster();
    void drawRibbonWithRenderer(juce::Graphics& g, juce::Rectangle<float> ribbon);

    SorviaAudioProcessor& audioProcessor;

    SorviaLookAndFeel knobLookAndFeel{powered};
    ModeButtonLookAndFeel modeButtonLookAndFeel{powered};

    juce::Label titleLabel;
    juce::Label makerLabel;
    std::array<juce::Slider, numKnobs> knobs;
    std::array<juce::Label, numKnobs> knobCaptions;
    std::array<juce::Label, numKnobs> knobValueLabels;
    struct FormattedValue
    {
        double value = std::numeric_limits<double>::quiet_NaN();
        juce::String text;
    };
    std::array<FormattedValue, numKnobs> formattedKnobValues;
    juce::ToggleButton classicButton;
    juce::ToggleButton modernButton;
    IconButton powerButton{"Power"};
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs>
        knobAttachments;

    juce::Rectangle<int> headerArea, displayArea, controlsArea, modeArea, chorusArea;
    juce::Rectangle<int> animatedArea;

    bool powered = false;
    bool lastPowered = false;
    bool modernSelected = false;
    bool backgroundDirty = true;
    bool backgroundPowered = false; // the power state the display face in the background shows
    juce::Image backgroundImage;
    int graphicsMode = 0;
    std::optional<double> pinnedAnimationSeconds;
    double tickSeconds = juce::Time::getMillisecondCounterHiRes() * 0.001;
    // The frame last laid out (its clock reading and display area), whether it had a ribbon, and
    // the rectangles it draws in; and those of the last tick's frame.
    struct LaidOutFrame
    {
        double seconds = 0.0;
        juce::Rectangle<float> display;
        bool hasRibbon = false;
    };
    std::optional<LaidOutFrame> laidOut;
    juce::Rectangle<int> ribbonExtents, tickExtents;

    // The display's per-frame points; cleared each frame without giving up their capacity.
    struct RibbonPoints
    {
        std::vector<float> x, mid, top, bottom, level;
        std::vector<juce::Colour> colour;

        void reserve(size_t capacity);
        void clear();
        size_t size() const { return x.size(); }
    } ribbonPoints;

    // The centre line's envelope at each of its points, for the present width; and the line, its
    // glow and its shadow, rebuilt every frame in the storage the last frame left them.
    std::vector<double> centreLineEnvelope;
    RibbonRaster::Polyline centreLine, centreGlow; // the glow's points also carry the shadow
    juce::Path strokedLine;                        // the renderer's copy of a polyline, kept for its storage
    RibbonRaster ribbonRaster;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SorviaGUI)
};
