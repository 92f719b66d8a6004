/*
 * The plug-in's editor panel: six rotary knobs with captions and editable read-outs, a power
 * button and two mode buttons, all bound to the processor's parameters. The constructor builds the
 * controls, attaches the knobs to their parameters, copies the processor's power and mode state
 * and starts a timer. Each tick brings the read-outs, power look and mode buttons up to date with
 * the processor and, while powered, advances the ribbon. resized derives every area from the
 * panel's size and marks the cached background stale. paint rebuilds that background when needed
 * and draws the ribbon over it, or beside it when its band is left to the raster.
 */
#include "gui/SorviaGUI.h"

#include "gui/PanelPalette.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <cmath>

using namespace PanelPalette;

namespace
{
// One row per knob; the lowercased sliderName is what formatKnobValue and applyTypedValue compare
// with the parameter IDs, so a name that does not lowercase to its ID falls through to the plain
// one-decimal format.
struct KnobDescription
{
    const char* sliderName;
    const char* caption;
    // Passed to the slider attachment in attachKnobs, so row i binds knobs[i] to this parameter.
    const char* parameterId;
};

// Left to right.
constexpr std::array<KnobDescription, SorviaGUI::numKnobs> knobTable{{
    {"Rate", "RATE", ParameterIDs::rate},
    {"Depth", "DEPTH", ParameterIDs::depth},
    {"Mix", "MIX", ParameterIDs::mix},
    {"Tone", "TONE", ParameterIDs::tone},
    {"Width", "WIDTH", ParameterIDs::width},
    {"Voice", "VOICE", ParameterIDs::voice},
}};

// Zero alpha: hides the labels' backgrounds and outlines while they are not being edited.
const juce::Colour transparent{0x00000000};
// 0xBF of 255 is about 75% opacity for the outline around a read-out being edited.
constexpr juce::uint8 editOutlineAlpha = 0xBF;
// Argument to Colour::darker, so the maker line stays a little darker than the title in both power
// states.
constexpr float makerDarkening = 0.1f;
// Reserved in each of the ribbon's per-point vectors, so up to this many points fit without the
// vectors growing during ticks.
constexpr int ribbonCapacity = 90;

// Half-away-from-zero, as the read-outs show whole numbers.
juce::String roundedInteger(double value)
{
    // Rounds halves away from zero before the cast: 2.5 shows "3" and -2.5 shows "-3".
    return juce::String((juce::int64)std::round(value));
}

// std::round of a single-precision product, as an int.
int roundedProduct(float value)
{
    // Used for layout so each proportion rounds to the nearest pixel: 800 * 0.03 = 24.0 gives 24,
    // and 0.5 rounds up.
    return (int)std::round(value);
}
} // namespace

//== Construction ==================================================================================

SorviaGUI::SorviaGUI(SorviaAudioProcessor& processor) : audioProcessor(processor)
{
    // The output is analysed only while a display shows it: closed instances pay nothing for it.
    audioProcessor.setSpectrumAnalysisEnabled(true);
    // The panel covers itself (its background is drawn whole), so what lies behind it is not
    // painted under each of its repaints.
    setOpaque(true);
    // Reserved before the first tick so the timer's ribbon work starts with its storage in place.
    ribbonPoints.reserve(ribbonCapacity);

    // Labels add themselves; knobs, captions and read-outs are only configured here and made
    // visible below.
    setUpLabels();
    for (int i = 0; i < numKnobs; ++i)
    {
        setUpKnob(i);
        setUpReadOut(i);
    }
    setUpModeButtons();

    for (auto& knob : knobs)
        addAndMakeVisible(knob);
    for (auto& caption : knobCaptions)
        addAndMakeVisible(caption);
    for (auto& readOut : knobValueLabels)
        addAndMakeVisible(readOut);
    addAndMakeVisible(classicButton);
    addAndMakeVisible(modernButton);
    addAndMakeVisible(powerButton);

    // Attachments come after setUpKnob: they give each slider its parameter's range and value,
    // which the read-outs formatted below then show.
    attachKnobs();

    // All three start equal, so the first timer tick sees no change of power and does not redo the
    // appearance.
    powered = lastPowered = powerButton.lit = audioProcessor.isPowerOn();
    powerButton.repaint();
    applyTitleColours();

    // modernSelected is the mode the buttons show; the timer compares the processor's mode with
    // it.
    modernSelected = audioProcessor.getMode() == ParameterIDs::modernMode;
    showModeButtons(modernSelected);

    powerButton.onClick = [this] { togglePower(); };
    classicButton.onClick = [this] { selectMode(ParameterIDs::classicMode); };
    modernButton.onClick = [this] { selectMode(ParameterIDs::modernMode); };

    // Initial read-outs; later ones come from the timer through the knobText cache.
    for (int i = 0; i < numKnobs; ++i)
        knobValueLabels[(size_t)i].setText(formatKnobValue(knobs[(size_t)i]), juce::dontSendNotification);
    // Read-outs are shown only while powered; showPoweredAppearance keeps this in step afterwards.
    setReadOutsVisible(powered);

    startTimer(pollIntervalMs);
}

