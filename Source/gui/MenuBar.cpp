/*
 * Builds the editor's top bar and runs its two popup menus. A 125 ms timer and every action that
 * changes presets call updatePresetLabel, which relabels the preset button from the processor. The
 * preset menu numbers its items in four id ranges sized from the factory and user name lists it
 * was built from. It keeps those lists in presetMenuContents, so the asynchronous result handler
 * can map a chosen id back to a name. The settings menu reports the chosen resolution through
 * onResolutionChange. Both menus and the dialogs use the bar's own look-and-feels, which the
 * destructor detaches from any window still open.
 */
#include "gui/MenuBar.h"

#include "BinaryData.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
const juce::String noPresetLabel{"Presets"};
// updatePresetLabel shows this exact name as the plain "Presets" label instead.
const juce::String reservedLabel{"Preset"}; // reads as a half-finished "Presets"
const juce::String modifiedMark{" *"};
const juce::String menuArrow = juce::String::fromUTF8("  \xe2\x96\xbe"); // two spaces, U+25BE

// Polling keeps the label current when the processor changes its preset or modified flag on its
// own.
constexpr int labelPollMs = 125;

constexpr float marginRatio = 0.12f;
constexpr float minMargin = 6.0f;
constexpr float presetButtonWidthRatio = 0.24f;
constexpr float buttonHeightRatio = 0.9f;
constexpr float minButtonHeight = 18.0f;
constexpr float presetButtonOffsetRatio = 0.8f; // of its own width, left of the bar's centre
constexpr float saveButtonGapRatio = 0.01f;
constexpr float saveButtonWidthRatio = 1.8f; // of the bar's height
constexpr double settingsButtonSizeRatio = 0.8;
constexpr float settingsButtonXRatio = 0.9f;
constexpr double settingsIconRatio = 0.5;

constexpr float presetMenuWidthRatio = 4.0f;
constexpr float presetMenuMinWidth = 180.0f;
constexpr float settingsMenuWidthRatio = 2.8f;
constexpr float settingsMenuMinWidth = 130.0f;

// Both arrays are indexed by ResolutionMode, so their order must stay Auto, Low, Medium, High.
const juce::StringArray resolutionMenuNames{"Auto", "Low", "Medium", "High"};
const juce::StringArray resolutionPreferenceNames{"auto", "low", "medium", "high"};

int roundedToInt(float value)
{
    return (int)std::round(value);
}

bool isInRange(int value, int first, int last)
{
    return value >= first && value <= last;
}
} // namespace

MenuBar::MenuBar()
{
    saveButton.setText("Save");
    settingsButton.setIcon(juce::Drawable::createFromImageData(BinaryData::SettingsIcon_svg,
                                                               (size_t)BinaryData::SettingsIcon_svgSize));
    presetButton.setText(noPresetLabel + menuArrow);

    addAndMakeVisible(presetButton);
    addAndMakeVisible(saveButton);
    addAndMakeVisible(settingsButton);

    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSaveDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // The label is refreshed only by this timer until setProcessor, or an action that changes a
    // preset, calls updatePresetLabel.
    startTimer(labelPollMs);
}

MenuBar::~MenuBar()
{
    // The timer is stopped first, so no label update runs while the members are being destroyed.
    stopTimer();
    releaseLookAndFeelsFromOpenWindows();
}

void MenuBar::releaseLookAndFeelsFromOpenWindows()
{
    // A dialog or menu may outlive the editor; it falls back to the default look rather than
    // keep pointing at ours.
    auto& desktop = juce::Desktop::getInstance();
    // Counts down over every top-level desktop component, including popup menus and alert windows.
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* window = desktop.getComponent(i);
        if (window == nullptr)
            continue;
        const auto* lookAndFeel = &window->getLookAndFeel();
        if (lookAndFeel == &dialogLookAndFeel || lookAndFeel == &menuLookAndFeel)
            window->setLookAndFeel(nullptr);
    }
}

void MenuBar::setProcessor(SorviaAudioProcessor* processor)
{
    audioProcessor = processor;
    // Relabels at once instead of waiting up to 125 ms for the next poll; a null processor gives
    // the plain "Presets" label.
    updatePresetLabel();
}

void MenuBar::setResolutionMode(int mode)
{
    resolutionMode = mode;
    // Out-of-range values are still stored, but then tick no settings item and are not written to
    // the preferences.
    if (isInRange(mode, Auto, High))
        preferences.setGraphicsMode(resolutionPreferenceNames[mode]);
}

void MenuBar::timerCallback()
{
    updatePresetLabel();
}

