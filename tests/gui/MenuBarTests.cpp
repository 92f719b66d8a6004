/*
 * Tests for MenuBar: the preset button label, the layout of the preset and settings popups and
 * their item ids, how chosen ids become loads, dialogs or resolution changes, and the button
 * layout, menu sizes and gear icon drawing. The MenuBarTest fixture builds temporary app data, a
 * processor and a menu bar bound to that processor. Preset tests build the menu with
 * createPresetMenu and then pass ids to handlePresetMenuResult. Asynchronous effects, such as
 * label polling, popups and modal dialogs, are driven by pumping messages. TearDown closes any
 * dialogs still open so they cannot leak into the next test.
 */
#include "gui/MenuBar.h"

#include "BinaryData.h"
#include "processor/PluginProcessor.h"
#include "support/TempAppData.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
// Suffix that every expected button label ends with, whatever the preset text is.
const juce::String arrow = juce::String::fromUTF8("  \xe2\x96\xbe");

// The modal component cast to an AlertWindow; nullptr when nothing is modal or the modal component
// is not an alert window.
juce::AlertWindow* currentDialog()
{
    return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
}

// Dismisses whatever dialogs a test left open, so the next test starts with none.
void closeAllDialogs()
{
    // Bounded to ten rounds so a dialog that keeps reopening cannot hang teardown; messages are
    // pumped after each exit so the modal state has cleared before it is checked again.
    for (int attempt = 0; attempt < 10 && juce::Component::getCurrentlyModalComponent() != nullptr; ++attempt)
    {
        juce::Component::getCurrentlyModalComponent()->exitModalState(0);
        pumpMessages(20);
    }
}

// One popup item reduced to comparable fields; hasSubMenu records only whether a submenu exists,
// not what it holds.
struct MenuEntry
{
    juce::String text;
    int id;
    bool isTicked, isSeparator, isHeader, hasSubMenu;
};

// Walks only the top-level items, because the iterator is not recursive, so submenu actions must
// be read by calling this again on item.subMenu.
std::vector<MenuEntry> entriesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back({item.text, item.itemID, item.isTicked, item.isSeparator, item.isSectionHeader,
                           item.subMenu != nullptr});
    }
    return entries;
}

// Searches direct children only and returns the first whose name matches, or nullptr.
juce::Component* findChild(juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

// appData is declared first, so it is built before the processor and menu bar and destroyed after
// both.
class MenuBarTest : public ::testing::Test
{
protected:
    TempAppData appData;
    SorviaAudioProcessor processor;
    MenuBar menuBar;

    void SetUp() override
    {
        // Gives the bar a size before the processor is attached.
        menuBar.setSize(1000, 60);
        menuBar.setProcessor(&processor);
    }

    void TearDown() override { closeAllDialogs(); }

    // A failed ASSERT inside this void helper returns from the helper only, not from the calling
    // test.
    void saveUserPresets(std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            ASSERT_TRUE(processor.saveUserPreset(name));
        // Clears the current preset after saving, so the last saved name is not left as the
        // current preset.
        processor.setCurrentPreset({}, false, false);
    }
};

//== Preset label ====================================================================================

struct LabelCase
{
    const char* name;
    bool modified;
    const char* expected;
};

class MenuBarLabelTest : public MenuBarTest, public ::testing::WithParamInterface<LabelCase>
{
};

TEST_P(MenuBarLabelTest, ShowsTheCurrentPresetWithItsMarkAndTheArrow)
{
    processor.setCurrentPreset(GetParam().name, true, GetParam().modified);
    menuBar.updatePresetLabel();
    // Label cases are applied through setCurrentPreset and updatePresetLabel, then compared with
    // the expected text plus the suffix.
    EXPECT_EQ(menuBar.getPresetButtonText(), juce::String(GetParam().expected) + arrow);
}

// Names are trimmed, so "  MyPreset \t" shows as "MyPreset". An empty or blank name, or the exact
// word "Preset" when unmodified, shows as "Presets". A modified preset gets " *". Lowercase
// "preset" is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Names, MenuBarLabelTest,
    ::testing::Values(LabelCase{"MyPreset", false, "MyPreset"}, LabelCase{"MyPreset", true, "MyPreset *"},
                      LabelCase{"", false, "Presets"}, LabelCase{"", true, "Presets *"},
                      LabelCase{"Preset", false, "Presets"},
                      LabelCase{"Preset", true, "Preset *"}, // only the bare word is replaced
                      LabelCase{"preset", false, "preset"}, LabelCase{"  MyPreset \t", false, "MyPreset"},
                      LabelCase{"   ", false, "Presets"}));