SorviaGUI::~SorviaGUI()
{
    // Stopped first so no tick can touch the processor or the children while they are torn down.
    stopTimer();
    audioProcessor.setSpectrumAnalysisEnabled(false);
    // The look-and-feels are members: detach them before they go.
    for (auto& knob : knobs)
        knob.setLookAndFeel(nullptr);
    classicButton.setLookAndFeel(nullptr);
    modernButton.setLookAndFeel(nullptr);
}

void SorviaGUI::setUpLabels()
{
    titleLabel.setText("SORVIA", juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setColour(juce::Label::textColourId, textColour);
    addAndMakeVisible(titleLabel);

    makerLabel.setText("Tolvar Audio", juce::dontSendNotification);
    makerLabel.setJustificationType(juce::Justification::centred);
    makerLabel.setColour(juce::Label::textColourId, captionColour);
    addAndMakeVisible(makerLabel);
}

void SorviaGUI::setUpKnob(int index)
{
    auto& knob = knobs[(size_t)index];
    knob.setName(knobTable[(size_t)index].sliderName);
    knob.setLookAndFeel(&knobLookAndFeel);
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    knob.setNumDecimalPlacesToDisplay(1);

    auto& caption = knobCaptions[(size_t)index];
    caption.setText(knobTable[(size_t)index].caption, juce::dontSendNotification);
    caption.setJustificationType(juce::Justification::centred);
    caption.setColour(juce::Label::textColourId, captionColour);
    caption.setColour(juce::Label::backgroundColourId, transparent);
    caption.setColour(juce::Label::outlineColourId, transparent);
    caption.setInterceptsMouseClicks(false, false);
}

void SorviaGUI::setUpReadOut(int index)
{
    auto& readOut = knobValueLabels[(size_t)index];
    auto& knob = knobs[(size_t)index];

    readOut.setJustificationType(juce::Justification::centred);
    readOut.setColour(juce::Label::textColourId, textColour);
    readOut.setColour(juce::Label::backgroundColourId, transparent);
    readOut.setColour(juce::Label::outlineColourId, transparent);
    // Opens on single or double click; the third argument being false means losing focus keeps the
    // typed text rather than discarding it.
    readOut.setEditable(true, true, false);
    readOut.setColour(juce::Label::textWhenEditingColourId, textColour);
    readOut.setColour(juce::Label::backgroundWhenEditingColourId, editBackgroundColour);
    readOut.setColour(juce::Label::outlineWhenEditingColourId, tealAccent.withAlpha(editOutlineAlpha));

    // Captures references to members, which live as long as the label that holds this callback.
    readOut.onEditorShow = [&readOut]
    {
        auto* editor = readOut.getCurrentTextEditor();
        if (editor == nullptr)
            return;
        editor->setJustification(juce::Justification::centred);
        editor->setColour(juce::TextEditor::textColourId, textColour);
        editor->setColour(juce::TextEditor::backgroundColourId, editBackgroundColour);
        editor->setColour(juce::TextEditor::outlineColourId, transparent);
        editor->setColour(juce::CaretComponent::caretColourId, tealAccent);
        // Matches the editor's text to the read-out's font, which setFonts changes on every
        // resize.
        editor->applyFontToAllText(readOut.getFont());
        editor->selectAll();
    };

    // Runs when an edit is committed; the value is parsed and clamped, then the label is reset to
    // the knob's own formatting, without notification so this callback is not re-entered.
    readOut.onTextChange = [&readOut, &knob]
    {
        applyTypedValue(readOut.getText(), knob);
        // Show what the knob took, not what was typed.
        readOut.setText(formatKnobValue(knob), juce::dontSendNotification);
        knob.repaint();
    };
}

void SorviaGUI::setUpModeButtons()
{
    classicButton.setButtonText("CLASSIC");
    modernButton.setButtonText("MODERN");
    for (auto* button : {&classicButton, &modernButton})
    {
        button->setLookAndFeel(&modeButtonLookAndFeel);
        // selectMode sets both states; a click alone must not.
        button->setClickingTogglesState(false);
    }
}

void SorviaGUI::attachKnobs()
{
    // knobAttachments, knobTable and knobs are index-aligned; each attachment owns the link from
    // then on.
    for (size_t i = 0; i < knobAttachments.size(); ++i)
        knobAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
            audioProcessor.parameters, knobTable[i].parameterId, knobs[i]);
}

