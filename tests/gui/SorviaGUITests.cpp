/*
 * Exercises the plug-in's editor panel against a live processor, reaching its children only
 * through the public component tree. The helpers find children by type plus name, text or caption,
 * and throw when one is missing, so a failed lookup ends the test with an exception instead of a
 * null dereference. Tests act as a host or user would: automate a parameter and then call
 * timerCallback (or pump messages) so the panel polls, or click, type into a read-out or move a
 * knob and then read the processor's parameter back. Drawing checks compare rendered snapshots
 * pixel by pixel.
 */
#include "gui/PanelPalette.h"
#include "gui/SorviaGUI.h"
#include "processor/PluginProcessor.h"
#include "support/TempAppData.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

// The size at which the layout and font tests hold their exact pixel figures; the fixture applies
// it on construction.
constexpr int panelWidth = 1200;
constexpr int panelHeight = 728;

// Searches only the direct children of parent and returns the first one of the requested type that
// the predicate accepts, or null when none does.
template <typename ComponentType, typename Predicate>
ComponentType* findChild(juce::Component& parent, Predicate matches)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*>(child); typed != nullptr && matches(*typed))
            return typed;
    return nullptr;
}

// Knobs are matched by component name ("Rate", "Width"), not by caption text, which belongs to a
// separate label.
juce::Slider& knobNamed(juce::Component& panel, const juce::String& name)
{
    auto* knob = findChild<juce::Slider>(panel, [&](juce::Slider& s) { return s.getName() == name; });
    if (knob == nullptr)
        throw std::runtime_error(("no knob " + name).toStdString());
    return *knob;
}

juce::Label& labelWithText(juce::Component& panel, const juce::String& text)
{
    auto* label = findChild<juce::Label>(panel, [&](juce::Label& l) { return l.getText() == text; });
    if (label == nullptr)
        throw std::runtime_error(("no label " + text).toStdString());
    return *label;
}

// The six editable read-outs, left to right.
std::vector<juce::Label*> readOutsOf(juce::Component& panel)
{
    // Being editable on a single click is what tells read-outs apart from captions and title
    // labels, which share the Label type.
    std::vector<juce::Label*> readOuts;
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child);
            label != nullptr && label->isEditableOnSingleClick())
            readOuts.push_back(label);
    // Child order is not relied on; sorting by x makes index 0 the leftmost (rate) read-out and
    // index 5 the rightmost, matching the knob order used throughout.
    std::sort(readOuts.begin(), readOuts.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
    return readOuts;
}

juce::ToggleButton& modeButton(juce::Component& panel, const juce::String& text)
{
    auto* button = findChild<juce::ToggleButton>(panel, [&](juce::ToggleButton& b)
                                                 { return b.getButtonText() == text; });
    if (button == nullptr)
        throw std::runtime_error(("no mode button " + text).toStdString());
    return *button;
}

// The power button is found by component name rather than text, since an icon button shows no
// caption.
SorviaGUI::IconButton& powerButtonOf(juce::Component& panel)
{
    auto* button = findChild<SorviaGUI::IconButton>(panel, [](auto& b) { return b.getName() == "Power"; });
    if (button == nullptr)
        throw std::runtime_error("no power button");
    return *button;
}