// With no processor attached, every preset action is a no-op: no modal dialog opens, the menu is
// empty and the label stays "Presets".
TEST(MenuBarWithoutProcessor, ShowsPresetsAndIgnoresPresetActions)
{
    TempAppData appData;
    MenuBar menuBar;
    EXPECT_EQ(menuBar.getPresetButtonText(), "Presets" + arrow);

    menuBar.updatePresetLabel();
    menuBar.handlePresetMenuResult(1);
    menuBar.showSaveDialog();
    menuBar.showRenameDialog("A");
    menuBar.showDeleteDialog("A");
    EXPECT_EQ(menuBar.createPresetMenu().getNumItems(), 0);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ(menuBar.getPresetButtonText(), "Presets" + arrow);
    EXPECT_EQ(menuBar.makeDefaultPresetName(), "MyPreset");
}

TEST_F(MenuBarTest, LabelFollowsChangesMadeElsewhereWithinAPoll)
{
    // Only the processor is changed; the label must catch up through its own polling during the
    // pump, with no updatePresetLabel call.
    processor.setCurrentPreset("Restored", false, true);
    pumpMessages(400);
    EXPECT_EQ(menuBar.getPresetButtonText(), "Restored *" + arrow);
}

//== Preset menu =====================================================================================

TEST_F(MenuBarTest, WithoutUserPresetsTheMenuListsOnlyTheFactoryPresets)
{
    const auto entries = entriesOf(menuBar.createPresetMenu());
    const auto factoryNames = processor.getFactoryPresetNames();
    // One header plus one item per factory preset; with no user presets there is no separator and
    // no user section.
    ASSERT_EQ(entries.size(), (size_t)factoryNames.size() + 1);
    EXPECT_TRUE(entries[0].isHeader);
    EXPECT_EQ(entries[0].text, "Factory Presets");
    for (int i = 0; i < factoryNames.size(); ++i)
    {
        const auto& entry = entries[(size_t)i + 1];
        EXPECT_EQ(entry.text, factoryNames[i]);
        EXPECT_EQ(entry.id, menuBar.getPresetMenuItemId(MenuBar::PresetAction::loadFactory, i));
        EXPECT_FALSE(entry.isSeparator || entry.isHeader || entry.hasSubMenu || entry.isTicked);
    }
}

TEST_F(MenuBarTest, OnlyTheCurrentFactoryPresetIsTicked)
{
    const auto factoryNames = processor.getFactoryPresetNames();
    // Index 3 assumes there are at least four factory presets.
    processor.loadFactoryPreset(factoryNames[3]);
    std::vector<juce::String> ticked;
    for (const auto& entry : entriesOf(menuBar.createPresetMenu()))
        if (entry.isTicked)
            ticked.push_back(entry.text);
    EXPECT_EQ(ticked, std::vector<juce::String>{factoryNames[3]});
}

TEST_F(MenuBarTest, AUserPresetNamedLikeAFactoryPresetTicksNoFactoryItem)
{
    const auto factoryName = processor.getFactoryPresetNames()[0];
    // The name matches a factory preset but the preset is marked as a user one, so no factory item
    // may be ticked.
    processor.setCurrentPreset(factoryName, true, false);
    for (const auto& entry : entriesOf(menuBar.createPresetMenu()))
        EXPECT_FALSE(entry.isTicked) << entry.text;
}