//== Read-outs =====================================================================================

juce::String SorviaGUI::formatKnobValue(const juce::Slider& knob)
{
    // Format is chosen by the lowercased name: a rate of 0.5 shows "0.50 hz", a depth of 49.5
    // shows "50 %", a voice of 2.4 shows "2", and anything else such as tone 3.14159 shows "3.1".
    const auto key = knob.getName().toLowerCase();
    const double value = knob.getValue();

    if (key == ParameterIDs::rate)
        return juce::String(value, 2) + " hz";
    if (key == ParameterIDs::depth || key == ParameterIDs::mix || key == ParameterIDs::width)
        return roundedInteger(value) + " %";
    if (key == ParameterIDs::voice)
        return roundedInteger(value);
    return juce::String(value, 1);
}

void SorviaGUI::applyTypedValue(const juce::String& text, juce::Slider& knob)
{
    // Keeps only digits, points and minus signs before parsing, so "12.5 hz" reads as 12.5 and
    // "-3%" as -3; text with no digits parses as 0 and is then clamped.
    double value = text.toLowerCase().retainCharacters("0123456789.-").getDoubleValue();
    // Voice takes whole numbers only, rounded before clamping.
    if (knob.getName().toLowerCase() == ParameterIDs::voice)
        value = std::round(value);
    value = juce::jlimit(knob.getMinimum(), knob.getMaximum(), value);
    // Synchronous notification lets the attachment pass the value to the parameter before the
    // read-out is reformatted.
    knob.setValue(value, juce::sendNotificationSync);
}

// Reformats a knob's read-out only when its value moved since the last call; the negated equality
// also treats a NaN cached value as stale. The reference stays valid until that knob's entry is
// replaced.
const juce::String& SorviaGUI::knobText(size_t index)
{
    auto& formatted = formattedKnobValues[index];
    const double value = knobs[index].getValue();
    if (!(value == formatted.value))
        formatted = {value, formatKnobValue(knobs[index])};
    return formatted.text;
}

// Returns true only when the label's text actually changed, which the timer uses to decide on
// repaints.
bool SorviaGUI::updateValueLabel(juce::Label& readOut, const juce::String& text)
{
    // Never overwrite what the user is typing.
    if (readOut.getCurrentTextEditor() != nullptr)
        return false;
    if (readOut.getText() == text)
        return false;
    readOut.setText(text, juce::dontSendNotification);
    return true;
}

//== Buttons and power appearance ==================================================================

void SorviaGUI::togglePower()
{
    // Reads the processor rather than `powered`, so the toggle follows the parameter even if the
    // host changed it since the last tick.
    const bool wasOn = audioProcessor.isPowerOn();
    audioProcessor.setParameterValue(ParameterIDs::power, wasOn ? 0.0f : 1.0f);

    // Setting lastPowered here keeps the next tick from applying the same change a second time.
    powered = lastPowered = powerButton.lit = !wasOn;
    showPoweredAppearance();
}

void SorviaGUI::selectMode(int mode)
{
    audioProcessor.setParameterValue(ParameterIDs::mode, (float)mode);
    // Recorded here so the timer, seeing the processor already in this mode, does not repaint the
    // buttons again.
    modernSelected = mode == ParameterIDs::modernMode;
    showModeButtons(modernSelected);
    classicButton.repaint();
    modernButton.repaint();
    repaint(displayArea);
}

