/*
 * Checks DialogLookAndFeel's button placement and button font. The placement is tested first as a
 * pure function over several window sizes and button counts. It is then tested on a real
 * AlertWindow, painted into an off-screen image so that AlertWindow's own layout runs before the
 * look-and-feel's. The expected values are exact pixel rectangles, so any change to the layout
 * arithmetic shows up as a changed rectangle.
 */
#include "gui/DialogLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using Bounds = juce::Rectangle<int>;

// Each case is one window size and button count, with the rectangles expected for each placed
// button, in order.
struct ButtonLayoutCase
{
    float width, height;
    int numButtons;
    std::vector<Bounds> expected;
};

class DialogButtonLayoutTest : public ::testing::TestWithParam<ButtonLayoutCase>
{
};

TEST_P(DialogButtonLayoutTest, PlacesTheButtonsAcrossTheLowerPart)
{
    const auto& c = GetParam();
    const auto bounds = DialogLookAndFeel::getButtonBounds(c.width, c.height, c.numButtons);
    // The count is asserted first, so the loop never indexes past the shorter list.
    ASSERT_EQ((size_t)bounds.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(bounds[(int)i], c.expected[i]) << "button " << i;
}

// Two buttons on 400 by 200 are each 120 by 36 with a 12-pixel gap (206 - 194), and the pair is
// centred with 74 pixels on both sides (400 - 326 = 74). A single button is 136 wide at 132, also
// centred (400 - 268 = 132).
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, DialogButtonLayoutTest,
    ::testing::Values(
        ButtonLayoutCase{400.0f, 200.0f, 2, {Bounds(74, 144, 120, 36), Bounds(206, 144, 120, 36)}},
        ButtonLayoutCase{400.0f, 200.0f, 1, {Bounds(132, 144, 136, 36)}},
        ButtonLayoutCase{400.0f, 200.0f, 0, {}},
        // Only the first two are placed; AlertWindow keeps where it put the rest.
        ButtonLayoutCase{400.0f, 200.0f, 3, {Bounds(74, 144, 120, 36), Bounds(206, 144, 120, 36)}},
        // Fractions are rounded, not truncated: 112.5 wide, 31.5 high.
        ButtonLayoutCase{375.0f, 175.0f, 2, {Bounds(69, 126, 113, 32), Bounds(193, 126, 113, 32)}}));

TEST(DialogLookAndFeel, ButtonFontGrowsWithTheButtonUpToSixteen)
{
    DialogLookAndFeel lookAndFeel;
    juce::TextButton button;
    // Each pair gives a button height and the expected font height. Heights 10 and 17 give 9.0 and
    // 15.3, which is 0.9 of the height; 30 would give 27 but is held at 16.
    const std::vector<std::pair<int, float>> cases{{10, 9.0f}, {17, 15.3f}, {30, 16.0f}};
    for (const auto& [buttonHeight, fontHeight] : cases)
    {
        const auto font = lookAndFeel.getTextButtonFont(button, buttonHeight);
        EXPECT_NEAR(font.getHeight(), fontHeight, 1.0e-4f) << buttonHeight;
        EXPECT_TRUE(font.isBold());
    }
}

// A real alert window: the layout must win over AlertWindow's own, whatever it did before.
class DialogWindowTest : public ::testing::Test
{
protected:
    // Declared before window, so the window is destroyed first. TearDown still detaches the
    // look-and-feel before either of them goes.
    DialogLookAndFeel lookAndFeel;
    std::unique_ptr<juce::AlertWindow> window;

    void makeWindow(const juce::StringArray& buttonNames)
    {
        window =
            std::make_unique<juce::AlertWindow>("Title", "Message", juce::MessageBoxIconType::WarningIcon);
        window->setLookAndFeel(&lookAndFeel);
        for (int i = 0; i < buttonNames.size(); ++i)
            window->addButton(buttonNames[i], i);
        window->setSize(400, 200);
        // Painting the whole component into an image makes the window lay itself out without ever
        // being shown on screen.
        juce::Image image(juce::Image::ARGB, 400, 200, true);
        juce::Graphics g(image);
        window->paintEntireComponent(g, true);
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->setLookAndFeel(nullptr);
    }

    // Searches the direct children for a TextButton with that name. Returning nullptr lets each
    // test assert before it dereferences.
    juce::Component* findButton(const juce::String& name) const
    {
        for (auto* child : window->getChildren())
            if (dynamic_cast<juce::TextButton*>(child) != nullptr && child->getName() == name)
                return child;
        return nullptr;
    }
};

TEST_F(DialogWindowTest, PaintingPlacesTwoButtonsInTheOrderTheyWereAdded)
{
    makeWindow({"Overwrite", "Cancel"});
    ASSERT_NE(findButton("Overwrite"), nullptr);
    ASSERT_NE(findButton("Cancel"), nullptr);
    EXPECT_EQ(findButton("Overwrite")->getBounds(), Bounds(74, 144, 120, 36));
    EXPECT_EQ(findButton("Cancel")->getBounds(), Bounds(206, 144, 120, 36));
    EXPECT_EQ(findButton("Cancel")->findColour(juce::TextButton::buttonColourId), juce::Colour(0xff27374d));
}

TEST_F(DialogWindowTest, PaintingCentresASingleButton)
{
    // A lone button gets the wider 136-pixel rectangle, not the 120 used for a pair.
    makeWindow({"OK"});
    ASSERT_NE(findButton("OK"), nullptr);
    EXPECT_EQ(findButton("OK")->getBounds(), Bounds(132, 144, 136, 36));
}
} // namespace