TEST_F(MenuBarTest, UserPresetsGetSubMenusWithLoadRenameAndDelete)
{
    // Saved as "beta" then "Alpha" but listed as "Alpha", "beta", so the user list is ordered
    // without regard to case and user indices follow that order.
    saveUserPresets({"beta", "Alpha"});
    const auto menu = menuBar.createPresetMenu();
    const auto entries = entriesOf(menu);
    const auto numFactory = (size_t)processor.getFactoryPresetNames().size();
    // Factory header, factory items, separator, user header, then the two user presets: 1 + n + 4
    // entries.
    ASSERT_EQ(entries.size(), 1 + numFactory + 4);
    EXPECT_TRUE(entries[numFactory + 1].isSeparator);
    EXPECT_TRUE(entries[numFactory + 2].isHeader);
    EXPECT_EQ(entries[numFactory + 2].text, "User Presets");

    const juce::StringArray listed{"Alpha", "beta"};
    juce::PopupMenu::MenuItemIterator it(menu);
    // Skips the factory header, the n factory items, the separator and the user header to reach
    // the first user preset.
    for (size_t skip = 0; skip < numFactory + 3; ++skip)
        ASSERT_TRUE(it.next());
    for (int i = 0; i < listed.size(); ++i)
    {
        ASSERT_TRUE(it.next());
        const auto& item = it.getItem();
        EXPECT_EQ(item.text, listed[i]);
        ASSERT_NE(item.subMenu, nullptr);
        const auto actions = entriesOf(*item.subMenu);
        ASSERT_EQ(actions.size(), 3u);
        EXPECT_EQ(actions[0].text, "Load");
        EXPECT_EQ(actions[0].id, menuBar.getPresetMenuItemId(MenuBar::PresetAction::loadUser, i));
        EXPECT_EQ(actions[1].text, "Rename");
        EXPECT_EQ(actions[1].id, menuBar.getPresetMenuItemId(MenuBar::PresetAction::rename, i));
        EXPECT_EQ(actions[2].text, "Delete");
        EXPECT_EQ(actions[2].id, menuBar.getPresetMenuItemId(MenuBar::PresetAction::remove, i));
    }
}

TEST_F(MenuBarTest, FactoryIdLoadsThatPresetAndRelabelsAtOnce)
{
    const auto factoryNames = processor.getFactoryPresetNames();
    // Index of the last factory preset, which checks that the highest factory id still resolves.
    const auto last = factoryNames.size() - 1;
    menuBar.createPresetMenu();
    menuBar.handlePresetMenuResult(menuBar.getPresetMenuItemId(MenuBar::PresetAction::loadFactory, last));
    EXPECT_EQ(processor.getCurrentPresetName(), factoryNames[last]);
    EXPECT_FALSE(processor.isCurrentPresetUser());
    EXPECT_EQ(menuBar.getPresetButtonText(), factoryNames[last] + arrow);
}

TEST_F(MenuBarTest, LoadIdLoadsTheUserPresetOfThatIndex)
{
    saveUserPresets({"Alpha", "Beta"});
    menuBar.createPresetMenu();
    menuBar.handlePresetMenuResult(menuBar.getPresetMenuItemId(MenuBar::PresetAction::loadUser, 1));
    EXPECT_EQ(processor.getCurrentPresetName(), "Beta");
    EXPECT_TRUE(processor.isCurrentPresetUser());
    EXPECT_EQ(menuBar.getPresetButtonText(), "Beta" + arrow);
}