void SorviaGUI::applyTitleColours()
{
    // Title dims when off; the maker line follows it at a fixed darkening.
    const auto colour = powered ? textColour : dimTextColour;
    titleLabel.setColour(juce::Label::textColourId, colour);
    makerLabel.setColour(juce::Label::textColourId, colour.darker(makerDarkening));
}

// Brings everything that shows power up to `powered`.
void SorviaGUI::showPoweredAppearance()
{
    powerButton.repaint();
    applyTitleColours();
    setReadOutsVisible(powered);
    repaintKnobs();
    classicButton.repaint();
    modernButton.repaint();
    repaint(displayArea);
}

void SorviaGUI::showModeButtons(bool modern)
{
    // Exactly one button is lit; without notification neither button's onClick fires.
    modernButton.setToggleState(modern, juce::dontSendNotification);
    classicButton.setToggleState(!modern, juce::dontSendNotification);
}

void SorviaGUI::setReadOutsVisible(bool visible)
{
    for (auto& readOut : knobValueLabels)
        readOut.setVisible(visible);
}

void SorviaGUI::repaintKnobs()
{
    for (auto& knob : knobs)
        knob.repaint();
}

void SorviaGUI::setGraphicsMode(int mode)
{
    graphicsMode = mode;
    repaint(displayArea);
}

//== Poll ==========================================================================================

void SorviaGUI::timerCallback()
{
    // The update is called before the || so every label is refreshed even once one has changed.
    bool anyReadOutChanged = false;
    for (size_t i = 0; i < knobs.size(); ++i)
        anyReadOutChanged = updateValueLabel(knobValueLabels[i], knobText(i)) || anyReadOutChanged;

    // Picks up power changes made anywhere, such as host automation, not only by the power button.
    powered = audioProcessor.isPowerOn();
    if (powered != lastPowered)
    {
        powerButton.lit = powered;
        showPoweredAppearance();
        lastPowered = powered;
    }

    // Same for mode: the buttons and the display follow the parameter whatever set it.
    const bool isModern = audioProcessor.getMode() == ParameterIDs::modernMode;
    if (isModern != modernSelected)
    {
        showModeButtons(isModern);
        classicButton.repaint();
        modernButton.repaint();
        repaint(displayArea);
        modernSelected = isModern;
    }

    // Any changed read-out repaints all six, as their text may overlap the knobs' areas.
    if (anyReadOutChanged)
        for (auto& readOut : knobValueLabels)
            readOut.repaint();

    // Every powered tick: this is what animates the display. Unpowered it stands still.
    if (powered)
        advanceRibbon();
}

//== Layout ========================================================================================

void SorviaGUI::resized()
{
    const int width = getWidth();
    const int height = getHeight();

    // Fonts and areas come first; the header, buttons, knobs and animated area are placed inside
    // the areas layOutAreas sets.
    setFonts(width, height);
    layOutAreas(width, height);
    layOutHeader(height);
    layOutModeButtons();
    layOutKnobColumns();
    layOutAnimatedArea();
    tickExtents = {}; // the whole panel is repainted anyway
    backgroundDirty = true;
}

void SorviaGUI::setFonts(int width, int height)
{
    constexpr float titleFontRatio = 0.07f;
    constexpr float makerFontRatio = 0.028f;
    constexpr float captionFontRatio = 0.028f;
    constexpr float readOutFontRatio = 0.027f;

    // Fonts scale with the shorter side: at 800 by 500 the title is 500 * 0.07 = 35 points.
    const float m = (float)juce::jmin(width, height);
    titleLabel.setFont(juce::Font(m * titleFontRatio, juce::Font::plain));
    makerLabel.setFont(juce::Font(m * makerFontRatio, juce::Font::plain));
    for (auto& caption : knobCaptions)
        caption.setFont(juce::Font(m * captionFontRatio, juce::Font::bold));
    for (auto& readOut : knobValueLabels)
        readOut.setFont(juce::Font(m * readOutFontRatio, juce::Font::plain));
}