void MenuBar::updatePresetLabel()
{
    // Example: a current preset "Bass" with the modified flag set gives "Bass *"; an empty name
    // with the flag set gives "Presets *".
    auto label = noPresetLabel;
    if (audioProcessor != nullptr)
    {
        // The flag is read before the name, so a fresh mark may show one poll late.
        const auto modified = audioProcessor->isCurrentPresetModified();
        auto name = audioProcessor->getCurrentPresetName();
        if (name.isEmpty())
            name = noPresetLabel;
        if (modified)
            name += modifiedMark;
        label = name.trim();
    }
    // The trim can leave an empty string, for instance a name of only spaces with no mark; that
    // and the reserved name both fall back to "Presets".
    if (label.isEmpty() || label == reservedLabel)
        label = noPresetLabel;

    presetButton.setText(label + menuArrow);
}

void MenuBar::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

void MenuBar::resized()
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    // The menu look-and-feel takes its sizes from the bar height, so the menus scale with the
    // editor.
    menuLookAndFeel.setSizes(h);

    // Example for an 800x40 bar: margin = max(4.8, 6) = 6, preset button 192 wide, height max(18,
    // 36 - 12) = 24, y = 6, x = 400 - 153.6 = 246.4.
    const auto margin = juce::jmax(h * marginRatio, minMargin);
    const auto presetWidth = roundedToInt(w * presetButtonWidthRatio);
    const auto buttonHeight =
        roundedToInt(juce::jmax(minButtonHeight, h * buttonHeightRatio - 2.0f * margin));
    const auto buttonY = roundedToInt(margin);
    const auto presetX = w * 0.5f - (float)presetWidth * presetButtonOffsetRatio;
    presetButton.setBounds(roundedToInt(presetX), buttonY, presetWidth, buttonHeight);

    // Continuing the example: Save sits at round(192 + 246.4 + 8) = 446 and is 72 wide.
    const auto saveX = roundedToInt((float)presetWidth + presetX + w * saveButtonGapRatio);
    saveButton.setBounds(saveX, buttonY, roundedToInt(h * saveButtonWidthRatio), buttonHeight);

    // Continuing the example: a 32 px square at x = 720, vertically centred at y = 4, with a fixed
    // 16 px icon.
    const auto settingsSize = (float)((double)h * settingsButtonSizeRatio);
    const auto side = (int)settingsSize;
    settingsButton.setBounds(roundedToInt(w * settingsButtonXRatio), (int)((h - settingsSize) * 0.5f), side,
                             side);
    const auto iconSize = (float)(settingsSize * settingsIconRatio);
    settingsButton.setFixedIconSize(iconSize, iconSize);
}

juce::StringArray MenuBar::getUserPresetNames() const
{
    // Without a processor the list is empty, so callers see no user presets.
    if (audioProcessor == nullptr)
        return {};
    return audioProcessor->presetStore.getUserPresetNames();
}

juce::PopupMenu::Options MenuBar::createMenuOptions(juce::Component& target, float minimumWidthRatio,
                                                    float minimumWidthFloor) const
{
    const auto h = (float)getHeight();
    // Example: at a 40 px bar height the preset menu is at least max(160, 180) = 180 wide and the
    // settings menu max(112, 130) = 130.
    return juce::PopupMenu::Options()
        .withTargetComponent(&target)
        .withMinimumWidth(roundedToInt(juce::jmax(h * minimumWidthRatio, minimumWidthFloor)))
        .withStandardItemHeight(menuLookAndFeel.getItemHeight());
}

// Ids are consecutive from 1 across the four ranges. With 3 factory and 2 user presets: factory
// loads 1-3, user loads 4-5, renames 6-7, deletes 8-9. An unknown action returns 1.
int MenuBar::PresetMenuContents::firstIdOf(PresetAction action) const
{
    constexpr int firstId = 1;
    switch (action)
    {
    case PresetAction::loadFactory:
        return firstId;
    case PresetAction::loadUser:
        return firstId + factoryNames.size();
    case PresetAction::rename:
        return firstId + factoryNames.size() + userNames.size();
    case PresetAction::remove:
        return firstId + factoryNames.size() + 2 * userNames.size();
    }
    return firstId;
}

int MenuBar::getPresetMenuItemId(PresetAction action, int index) const
{
    const auto& names =
        action == PresetAction::loadFactory ? presetMenuContents.factoryNames : presetMenuContents.userNames;
    // An index outside its list gives 0, which the menu result handler ignores.
    return juce::isPositiveAndBelow(index, names.size()) ? presetMenuContents.firstIdOf(action) + index : 0;
}