TEST_F(MenuBarTest, AUserPresetThatFailsToLoadLeavesTheLabel)
{
    // Broken.xml is the only user preset, so it is index 0; its content is not valid XML, so
    // loading it fails.
    ASSERT_TRUE(appData.presetsFolder().getChildFile("Broken.xml").replaceWithText("not xml"));
    processor.setCurrentPreset("Kept", true, false);
    menuBar.updatePresetLabel();
    menuBar.createPresetMenu();
    menuBar.handlePresetMenuResult(menuBar.getPresetMenuItemId(MenuBar::PresetAction::loadUser, 0));
    // A failed load leaves both the current preset and the label as they were.
    EXPECT_EQ(processor.getCurrentPresetName(), "Kept");
    EXPECT_EQ(menuBar.getPresetButtonText(), "Kept" + arrow);
}

TEST_F(MenuBarTest, RenameAndDeleteIdsOpenTheirDialogsForThatPreset)
{
    saveUserPresets({"Alpha", "Beta"});

    menuBar.createPresetMenu();
    menuBar.handlePresetMenuResult(menuBar.getPresetMenuItemId(MenuBar::PresetAction::rename, 1));
    auto* rename = currentDialog();
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->getName(), "Rename Preset");
    // The rename dialog's text field named "presetName" starts filled with the chosen preset's
    // name.
    EXPECT_EQ(rename->getTextEditorContents("presetName"), "Beta");
    closeAllDialogs();

    menuBar.handlePresetMenuResult(menuBar.getPresetMenuItemId(MenuBar::PresetAction::remove, 0));
    auto* remove = currentDialog();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->getName(), "Delete Preset?");
    // The delete dialog names the preset in quotes in its description.
    EXPECT_TRUE(remove->getDescription().contains("\"Alpha\""));
}

// The menu acts on the presets it showed, by name: a preset removed while it was open is not
// replaced by whichever preset moved into its place, and ids past its items do nothing.
TEST_F(MenuBarTest, ItemsOfAPresetRemovedMeanwhileDoNothing)
{
    saveUserPresets({"Alpha", "Beta", "Gamma"});
    processor.setCurrentPreset("Untouched", false, false);
    menuBar.createPresetMenu();
    // Removes Beta from disk after the menu was built; Gamma now sits at index 1 on disk.
    ASSERT_TRUE(appData.presetsFolder().getChildFile("Beta.xml").deleteFile());

    using Action = MenuBar::PresetAction;
    // One past the largest id the menu handed out; 0 is what a dismissed popup returns.
    const auto pastTheEnd = menuBar.getPresetMenuItemId(Action::remove, 2) + 1;
    for (const auto id :
         {menuBar.getPresetMenuItemId(Action::loadUser, 1), menuBar.getPresetMenuItemId(Action::rename, 1),
          menuBar.getPresetMenuItemId(Action::remove, 1), pastTheEnd, 0, -1})
    {
        menuBar.handlePresetMenuResult(id);
        EXPECT_EQ(processor.getCurrentPresetName(), "Untouched") << id;
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr) << id;
    }
    // The delete id for index 1 must not have removed Gamma, the preset that moved into Beta's
    // place.
    EXPECT_EQ(processor.presetStore.getUserPresetNames(), juce::StringArray({"Alpha", "Gamma"}));
}

// A preset added while the menu was open shifts nothing: the item chosen loads its own preset.
TEST_F(MenuBarTest, APresetAddedMeanwhileShiftsNothing)
{
    saveUserPresets({"Beta", "Gamma"});
    menuBar.createPresetMenu();
    // Alpha would now sort first, but index 0 of the menu already built must still mean Beta.
    saveUserPresets({"Alpha"});
    menuBar.handlePresetMenuResult(menuBar.getPresetMenuItemId(MenuBar::PresetAction::loadUser, 0));
    EXPECT_EQ(processor.getCurrentPresetName(), "Beta");
}