void SorviaGUI::layOutAreas(int width, int height)
{
    constexpr float outerMarginX = 0.03f, outerMarginY = 0.08f;
    constexpr float innerMarginX = 0.025f, innerMarginY = 0.04f;
    constexpr float headerRatio = 0.14f, controlsRatio = 0.26f;
    constexpr float displayInsetX = 0.015f, displayInsetY = 0.025f;
    constexpr float modeShareOfPlate = 0.17f;
    constexpr float modeInsetX = 0.01f, modeInsetY = 0.03f;
    constexpr float chorusInsetX = 0.012f, chorusInsetY = 0.02f;

    const float w = (float)width, h = (float)height;
    // At 800 by 500: margins of 24 and 40 and insets of 20 give a content area 712 wide and 380
    // high; the jmax calls keep tiny sizes from going negative.
    const int mx = roundedProduct(w * outerMarginX), my = roundedProduct(h * outerMarginY);
    const int ix = roundedProduct(w * innerMarginX), iy = roundedProduct(h * innerMarginY);

    const int plateWidth = juce::jmax(0, width - 2 * mx);
    const int contentWidth = juce::jmax(0, plateWidth - 2 * ix);
    const int contentHeight = juce::jmax(0, juce::jmax(0, height - 2 * my) - 2 * iy);
    const juce::Rectangle<int> content{mx + ix, my + iy, contentWidth, contentHeight};

    // The header and controls are clipped to what the content leaves, so the middle band's height
    // never goes below zero: at 500 high it is 380 - 70 - 130 = 180.
    const int headerHeight = juce::jmin(roundedProduct(h * headerRatio), contentHeight);
    const int controlsHeight = juce::jmin(roundedProduct(h * controlsRatio), contentHeight - headerHeight);
    const int middleHeight = contentHeight - headerHeight - controlsHeight;

    headerArea = content.withHeight(headerHeight);
    controlsArea = {content.getX(), content.getBottom() - controlsHeight, contentWidth, controlsHeight};

    const int dx = roundedProduct(w * displayInsetX), dy = roundedProduct(h * displayInsetY);
    displayArea = {content.getX() + dx, content.getY() + headerHeight + dy,
                   juce::jmax(0, contentWidth - 2 * dx), juce::jmax(0, middleHeight - 2 * dy)};

    // Measured on the plate, not the content: 752 * 0.17 = 127.84 gives 128 pixels, never more
    // than the content's width.
    const int modeWidth = juce::jmin(roundedProduct((float)plateWidth * modeShareOfPlate), contentWidth);
    const int chorusWidth = contentWidth - modeWidth;
    modeArea = controlsArea.withX(controlsArea.getX() + chorusWidth)
                   .withWidth(modeWidth)
                   .reduced(roundedProduct(w * modeInsetX), roundedProduct(h * modeInsetY));
    chorusArea = controlsArea.withWidth(chorusWidth)
                     .reduced(roundedProduct(w * chorusInsetX), roundedProduct(h * chorusInsetY));
}

void SorviaGUI::layOutHeader(int height)
{
    constexpr float titleWidthRatio = 0.32f, titleHeightRatio = 0.58f, titleLift = 0.08f;
    constexpr float makerOverlap = 0.005f, makerHeightRatio = 0.22f;
    constexpr float powerSideRatio = 0.6f, powerInsetX = 0.012f;

    const auto header = headerArea;
    const float headerW = (float)header.getWidth(), headerH = (float)header.getHeight();

    const int tw = roundedProduct(headerW * titleWidthRatio);
    const int th = roundedProduct(headerH * titleHeightRatio);
    // Centred in the header, then lifted by 8% of the header's height.
    const juce::Rectangle<int> title{
        header.getX() + (header.getWidth() - tw) / 2,
        header.getY() + (header.getHeight() - th) / 2 - roundedProduct(headerH * titleLift), tw, th};
    titleLabel.setBounds(title);

    // The maker line starts just above the title's bottom, overlapping it by 0.5% of the panel's
    // height.
    makerLabel.setBounds(title.getX(), title.getBottom() - roundedProduct((float)height * makerOverlap),
                         title.getWidth(), roundedProduct(headerH * makerHeightRatio));

    const int side = roundedProduct(headerH * powerSideRatio);
    // A square of 60% of the header's height, right-aligned with a small inset and centred
    // vertically.
    powerButton.setBounds(header.getRight() - roundedProduct((float)getWidth() * powerInsetX) - side,
                          header.getY() + header.getHeight() / 2 - side / 2, side, side);
}