juce::PopupMenu MenuBar::createPresetMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&menuLookAndFeel);
    // Cleared before the null check, so ids from an older menu cannot map to names once the
    // processor is gone.
    presetMenuContents = {};
    if (audioProcessor == nullptr)
        return menu;

    const auto currentName = audioProcessor->getCurrentPresetName();
    const auto currentIsUser = audioProcessor->isCurrentPresetUser();
    // These copies are what handlePresetMenuResult maps ids back to, so they must be taken while
    // this menu is built.
    presetMenuContents = {audioProcessor->getFactoryPresetNames(), getUserPresetNames()};
    const auto& factoryNames = presetMenuContents.factoryNames;
    const auto& userNames = presetMenuContents.userNames;

    menu.addSectionHeader("Factory Presets");
    // A factory item is ticked only when the current preset is not a user preset and its name
    // matches exactly.
    for (int i = 0; i < factoryNames.size(); ++i)
        menu.addItem(getPresetMenuItemId(PresetAction::loadFactory, i), factoryNames[i], true,
                     !currentIsUser && currentName == factoryNames[i]);

    // With no user presets the menu ends after the factory section, without a separator or header.
    if (userNames.isEmpty())
        return menu;

    menu.addSeparator();
    menu.addSectionHeader("User Presets");
    for (int i = 0; i < userNames.size(); ++i)
    {
        // Each user preset gets a submenu, which needs the look-and-feel set on it as well.
        juce::PopupMenu presetActions;
        presetActions.setLookAndFeel(&menuLookAndFeel);
        presetActions.addItem(getPresetMenuItemId(PresetAction::loadUser, i), "Load");
        presetActions.addItem(getPresetMenuItemId(PresetAction::rename, i), "Rename");
        presetActions.addItem(getPresetMenuItemId(PresetAction::remove, i), "Delete");
        menu.addSubMenu(userNames[i], presetActions);
    }
    return menu;
}

void MenuBar::showPresetMenu()
{
    if (audioProcessor == nullptr)
        return;

    // Sizes are refreshed before building, so item heights match the current bar height even
    // before the next resize.
    menuLookAndFeel.setSizes((float)getHeight());
    auto menu = createPresetMenu();
    // The menu is asynchronous; the SafePointer drops the result if the bar is deleted while the
    // menu is open.
    menu.showMenuAsync(createMenuOptions(presetButton, presetMenuWidthRatio, presetMenuMinWidth),
                       [safeThis = juce::Component::SafePointer<MenuBar>(this)](int result)
                       {
                           if (safeThis != nullptr)
                               safeThis->handlePresetMenuResult(result);
                       });
}

void MenuBar::handlePresetMenuResult(int itemId)
{
    if (itemId <= 0 || audioProcessor == nullptr)
        return;

    // The names the menu showed, not a list read again now: a preset added or removed while the
    // menu was open must not shift which one is acted on.
    const auto contents = presetMenuContents;
    const auto nameOf = [&](PresetAction action, const juce::StringArray& names) -> juce::String
    {
        // An id outside this action's range gives a negative or too-large index and so an empty
        // name, which lets the chain below fall through. Example with 3 factory and 2 user names:
        // id 7 fails the first two ranges and becomes rename of userNames[1].
        const auto index = itemId - contents.firstIdOf(action);
        return juce::isPositiveAndBelow(index, names.size()) ? names[index] : juce::String();
    };

    if (const auto factory = nameOf(PresetAction::loadFactory, contents.factoryNames); factory.isNotEmpty())
    {
        audioProcessor->loadFactoryPreset(factory);
        updatePresetLabel();
    }
    else if (const auto toLoad = nameOf(PresetAction::loadUser, contents.userNames); toLoad.isNotEmpty())
    {
        // The label is refreshed only when the load succeeds.
        if (audioProcessor->loadUserPreset(toLoad))
            updatePresetLabel();
    }
    else if (const auto toRename = nameOf(PresetAction::rename, contents.userNames); toRename.isNotEmpty())
    {
        // The preset may have been removed while the menu was open; a missing file opens no
        // dialog.
        if (userPresetExists(toRename))
            showRenameDialog(toRename);
    }
    else if (const auto toDelete = nameOf(PresetAction::remove, contents.userNames); toDelete.isNotEmpty())
    {
        if (userPresetExists(toDelete))
            showDeleteDialog(toDelete);
    }
}

juce::PopupMenu MenuBar::createSettingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&menuLookAndFeel);
    menu.addSectionHeader("Display Resolution");
    // Ids run from resolutionFirstId, so Auto is 910001 and High is 910004; the stored mode gets
    // the tick.
    for (int mode = Auto; mode <= High; ++mode)
        menu.addItem(resolutionFirstId + mode, resolutionMenuNames[mode], true, resolutionMode == mode);
    return menu;
}

void MenuBar::showSettingsMenu()
{
    menuLookAndFeel.setSizes((float)getHeight());
    auto menu = createSettingsMenu();
    menu.showMenuAsync(createMenuOptions(settingsButton, settingsMenuWidthRatio, settingsMenuMinWidth),
                       [safeThis = juce::Component::SafePointer<MenuBar>(this)](int result)
                       {
                           if (safeThis != nullptr)
                               safeThis->handleSettingsMenuResult(result);
                       });
}

void MenuBar::handleSettingsMenuResult(int itemId)
{
    // A dismissed menu returns 0, so mode becomes -910001 and fails the range check.
    const auto mode = itemId - resolutionFirstId;
    if (!isInRange(mode, Auto, High))
        return;

    // This stores the mode but does not write the preferences file the way setResolutionMode does.
    resolutionMode = mode;
    if (onResolutionChange)
        onResolutionChange(static_cast<ResolutionMode>(mode));
}