// Thousands of user presets: the id ranges are sized from the lists and never overlap.
TEST_F(MenuBarTest, IdRangesFollowTheListsWithoutOverlap)
{
    // 3500 files written straight to disk; zero padding to four digits keeps name order equal to
    // numeric order, so P3499 is index 3499.
    for (int i = 0; i < 3500; ++i)
        ASSERT_TRUE(appData.presetsFolder()
                        .getChildFile("P" + juce::String(i).paddedLeft('0', 4) + ".xml")
                        .replaceWithText("<PARAMETERS/>"));
    menuBar.createPresetMenu();
    using Action = MenuBar::PresetAction;
    // The rename range starts after the last load id, and the delete range starts after the last
    // rename id.
    EXPECT_LT(menuBar.getPresetMenuItemId(Action::loadUser, 3499),
              menuBar.getPresetMenuItemId(Action::rename, 0));
    EXPECT_LT(menuBar.getPresetMenuItemId(Action::rename, 3499),
              menuBar.getPresetMenuItemId(Action::remove, 0));
    menuBar.handlePresetMenuResult(menuBar.getPresetMenuItemId(Action::loadUser, 3499));
    EXPECT_EQ(processor.getCurrentPresetName(), "P3499");
}

TEST_F(MenuBarTest, ClosingTheMenuBarWithItsMenuOpenIsHarmless)
{
    // A separate menu bar whose popup is opened and which is then destroyed before the popup goes
    // away.
    auto owned = std::make_unique<MenuBar>();
    owned->setProcessor(&processor);
    owned->setSize(1000, 60);
    owned->showPresetMenu();
    owned.reset();
    // Dismissing after destruction must not reach the freed menu bar, and nothing may be loaded.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages(50);
    EXPECT_EQ(processor.getCurrentPresetName(), "Presets");
}

//== Settings menu ===================================================================================

std::vector<juce::String> tickedItems(const juce::PopupMenu& menu)
{
    // Text of every ticked top-level item, in menu order.
    std::vector<juce::String> ticked;
    for (const auto& entry : entriesOf(menu))
        if (entry.isTicked)
            ticked.push_back(entry.text);
    return ticked;
}

TEST_F(MenuBarTest, SettingsMenuOffersTheFourResolutionsAndTicksTheCurrentOne)
{
    const auto entries = entriesOf(menuBar.createSettingsMenu());
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].isHeader);
    EXPECT_EQ(entries[0].text, "Display Resolution");
    const juce::StringArray names{"Auto", "Low", "Medium", "High"};
    for (int mode = 0; mode < 4; ++mode)
    {
        EXPECT_EQ(entries[(size_t)mode + 1].text, names[mode]);
        // Resolution item ids are resolutionFirstId plus the mode number, so Auto through High
        // take four ids in a row.
        EXPECT_EQ(entries[(size_t)mode + 1].id, MenuBar::resolutionFirstId + mode);
        menuBar.setResolutionMode(mode);
        EXPECT_EQ(tickedItems(menuBar.createSettingsMenu()), std::vector<juce::String>{names[mode]});
    }
    // An out-of-range mode is stored but ticks no item.
    menuBar.setResolutionMode(9);
    EXPECT_TRUE(tickedItems(menuBar.createSettingsMenu()).empty());
}

TEST_F(MenuBarTest, ChoosingAResolutionTicksItAndTellsTheOwner)
{
    std::vector<MenuBar::ResolutionMode> reported;
    menuBar.onResolutionChange = [&reported](MenuBar::ResolutionMode mode) { reported.push_back(mode); };

    menuBar.handleSettingsMenuResult(MenuBar::resolutionFirstId + MenuBar::Low);
    EXPECT_EQ(reported, std::vector<MenuBar::ResolutionMode>{MenuBar::Low});
    EXPECT_EQ(menuBar.getResolutionMode(), MenuBar::Low);
    EXPECT_EQ(tickedItems(menuBar.createSettingsMenu()), std::vector<juce::String>{"Low"});

    // Ids just below and just above the four resolution ids, plus 0 and 1000, are all ignored: no
    // callback is made and the mode stays Low.
    for (const auto id : {0, MenuBar::resolutionFirstId - 1, MenuBar::resolutionFirstId + 4, 1000})
        menuBar.handleSettingsMenuResult(id);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(menuBar.getResolutionMode(), MenuBar::Low);
}