void SorviaGUI::layOutModeButtons()
{
    constexpr float firstButtonOffset = 0.18f, buttonHeightRatio = 0.28f, buttonGap = 0.12f;

    const float modeH = (float)modeArea.getHeight();
    const int buttonHeight = roundedProduct(modeH * buttonHeightRatio);
    classicButton.setBounds(modeArea.getX(), modeArea.getY() + roundedProduct(modeH * firstButtonOffset),
                            modeArea.getWidth(), buttonHeight);
    modernButton.setBounds(modeArea.getX(), classicButton.getBottom() + roundedProduct(modeH * buttonGap),
                           modeArea.getWidth(), buttonHeight);
}

void SorviaGUI::layOutKnobColumns()
{
    constexpr float insetX = 0.02f, insetY = 0.14f;
    constexpr float gapRatio = 0.025f;
    constexpr float captionRatio = 0.12f, knobRatio = 0.78f;
    constexpr float readOutWidthRatio = 0.6f, readOutRise = 0.05f, readOutHeightRatio = 1.1f;

    const auto chorus = chorusArea.toFloat();
    const auto k = chorus.reduced(chorus.getWidth() * insetX, chorus.getHeight() * insetY);

    const float gap = k.getWidth() * gapRatio;
    // Six columns share the width with five gaps between them.
    const float columnWidth = (k.getWidth() - (float)(numKnobs - 1) * gap) / (float)numKnobs;
    const float captionHeight = juce::jmin(k.getHeight(), captionRatio * k.getHeight());
    const float rest = k.getHeight() - captionHeight;
    const float knobHeight = juce::jmin(rest, knobRatio * rest);
    const float tail = rest - knobHeight;
    const float readOutWidth = readOutWidthRatio * columnWidth;

    using juce::roundToInt;
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const float x = k.getX() + (float)i * (columnWidth + gap);
        knobCaptions[i].setBounds(roundToInt(x), roundToInt(k.getY()), roundToInt(columnWidth),
                                  roundToInt(captionHeight));
        knobs[i].setBounds(roundToInt(x), roundToInt(k.getY() + captionHeight), roundToInt(columnWidth),
                           roundToInt(knobHeight));
        // Centred under its knob, starting a little above the knob's bottom and reaching past the
        // caption-and-knob space by a tenth of the tail.
        knobValueLabels[i].setBounds(roundToInt(x + columnWidth / 2 - readOutWidth / 2),
                                     roundToInt(k.getY() + captionHeight + knobHeight - readOutRise * tail),
                                     roundToInt(readOutWidth), roundToInt(readOutHeightRatio * tail));
    }
}

//== Painting ======================================================================================

void SorviaGUI::paint(juce::Graphics& g)
{
    // The display's face is part of the background, so the background follows the power state
    // the display is drawn for.
    const bool displayPowered = audioProcessor.isPowerOn();
    // The background is cached at device resolution: it is rebuilt when resized, missing, of other
    // bounds at this scale, or drawn for the other power state.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (backgroundDirty || backgroundImage.isNull() ||
        backgroundImage.getBounds() != backgroundBoundsAt(scale) || backgroundPowered != displayPowered)
        rebuildBackground(displayPowered, scale);

    // On the raster, the ribbon's band comes with its background.
    const bool onRaster = displayPowered && canDrawRibbonOnRaster(scale);
    {
        // The saved state restores the clip afterwards, so the ribbon itself is not clipped out of
        // the animated area.
        juce::Graphics::ScopedSaveState savedState(g);
        // Left unpainted because the raster's band carries its own background copy and is drawn
        // whole over it.
        if (onRaster)
            g.excludeClipRegion(animatedArea);
        drawBackground(g, scale);
    }
    // Unpowered, the display shows only its background face.
    if (displayPowered)
        drawRibbon(g, displayArea.toFloat(), onRaster);
}

void SorviaGUI::RibbonPoints::reserve(size_t capacity)
{
    // The float-like vectors share one element type, which lets them be walked as a list of
    // pointers; colour has another type and is handled on its own.
    for (auto* values : {&x, &mid, &top, &bottom, &level})
        values->reserve(capacity);
    colour.reserve(capacity);
}

void SorviaGUI::RibbonPoints::clear()
{
    for (auto* values : {&x, &mid, &top, &bottom, &level})
        values->clear();
    colour.clear();
}
