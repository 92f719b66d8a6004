#pragma once

#include "gui/DialogLookAndFeel.h"
#include "gui/IconButton.h"
#include "gui/MenuBarLookAndFeel.h"
#include "preferences/PreferencesStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SorviaAudioProcessor;

// The strip across the top of the editor: the preset selector (labelled with the current
// preset), the Save button and the Settings button with the display-resolution menu. The
// preset dialogs are members too (MenuBarDialogs.cpp). Everything that reads presets does
// nothing until setProcessor has been called.
class MenuBar : public juce::Component, private juce::Timer
{
public:
    // With a fixed type every int is a value of it: numbers out of range fall back to Auto where
    // they are used, instead of being undefined.
    enum ResolutionMode : int
    {
        Auto = 0,
        Low = 1,
        Medium = 2,
        High = 3
    };

    MenuBar();
    ~MenuBar() override;

    void setProcessor(SorviaAudioProcessor* processor);

    // Stores the mode for the settings menu's ticks; a known mode is also written to the
    // preferences file.
    void setResolutionMode(int mode);
    int getResolutionMode() const noexcept { return resolutionMode; }

    // Called with the new mode after the user picks a resolution.
    std::function<void(ResolutionMode)> onResolutionChange;

    // Relabels the preset button from the processor's current preset.
    void updatePresetLabel();
    juce::String getPresetButtonText() const { return presetButton.getText(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

    //== Menus =====================================================================================
    void showPresetMenu();
    void showSettingsMenu();

    // The menus as shown, built from the current state.
    juce::PopupMenu createPresetMenu();
    juce::PopupMenu createSettingsMenu();

    // What choosing an item does. A preset item acts on the preset it was built for, by name,
    // whatever the folder holds by then; ids that match nothing (0 for a dismissed menu) do nothing.
    void handlePresetMenuResult(int itemId);
    void handleSettingsMenuResult(int itemId);

    // The item id of an action on the preset at index of the last preset menu built (0 if none).
    enum class PresetAction
    {
        loadFactory,
        loadUser,
        rename,
        remove
    };
    int getPresetMenuItemId(PresetAction action, int index) const;

    //== Preset dialogs (MenuBarDialogs.cpp) =======================================================
    void showSaveDialog();
    void showRenameDialog(const juce::String& listedName);
    void showDeleteDialog(const juce::String& listedName);
    void showMessage(const juce::String& title, const juce::String& message);
    // A failed save, rename or delete, with the processor's reason.
    void showFailure(const juce::String& title);

    // Saves at once, or asks first when the name, or the file it would be written to, belongs
    // to a listed preset. Returns whether it saved now.
    bool trySavePreset(const juce::String& name);
    void tryRenamePreset(const juce::String& listedName, const juce::String& newName);
    juce::String makeDefaultPresetName() const;
    juce::String makeUniquePresetName(const juce::String& baseName, const juce::String& nameToIgnore) const;
    bool userPresetExists(const juce::String& listedName) const;

    //== Menu item ids =============================================================================
    static constexpr int resolutionFirstId = 910001; // Auto; Low, Medium and High follow

    static constexpr int dialogConfirmResult = 1;
    static constexpr int dialogCancelResult = 0;
    static constexpr int messageAutoCloseMs = 3000;

private:
    void timerCallback() override;

    juce::StringArray getUserPresetNames() const;
    juce::PopupMenu::Options createMenuOptions(juce::Component& target, float minimumWidthRatio,
                                               float minimumWidthFloor) const;
    void releaseLookAndFeelsFromOpenWindows();

    //== Dialog steps (MenuBarDialogs.cpp) =========================================================
    std::unique_ptr<juce::AlertWindow> createDialog(const juce::String& title, const juce::String& message,
                                                    juce::MessageBoxIconType icon);
    void showNameDialog(const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& initialName,
                        std::function<void(MenuBar&, const juce::String&)> onName);
    void showConfirmation(const juce::String& title, const juce::String& message,
                          const juce::String& confirmText, std::function<void(MenuBar&)> onConfirm);
    void showOverwriteDialog(const juce::String& existingName, std::function<void(MenuBar&)> onConfirm);
    void placeDialog(juce::TopLevelWindow& dialog);

    juce::String findPresetReplacedBySaving(const juce::String& name) const;
    // Saves, reports, and removes the listed preset the save replaced if it is another file.
    bool savePresetAndReport(const juce::String& name, const juce::String& replacedName);
    void renamePresetAndReport(const juce::String& oldName, const juce::String& newName);
    void replacePresetByRenaming(const juce::String& oldName, const juce::String& newName,
                                 const juce::String& existingName);
    void deletePresetAndReport(const juce::String& name);
    juce::String findFreeBackupName(const juce::String& newName) const;

    // The names the preset menu was built from; its items act on these, by name. The ids run on
    // in four ranges sized from the lists: factory loads, user loads, renames, deletes.
    struct PresetMenuContents
    {
        juce::StringArray factoryNames, userNames;
        int firstIdOf(PresetAction action) const;
    } presetMenuContents;

    SorviaAudioProcessor* audioProcessor = nullptr;
    PreferencesStore preferences;
    IconButton presetButton{"Preset"};
    IconButton saveButton{"Save"};
    IconButton settingsButton{"Settings"};
    int resolutionMode = Auto;
    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;
    juce::Colour backgroundColour{0xff0a0b0c};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MenuBar)
};