TEST_F(MenuBarTest, WithoutAnOwnerHandlerChoosingAResolutionOnlyMovesTheTick)
{
    PreferencesStore preferences;
    // Stores "medium" first so the test can show that choosing a resolution with no
    // onResolutionChange handler leaves the stored preference untouched.
    ASSERT_TRUE(preferences.setGraphicsMode("medium"));
    menuBar.handleSettingsMenuResult(MenuBar::resolutionFirstId + MenuBar::High);
    EXPECT_EQ(menuBar.getResolutionMode(), MenuBar::High);
    EXPECT_EQ(preferences.getGraphicsMode("unknown"), "medium");
}

TEST_F(MenuBarTest, SettingAKnownResolutionWritesItsPreference)
{
    PreferencesStore preferences;
    const juce::StringArray stored{"auto", "low", "medium", "high"};
    // Counts down from High so that each write differs from the value stored before it.
    for (int mode = 3; mode >= 0; --mode)
    {
        menuBar.setResolutionMode(mode);
        EXPECT_EQ(preferences.getGraphicsMode("unknown"), stored[mode]);
    }

    menuBar.setResolutionMode(MenuBar::Medium);
    // Modes -1 and 4 are kept as the current mode but leave the stored preference at "medium".
    for (const auto unknownMode : {-1, 4})
    {
        menuBar.setResolutionMode(unknownMode);
        EXPECT_EQ(menuBar.getResolutionMode(), unknownMode);
        EXPECT_EQ(preferences.getGraphicsMode("unknown"), "medium");
    }
}

//== Layout and buttons ==============================================================================

struct LayoutCase
{
    int width, height;
    juce::Rectangle<int> preset, save, settings;
    float iconSize;
};

class MenuBarLayoutTest : public MenuBarTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// In these cases the preset button is 24% of the bar width, the save button starts one gap of 1%
// of the width after it (308 + 240 + 10 = 558) and the gear icon is 0.4 of the bar height (60 →
// 24, 36 → 14.4).
TEST_P(MenuBarLayoutTest, PlacesTheButtonsInProportionToTheBar)
{
    const auto& c = GetParam();
    menuBar.setSize(c.width, c.height);
    auto* preset = findChild(menuBar, "Preset");
    auto* save = findChild(menuBar, "Save");
    auto* settings = dynamic_cast<IconButton*>(findChild(menuBar, "Settings"));
    ASSERT_NE(preset, nullptr);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(settings, nullptr);

    EXPECT_EQ(preset->getBounds(), c.preset);
    EXPECT_EQ(save->getBounds(), c.save);
    EXPECT_EQ(settings->getBounds(), c.settings);
    EXPECT_TRUE(settings->hasFixedIconSize());
    EXPECT_FLOAT_EQ(settings->getIconWidth(), c.iconSize);
    EXPECT_FLOAT_EQ(settings->getIconHeight(), c.iconSize);
}

INSTANTIATE_TEST_SUITE_P(
    BarSizes, MenuBarLayoutTest,
    ::testing::Values(LayoutCase{1000, 60, {308, 7, 240, 40}, {558, 7, 108, 40}, {900, 6, 48, 48}, 24.0f},
                      LayoutCase{1000, 30, {308, 6, 240, 18}, {558, 6, 54, 18}, {900, 3, 24, 24}, 12.0f},
                      LayoutCase{400, 36, {123, 6, 96, 20}, {223, 6, 65, 20}, {360, 3, 28, 28}, 14.4f}));