juce::Image snapshot(juce::Component& component)
{
    // Renders with children included at scale 1, so image pixels map one to one onto the
    // component's own coordinates.
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

bool sameImage(const juce::Image& a, const juce::Image& b)
{
    // Images of different size never match; otherwise every pixel is compared exactly, with no
    // tolerance.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

float parameterValue(SorviaAudioProcessor& processor, const char* id)
{
    // Reads the live value from the processor's parameter state in real units, not in the
    // normalised 0..1 form.
    return processor.parameters.getRawParameterValue(id)->load();
}

// What the host does when it automates a parameter: no engine request, no GUI involvement.
void automate(SorviaAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter(id);
    // The host works in the normalised range, so the real value is converted first; the panel sees
    // the change only at its next poll.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(realValue));
}

class SorviaGUITest : public ::testing::Test
{
protected:
    // Every test starts from the 1200 by 728 layout; tests that need other sizes resize
    // afterwards.
    SorviaGUITest() { panel.setSize(panelWidth, panelHeight); }

    // at() throws on an index past the last read-out instead of reading out of range.
    juce::Label& readOut(int index) { return *readOutsOf(panel).at((size_t)index); }

    // Types into a read-out the way a user does: open its editor, type, press return.
    void typeInto(juce::Label& label, const juce::String& text)
    {
        // An ASSERT inside a void helper returns only from the helper, so the calling test carries
        // on after a failed assertion.
        label.showEditor();
        ASSERT_NE(label.getCurrentTextEditor(), nullptr);
        label.getCurrentTextEditor()->setText(text, false);
        // Passing false keeps the typed text instead of discarding it, which commits it to the
        // label.
        label.hideEditor(false);
    }

    // Members are built in declaration order: the temporary app data exists before the processor,
    // and the panel, which takes the processor by reference, is built last and destroyed first.
    TempAppData appData;
    SorviaAudioProcessor processor;
    SorviaGUI panel{processor};
};
} // namespace

//== Layout ========================================================================================

TEST_F(SorviaGUITest, LaysOutTheAreasOfA1200By728Panel)
{
    const auto areas = panel.getAreas();
    // The header spans x 66 to 1134, leaving 66 pixels on each side of 1200; the display sits 18
    // pixels inside it on each side (84 to 1116).
    EXPECT_EQ(areas.header, juce::Rectangle<int>(66, 87, 1068, 102));
    EXPECT_EQ(areas.display, juce::Rectangle<int>(84, 207, 1032, 227));
    EXPECT_EQ(areas.controls, juce::Rectangle<int>(66, 452, 1068, 189));
    EXPECT_EQ(areas.mode, juce::Rectangle<int>(954, 474, 168, 145));
    EXPECT_EQ(areas.chorus, juce::Rectangle<int>(80, 467, 848, 159));
}

TEST_F(SorviaGUITest, PlacesTheControlsOfA1200By728Panel)
{
    struct Case
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    // Each lookup throws if its component is missing, so one missing control fails the whole test,
    // not just its row.
    const Case cases[] = {
        {"title", &labelWithText(panel, "SORVIA"), {429, 100, 342, 59}},
        {"maker", &labelWithText(panel, "Tolvar Audio"), {429, 155, 342, 22}},
        {"power", &powerButtonOf(panel), {1059, 108, 61, 61}},
        {"CLASSIC", &modeButton(panel, "CLASSIC"), {954, 500, 168, 41}},
        {"MODERN", &modeButton(panel, "MODERN"), {954, 558, 168, 41}},
        {"rate caption", &labelWithText(panel, "RATE"), {97, 489, 119, 14}},
        {"rate knob", &knobNamed(panel, "Rate"), {97, 503, 119, 79}},
        {"rate read-out", &readOut(0), {121, 580, 71, 24}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.component->getBounds(), c.bounds) << c.what;
}

TEST_F(SorviaGUITest, RepeatsTheKnobColumnsEvery139Pixels)
{
    const char* knobNames[] = {"Rate", "Depth", "Mix", "Tone", "Width", "Voice"};
    const char* captions[] = {"RATE", "DEPTH", "MIX", "TONE", "WIDTH", "VOICE"};
    // Each column starts 139 pixels after the previous one: 97, 97 + 139 = 236, and so on up to
    // 653 + 139 = 792.
    const int columnX[] = {97, 236, 375, 514, 653, 792};

    for (int i = 0; i < SorviaGUI::numKnobs; ++i)
    {
        EXPECT_EQ(knobNamed(panel, knobNames[i]).getX(), columnX[i]) << knobNames[i];
        EXPECT_EQ(labelWithText(panel, captions[i]).getX(), columnX[i]) << captions[i];
        // Read-outs stay centred under their knob.
        EXPECT_EQ(readOut(i).getBounds().getCentreX(),
                  knobNamed(panel, knobNames[i]).getBounds().getCentreX())
            << knobNames[i];
    }
}

TEST_F(SorviaGUITest, ScalesItsFontsWithTheSmallerSide)
{
    // Heights are fractions of the 728-pixel smaller side: 0.07 × 728 = 50.96 for the title, 0.028
    // × 728 = 20.384 for maker and captions, and 0.027 × 728 = 19.656 for read-outs.
    EXPECT_FLOAT_EQ(labelWithText(panel, "SORVIA").getFont().getHeight(), 50.96f);
    EXPECT_FLOAT_EQ(labelWithText(panel, "Tolvar Audio").getFont().getHeight(), 20.384f);
    EXPECT_FLOAT_EQ(labelWithText(panel, "RATE").getFont().getHeight(), 20.384f);
    EXPECT_TRUE(labelWithText(panel, "RATE").getFont().isBold());
    EXPECT_FLOAT_EQ(readOut(0).getFont().getHeight(), 19.656f);
}

TEST_F(SorviaGUITest, ClampsEveryAreaOfATinyPanelAtZero)
{
    // (0, 0) leaves no room at all; every computed area and every child must still come out with
    // non-negative width and height.
    for (auto size : {juce::Point<int>(40, 30), juce::Point<int>(2, 2), juce::Point<int>(0, 0)})
    {
        panel.setSize(size.x, size.y);
        const auto areas = panel.getAreas();
        for (auto area : {areas.header, areas.display, areas.controls, areas.mode, areas.chorus})
        {
            EXPECT_GE(area.getWidth(), 0) << size.toString();
            EXPECT_GE(area.getHeight(), 0) << size.toString();
        }
        for (auto* child : panel.getChildren())
        {
            EXPECT_GE(child->getWidth(), 0) << size.toString();
            EXPECT_GE(child->getHeight(), 0) << size.toString();
        }
    }
}

//== Read-outs =====================================================================================

TEST_F(SorviaGUITest, ShowsTheDefaultsOfAFreshInstance)
{
    // Formats differ per knob: rate with two decimals and "hz", depth, mix and width as whole
    // percentages, tone with one decimal, and voice as a bare whole number.
    const char* expected[] = {"0.85 hz", "45 %", "35 %", "60.0", "70 %", "30"};
    for (int i = 0; i < SorviaGUI::numKnobs; ++i)
        EXPECT_EQ(readOut(i).getText(), juce::String(expected[i])) << i;
}

TEST_F(SorviaGUITest, RoundsHalvesAwayFromZeroOnTheNextPoll)
{
    struct Case
    {
        const char* parameterId;
        float value;
        int readOutIndex;
        const char* shown;
    };
    // Each case checks a rounding rule: 44.5 shows 45 and 30.5 shows 31 (halves go up), 12.34
    // keeps one decimal as 12.3, and 2.345 shows 2.35.
    const Case cases[] = {
        {"depth", 44.5f, 1, "45 %"},    {"voice", 30.5f, 5, "31"}, {"tone", 12.34f, 3, "12.3"},
        {"rate", 2.345f, 0, "2.35 hz"}, {"mix", 0.0f, 2, "0 %"},
    };
    for (const auto& c : cases)
    {
        automate(processor, c.parameterId, c.value);
        // Nothing changes on screen until this poll; automating alone does not touch the panel.
        panel.timerCallback();
        EXPECT_EQ(readOut(c.readOutIndex).getText(), juce::String(c.shown))
            << c.parameterId << " " << c.value;
    }
}

TEST_F(SorviaGUITest, TypedValuesSetTheParameterAndShowTheKnobsValue)
{
    struct Case
    {
        int readOutIndex;
        const char* parameterId;
        const char* typed;
        float parameterAfter;
        const char* shownAfter;
    };
    // Typed text is read leniently: surrounding words are skipped ("Tone 42.3" gives 42.3), text
    // with no digits gives the minimum, and numbers outside the range land on the nearest end; the
    // read-out then shows the knob's resulting value in its own format, e.g. "1.5 hz" comes back
    // as "1.50 hz".
    const Case cases[] = {
        {0, "rate", "1.5 hz", 1.5f, "1.50 hz"},
        {0, "rate", "abc", 0.05f, "0.05 hz"}, // no digits: the minimum
        {0, "rate", "12", 8.0f, "8.00 hz"},   // above the range: the maximum
        {2, "mix", "250", 100.0f, "100 %"},
        {1, "depth", "-20", 0.0f, "0 %"},  // negative: the minimum
        {5, "voice", "30.5", 31.0f, "31"}, // voice takes whole numbers
        {3, "tone", "Tone 42.3", 42.3f, "42.3"},
    };
    for (const auto& c : cases)
    {
        auto& label = readOut(c.readOutIndex);
        typeInto(label, c.typed);
        // A tolerance is needed because the value passes through the normalised range and back.
        EXPECT_NEAR(parameterValue(processor, c.parameterId), c.parameterAfter, 1.0e-4f) << c.typed;
        EXPECT_EQ(label.getText(), juce::String(c.shownAfter)) << c.typed;
    }
}

TEST_F(SorviaGUITest, PollDoesNotOverwriteAReadOutBeingEdited)
{
    auto& rate = readOut(0);
    rate.showEditor();
    ASSERT_NE(rate.getCurrentTextEditor(), nullptr);
    rate.getCurrentTextEditor()->setText("3", false);

    automate(processor, "rate", 2.0f);
    // The poll must leave a label alone while its editor is open: the committed text stays at the
    // default and the uncommitted "3" survives.
    panel.timerCallback();
    EXPECT_EQ(rate.getText(), "0.85 hz");
    ASSERT_NE(rate.getCurrentTextEditor(), nullptr);
    EXPECT_EQ(rate.getCurrentTextEditor()->getText(), "3");

    // Passing true discards the typed "3", so the next poll is free to show the automated 2.00 hz.
    rate.hideEditor(true);
    panel.timerCallback();
    EXPECT_EQ(rate.getText(), "2.00 hz");
}

//== Power and mode ================================================================================

TEST_F(SorviaGUITest, FollowsPowerChangedByTheHostWithinOnePoll)
{
    auto& title = labelWithText(panel, "SORVIA");
    auto& maker = labelWithText(panel, "Tolvar Audio");
    auto& power = powerButtonOf(panel);

    // Power off dims the title and maker, unlights the power icon and hides every read-out;
    // turning power back on restores all of them.
    automate(processor, "power", 0.0f);
    panel.timerCallback();
    EXPECT_EQ(title.findColour(juce::Label::textColourId), PanelPalette::dimTextColour);
    EXPECT_EQ(maker.findColour(juce::Label::textColourId), juce::Colour(0xFF647182));
    EXPECT_FALSE(power.lit);
    for (auto* label : readOutsOf(panel))
        EXPECT_FALSE(label->isVisible());

    automate(processor, "power", 1.0f);
    panel.timerCallback();
    EXPECT_EQ(title.findColour(juce::Label::textColourId), PanelPalette::textColour);
    EXPECT_EQ(maker.findColour(juce::Label::textColourId), juce::Colour(0xFFCAD2DB));
    EXPECT_TRUE(power.lit);
    for (auto* label : readOutsOf(panel))
        EXPECT_TRUE(label->isVisible());
}

TEST_F(SorviaGUITest, FollowsModeChangedByAPresetWithinOnePoll)
{
    auto& classic = modeButton(panel, "CLASSIC");
    auto& modern = modeButton(panel, "MODERN");
    // A fresh instance starts in MODERN, so setting mode 0 makes a visible change.
    ASSERT_TRUE(modern.getToggleState());

    automate(processor, "mode", 0.0f);
    panel.timerCallback();
    EXPECT_TRUE(classic.getToggleState());
    EXPECT_FALSE(modern.getToggleState());

    automate(processor, "mode", 1.0f);
    panel.timerCallback();
    EXPECT_FALSE(classic.getToggleState());
    EXPECT_TRUE(modern.getToggleState());
}

TEST_F(SorviaGUITest, ItsOwnTimerPollsTheProcessor)
{
    automate(processor, "power", 0.0f);
    automate(processor, "depth", 12.0f);
    // Pumping messages for four poll intervals gives the panel's own timer room to fire, without
    // calling timerCallback directly.
    pumpMessages(4 * SorviaGUI::pollIntervalMs);

    EXPECT_FALSE(powerButtonOf(panel).lit);
    EXPECT_EQ(readOut(1).getText(), "12 %");
}

TEST_F(SorviaGUITest, PowerButtonTogglesThePowerParameter)
{
    auto& power = powerButtonOf(panel);

    // Calling onClick directly runs the button's handler without a mouse event; the effects are
    // checked at once, with no poll.
    power.onClick();
    EXPECT_FALSE(processor.isPowerOn());
    EXPECT_FALSE(power.lit);
    EXPECT_EQ(labelWithText(panel, "SORVIA").findColour(juce::Label::textColourId),
              PanelPalette::dimTextColour);
    for (auto* label : readOutsOf(panel))
        EXPECT_FALSE(label->isVisible());

    power.onClick();
    EXPECT_TRUE(processor.isPowerOn());
    EXPECT_TRUE(power.lit);
}

TEST_F(SorviaGUITest, ClickingAModeButtonSelectsExactlyThatMode)
{
    auto& classic = modeButton(panel, "CLASSIC");
    auto& modern = modeButton(panel, "MODERN");
    // Each click is followed by pumping messages, so anything the click posts to the message loop
    // has run before the checks.
    auto click = [](juce::Button& button)
    {
        button.triggerClick();
        pumpMessages(20);
    };

    click(classic);
    EXPECT_EQ(processor.getMode(), 0);
    EXPECT_TRUE(classic.getToggleState());
    EXPECT_FALSE(modern.getToggleState());

    // Clicking the selected mode again must not switch it off.
    click(classic);
    EXPECT_EQ(processor.getMode(), 0);
    EXPECT_TRUE(classic.getToggleState());
    EXPECT_FALSE(modern.getToggleState());

    click(modern);
    EXPECT_EQ(processor.getMode(), 1);
    EXPECT_FALSE(classic.getToggleState());
    EXPECT_TRUE(modern.getToggleState());
}

TEST_F(SorviaGUITest, KnobsMoveTheirParameters)
{
    // A synchronous notification makes the knob's change reach the parameter before the next line;
    // the read-out still waits for a poll.
    knobNamed(panel, "Width").setValue(25.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(parameterValue(processor, "width"), 25.0f);
    panel.timerCallback();
    EXPECT_EQ(readOut(4).getText(), "25 %");
}

//== Drawing =======================================================================================

namespace
{
// A point on a knob's value arc, just past its start, in the knob's own coordinates.
juce::Point<int> valueArcStart(const juce::Slider& knob)
{
    const float s = (float)juce::jmin(knob.getWidth(), knob.getHeight());
    const float radius = 0.38f * s; // the arc box is 0.76 of the knob's square
    const float angle = juce::MathConstants<float>::pi * 1.2f + 0.15f;
    const auto centre = knob.getLocalBounds().toFloat().getCentre();
    // Screen y grows downward, hence the minus cosine: angle 0 points straight up and angles
    // increase clockwise.
    return (centre + juce::Point<float>(radius * std::sin(angle), -radius * std::cos(angle))).roundToInt();
}
} // namespace

TEST_F(SorviaGUITest, UnpoweredKnobsDrawAGreyValueArc)
{
    auto& width = knobNamed(panel, "Width");
    const auto arcPoint = valueArcStart(width);

    // Powered, the arc pixel must be strongly green; unpowered, each channel must come within 4 of
    // a fixed grey.
    const auto powered = snapshot(width).getPixelAt(arcPoint.x, arcPoint.y);
    EXPECT_GT(powered.getGreen(), 0xB0) << powered.toString();

    automate(processor, "power", 0.0f);
    panel.timerCallback();
    const auto unpowered = snapshot(width).getPixelAt(arcPoint.x, arcPoint.y);
    EXPECT_NEAR(unpowered.getRed(), 0x5F, 4) << unpowered.toString();
    EXPECT_NEAR(unpowered.getGreen(), 0x68, 4) << unpowered.toString();
    EXPECT_NEAR(unpowered.getBlue(), 0x76, 4) << unpowered.toString();
}

TEST_F(SorviaGUITest, UnpoweredModeButtonsBothDrawInactive)
{
    // Same text on both, so only the face can tell them apart.
    auto& classic = modeButton(panel, "CLASSIC");
    auto& modern = modeButton(panel, "MODERN");
    // Samples a pixel four in from the left edge at half height, on the button face and away from
    // its centred text.
    auto face = [](juce::Button& b) { return snapshot(b).getPixelAt(4, b.getHeight() / 2); };

    // Powered, the selected MODERN face and the unselected CLASSIC face differ; unpowered, the two
    // must draw identically.
    EXPECT_NE(face(modern), face(classic));

    automate(processor, "power", 0.0f);
    panel.timerCallback();
    EXPECT_EQ(face(modern), face(classic));
}

TEST(SorviaGUIPowerState, EachPanelDrawsFromItsOwnPowerState)
{
    TempAppData appData;
    SorviaAudioProcessor onProcessor, offProcessor;
    // The second processor is switched off before either panel exists, so the two panels start
    // from different power states.
    automate(offProcessor, "power", 0.0f);
    SorviaGUI onPanel{onProcessor}, offPanel{offProcessor};
    onPanel.setSize(panelWidth, panelHeight);
    offPanel.setSize(panelWidth, panelHeight);

    // Whichever panel polled last must not decide how the other one draws.
    auto drawAfterPolling = [&](SorviaGUI& first, SorviaGUI& last)
    {
        // Polls in the given order, then snapshots the same four pieces from both panels in a
        // fixed order, so the two runs can be compared index by index.
        first.timerCallback();
        last.timerCallback();
        return std::vector<juce::Image>{
            snapshot(knobNamed(onPanel, "Mix")), snapshot(modeButton(onPanel, "MODERN")),
            snapshot(knobNamed(offPanel, "Mix")), snapshot(modeButton(offPanel, "MODERN"))};
    };
    const auto offPolledLast = drawAfterPolling(onPanel, offPanel);
    const auto onPolledLast = drawAfterPolling(offPanel, onPanel);

    // Matching images across both poll orders show that each panel draws from its own processor;
    // the last two checks make sure the panels really differ, so the match cannot pass trivially.
    for (size_t i = 0; i < offPolledLast.size(); ++i)
        EXPECT_TRUE(sameImage(offPolledLast[i], onPolledLast[i])) << i;
    EXPECT_FALSE(sameImage(offPolledLast[0], offPolledLast[2])) << "the knobs of both panels look alike";
    EXPECT_FALSE(sameImage(offPolledLast[1], offPolledLast[3]))
        << "the MODERN buttons of both panels look alike";
}

TEST_F(SorviaGUITest, DrawsAtAnySizeWithoutFailing)
{
    // Covers the reference size, a taller one, half scale and two tiny ones, each drawn with power
    // on and with power off.
    const juce::Point<int> sizes[] = {{1200, 728}, {1200, 800}, {600, 364}, {40, 30}, {2, 2}};
    for (bool powerOn : {true, false})
    {
        automate(processor, "power", powerOn ? 1.0f : 0.0f);
        panel.timerCallback();
        for (auto size : sizes)
        {
            panel.setSize(size.x, size.y);
            const auto image = snapshot(panel);
            // The snapshot must cover the full local bounds at every size, even when the panel is
            // only 2 by 2.
            EXPECT_EQ(image.getBounds(), panel.getLocalBounds()) << size.toString();
        }
    }
}

TEST_F(SorviaGUITest, DisplayGoesDarkWhenUnpowered)
{
    // Inside the display, clear of its outline and rounded corners.
    const auto inside = panel.getAreas().display.reduced(10);
    // Returns the highest brightness of any pixel inside the reduced display rectangle.
    auto brightestInside = [&]
    {
        const auto image = snapshot(panel);
        float brightest = 0.0f;
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                brightest = juce::jmax(brightest, image.getPixelAt(x, y).getBrightness());
        return brightest;
    };

    // The centre line is drawn in the full accent colours.
    EXPECT_GT(brightestInside(), 0.9f);

    automate(processor, "power", 0.0f);
    panel.timerCallback();
    // Unpowered, no pixel inside the display may be brighter than a near-black reference colour.
    EXPECT_LE(brightestInside(), juce::Colour(0xFF010204).getBrightness());
}

TEST_F(SorviaGUITest, GraphicsModeIsRecorded)
{
    // A fresh panel reports graphics mode 0; setting 1, 2, 3 and then 0 again must read back each
    // value unchanged.
    EXPECT_EQ(panel.getGraphicsMode(), 0);
    for (int mode : {1, 2, 3, 0})
    {
        panel.setGraphicsMode(mode);
        EXPECT_EQ(panel.getGraphicsMode(), mode);
    }
}

namespace
{
float loudestBand(const SorviaAudioProcessor& processor)
{
    // Copies the processor's current spectrum bands and returns the largest, so 0 means every band
    // is silent.
    SpectrumAnalyser::Bands bands;
    processor.copySpectrumBands(bands);
    return *std::max_element(bands.begin(), bands.end());
}

void playNoise(SorviaAudioProcessor& processor, int blocks)
{
    // A fixed seed makes the noise identical in every run; samples are uniform in -0.5 to 0.5 on
    // both channels, 512 frames per block.
    juce::Random random(7);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(c, i, random.nextFloat() - 0.5f);
        processor.processBlock(buffer, midi);
    }
}
} // namespace

// An instance whose window is closed spends nothing on the analysis its display would show.
TEST(SorviaGUIDisplay, TheOutputIsAnalysedOnlyWhileADisplayIsOpen)
{
    TempAppData appData;
    SorviaAudioProcessor processor;
    // Prepared with 512-sample blocks, matching the buffer size playNoise sends.
    processor.prepareToPlay(48000.0, 512);
    playNoise(processor, 40);
    // Forty blocks of noise with no panel yet still leave every band at zero.
    EXPECT_EQ(loudestBand(processor), 0.0f) << "no display yet";
    {
        // Creating a panel for the processor is enough to start the analysis; the panel is
        // destroyed at the end of this block.
        SorviaGUI display(processor);
        playNoise(processor, 40);
        EXPECT_GT(loudestBand(processor), 0.0f);
    }
    // A single block after the panel is gone already brings every band back to zero.
    playNoise(processor, 1);
    EXPECT_EQ(loudestBand(processor), 0.0f) << "the display closed";
}