TEST_F(MenuBarTest, AllThreeButtonsAreVisibleAndTheGearOpensItsMenu)
{
    for (const auto* name : {"Preset", "Save", "Settings"})
    {
        auto* button = findChild(menuBar, name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
    }
    EXPECT_EQ(dynamic_cast<IconButton*>(findChild(menuBar, "Save"))->getText(), "Save");
    auto* settings = dynamic_cast<IconButton*>(findChild(menuBar, "Settings"));
    EXPECT_TRUE(settings->getText().isEmpty());
    EXPECT_NE(settings->getIcon(), nullptr);

    // The bar goes on the desktop so the gear's click can open a real popup.
    menuBar.addToDesktop(0);
    menuBar.setVisible(true);
    settings->triggerClick();
    pumpMessages(200);
    // Returns true only if a popup was open, which shows that the click opened the settings menu.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages(50);
    menuBar.removeFromDesktop();
}

TEST(MenuBarLookAndFeel, MenuSizesFollowTheBarHeight)
{
    MenuBarLookAndFeel lookAndFeel;
    // With a 50 px bar, items use a 14 px font and headers a 16 px font; the item height of 16.5
    // rounds up to 17.
    lookAndFeel.setSizes(50.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.getItemFontHeight(), 14.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.getHeaderFontHeight(), 16.0f);
    EXPECT_EQ(lookAndFeel.getItemHeight(), 17); // 16.5 rounds up

    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize("Medium", false, lookAndFeel.getItemHeight(), width, height);
    EXPECT_EQ(height, 17);
    EXPECT_GT(width, 0);
    // Separator items (the true flag) ask for 6 px of height, whatever the item height is.
    lookAndFeel.getIdealPopupMenuItemSize({}, true, lookAndFeel.getItemHeight(), width, height);
    EXPECT_EQ(height, 6);
}

//== Gear icon =======================================================================================

TEST(SettingsIcon, ParsesToADrawableInsideItsViewBox)
{
    const auto icon = juce::Drawable::createFromImageData(BinaryData::SettingsIcon_svg,
                                                          (size_t)BinaryData::SettingsIcon_svgSize);
    ASSERT_NE(icon, nullptr);
    const auto bounds = icon->getDrawableBounds();
    EXPECT_FALSE(bounds.isEmpty());
    // The parsed gear must fit inside a 24 by 24 box and be centred on (12, 12) to within 0.1.
    EXPECT_TRUE(juce::Rectangle<float>(0.0f, 0.0f, 24.0f, 24.0f).contains(bounds)) << bounds.toString();
    EXPECT_NEAR(bounds.getCentreX(), 12.0f, 0.1f);
    EXPECT_NEAR(bounds.getCentreY(), 12.0f, 0.1f);
}

// Drawn into a 48 px button with a 24 px cap: the wheel sits centred, with its hole open.
TEST(SettingsIcon, IconOnlyButtonDrawsTheGearCentredWithItsHole)
{
    IconButton button("Settings");
    button.setIcon(juce::Drawable::createFromImageData(BinaryData::SettingsIcon_svg,
                                                       (size_t)BinaryData::SettingsIcon_svgSize));
    button.setBounds(0, 0, 48, 48);
    // The 24 px icon is centred in the 48 px button, so the gear spans 12 to 36 on each axis.
    button.setFixedIconSize(24.0f, 24.0f);

    // A cleared image, so any pixel the button does not draw keeps an alpha of 0.
    juce::Image image(juce::Image::ARGB, 48, 48, true);
    {
        // The Graphics context is scoped so it is destroyed before any pixels are read.
        juce::Graphics g(image);
        button.paintEntireComponent(g, true);
    }
    // The opaque colour the gear's body is expected to be drawn in.
    const auto gear = juce::Colour(0xffd1d1d1);
    EXPECT_EQ(image.getPixelAt(24, 24).getAlpha(), 0) << "hole";
    // Points 6 px from the centre lie on the gear body; points at 10 and 38 lie outside the 12 to
    // 36 icon area, as does the corner.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{24, 18}, {24, 30}, {18, 24}, {30, 24}})
        EXPECT_EQ(image.getPixelAt(x, y), gear) << x << "," << y;
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{24, 10}, {24, 38}, {10, 24}, {38, 24}, {2, 2}})
        EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}
} // namespace
