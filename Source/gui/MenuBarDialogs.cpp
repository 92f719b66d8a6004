// The preset dialogs of the menu bar: save, rename and delete with their confirmations and
// the self-closing success messages. Every dialog is asynchronous; each callback checks that
// the menu bar (and its processor) still exist and otherwise only closes its window.

#include "gui/MenuBar.h"

#include "processor/PluginProcessor.h"

namespace
{
const juce::String defaultPresetName{"MyPreset"};
const juce::String uniqueNameFallbackSuffix{"_New"};
// The highest number tried as a suffix, both for unique default names and for backup names.
constexpr int maxUniqueNameNumber = 9999;
const juce::String backupSuffix{"__backup"};
constexpr int maxBackupNumberDigits = 4; // up to maxUniqueNameNumber

const juce::String nameFieldId{"presetName"};
const juce::String nameFieldLabel{"Preset Name:"};
const juce::String cancelText{"Cancel"};
const juce::String successTitle{"Success"};
const juce::String saveFailedTitle{"Save Failed"};
const juce::String renameFailedTitle{"Rename Failed"};
const juce::String deleteFailedTitle{"Delete Failed"};

// placeDialog raises shorter dialogs to this height, but never beyond the height of the window
// they are centred over.
constexpr int minDialogHeight = 175;

juce::String quoted(const juce::String& name)
{
    return "\"" + name + "\"";
}

juce::String savedText(const juce::String& name)
{
    return "Preset " + quoted(name) + " has been saved.";
}

juce::String deletedText(const juce::String& name)
{
    return "Preset " + quoted(name) + " has been deleted.";
}

juce::String renamedText(const juce::String& oldName, const juce::String& newName)
{
    return "Preset " + quoted(oldName) + " was renamed to " + quoted(newName) + ".";
}

// Return sends the confirm result (1) and Escape the cancel result (0). Callbacks act only on
// result 1, so any other way of closing counts as a cancel.
void addConfirmAndCancelButtons(juce::AlertWindow& window, const juce::String& confirmText)
{
    window.addButton(confirmText, MenuBar::dialogConfirmResult, juce::KeyPress(juce::KeyPress::returnKey));
    window.addButton(cancelText, MenuBar::dialogCancelResult, juce::KeyPress(juce::KeyPress::escapeKey));
}
} // namespace

//== Building and placing ==========================================================================

std::unique_ptr<juce::AlertWindow>
MenuBar::createDialog(const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon)
{
    auto window = std::make_unique<juce::AlertWindow>(title, message, icon);
    // Every dialog uses the bar's look-and-feel, which is why the bar's destructor detaches it
    // from windows still open.
    window->setLookAndFeel(&dialogLookAndFeel);
    return window;
}

void MenuBar::placeDialog(juce::TopLevelWindow& dialog)
{
    // Centres over the plugin editor when the bar sits inside one, otherwise over its own
    // top-level window.
    juce::Component* over = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (over == nullptr)
        over = getTopLevelComponent();

    const auto area = over->getScreenBounds();
    const auto width = juce::jmin(dialog.getWidth(), area.getWidth());
    // Example: a 400x120 dialog over a 600x300 editor becomes 400x175; over a 350x150 editor it
    // becomes 350x150.
    const auto height = juce::jmin(juce::jmax(dialog.getHeight(), minDialogHeight), area.getHeight());
    dialog.setSize(width, height);
    dialog.centreAroundComponent(over, width, height);
}

void MenuBar::showNameDialog(const juce::String& title, const juce::String& message,
                             const juce::String& confirmText, const juce::String& initialName,
                             std::function<void(MenuBar&, const juce::String&)> onName)
{
    auto window = createDialog(title, message, juce::MessageBoxIconType::NoIcon);
    // The field starts with the proposed name; the last argument makes it a plain, unmasked text
    // field.
    window->addTextEditor(nameFieldId, initialName, nameFieldLabel, false);
    addConfirmAndCancelButtons(*window, confirmText);
    placeDialog(*window);

    // The callback owns the window: it reads the typed name before deleting it.
    auto* dialog = window.release();
    dialog->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [safeThis = SafePointer<MenuBar>(this), dialog, onName = std::move(onName)](int result)
            {
                // The window is freed on every path, including cancel and a deleted menu bar,
                // because the modal state was entered without deleteWhenDismissed.
                const std::unique_ptr<juce::AlertWindow> owned(dialog);
                if (result == dialogConfirmResult && safeThis != nullptr &&
                    safeThis->audioProcessor != nullptr)
                    onName(*safeThis, owned->getTextEditorContents(nameFieldId).trim());
            }),
        false);
}

void MenuBar::showConfirmation(const juce::String& title, const juce::String& message,
                               const juce::String& confirmText, std::function<void(MenuBar&)> onConfirm)
{
    auto window = createDialog(title, message, juce::MessageBoxIconType::WarningIcon);
    addConfirmAndCancelButtons(*window, confirmText);
    placeDialog(*window);

    // Here the window is freed on dismissal, since nothing needs to be read from it afterwards.
    window.release()->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [safeThis = SafePointer<MenuBar>(this), onConfirm = std::move(onConfirm)](int result)
            {
                if (result == dialogConfirmResult && safeThis != nullptr &&
                    safeThis->audioProcessor != nullptr)
                    onConfirm(*safeThis);
            }),
        true);
}

void MenuBar::showOverwriteDialog(const juce::String& existingName, std::function<void(MenuBar&)> onConfirm)
{
    showConfirmation("Overwrite Preset?",
                     "A preset named " + quoted(existingName) +
                         " already exists.\nDo you want to overwrite it?",
                     "Overwrite", std::move(onConfirm));
}

void MenuBar::showMessage(const juce::String& title, const juce::String& message)
{
    auto window = createDialog(title, message, juce::MessageBoxIconType::NoIcon);
    window->addButton("OK", dialogConfirmResult, juce::KeyPress(juce::KeyPress::returnKey));
    placeDialog(*window);

    auto* dialog = window.release();
    // Deleted when dismissed, by OK, Return, or the timer below.
    dialog->enterModalState(true, nullptr, true);

    // If the user already closed the message, it has been deleted and the SafePointer is null, so
    // the timer does nothing.
    juce::Timer::callAfterDelay(messageAutoCloseMs,
                                [safeDialog = SafePointer<juce::Component>(dialog)]
                                {
                                    if (safeDialog != nullptr)
                                        safeDialog->exitModalState(dialogCancelResult);
                                });
}

void MenuBar::showFailure(const juce::String& title)
{
    // Reads the processor's last failure text, so this must run straight after the call that
    // failed, before another preset call replaces it.
    auto window =
        createDialog(title, audioProcessor->getLastPresetFailure(), juce::MessageBoxIconType::WarningIcon);
    window->addButton("OK", dialogConfirmResult, juce::KeyPress(juce::KeyPress::returnKey));
    placeDialog(*window);
    window.release()->enterModalState(true, nullptr, true);
}

//== Saving =========================================================================================

void MenuBar::showSaveDialog()
{
    if (audioProcessor == nullptr)
        return;

    // The proposed name is the current user preset's name, or the first free name derived from the
    // default.
    showNameDialog("Save Preset", "Enter a name:", "Save", makeDefaultPresetName(),
                   [](MenuBar& menuBar, const juce::String& name) { menuBar.trySavePreset(name); });
}

bool MenuBar::trySavePreset(const juce::String& name)
{
    // Returns false both for an empty name and when an overwrite question is asked; in that case
    // the save may still happen later, from the dialog.
    const auto trimmed = name.trim();
    if (trimmed.isEmpty() || audioProcessor == nullptr)
        return false;

    const auto replaced = findPresetReplacedBySaving(trimmed);
    if (replaced.isNotEmpty())
    {
        showOverwriteDialog(replaced, [trimmed, replaced](MenuBar& menuBar)
                            { menuBar.savePresetAndReport(trimmed, replaced); });
        return false;
    }
    return savePresetAndReport(trimmed, {});
}

// The listed preset whose file saving this name writes: the file of the sanitised name, in any
// letter case, since a file system may or may not tell cases apart.
juce::String MenuBar::findPresetReplacedBySaving(const juce::String& name) const
{
    // The search uses the sanitised name, compared without regard to case. Typing a name that
    // sanitises to "mypreset" finds a listed "MyPreset", which is what the overwrite question then
    // names.
    const auto fileName = PresetStore::sanitisePresetName(name);
    for (const auto& listed : getUserPresetNames())
        if (listed.equalsIgnoreCase(fileName))
            return listed;
    return {};
}

bool MenuBar::savePresetAndReport(const juce::String& name, const juce::String& replacedName)
{
    if (!audioProcessor->saveUserPreset(name))
    {
        showFailure(saveFailedTitle);
        return false;
    }
    // Replacing "MyPreset" by "myPRESET" where cases are told apart leaves one preset, not two.
    const auto savedAs = audioProcessor->getCurrentPresetName();
    // The old preset is deleted only when it had a different name, and its listed file differs
    // from the one just written; otherwise the save already replaced it.
    if (replacedName.isNotEmpty() && replacedName != savedAs &&
        audioProcessor->presetStore.findListedFile(replacedName) !=
            audioProcessor->presetStore.findListedFile(savedAs))
        audioProcessor->presetStore.deletePresetFile(replacedName);

    updatePresetLabel();
    // The message uses the name the processor reports after saving, not the name that was typed.
    showMessage(successTitle, savedText(savedAs));
    return true;
}

bool MenuBar::userPresetExists(const juce::String& listedName) const
{
    // findListedFile returning a default File means the name is no longer in the listing.
    return audioProcessor != nullptr &&
           audioProcessor->presetStore.findListedFile(listedName) != juce::File();
}

juce::String MenuBar::makeDefaultPresetName() const
{
    if (audioProcessor == nullptr)
        return defaultPresetName;

    // Saving proposes to overwrite the current user preset.
    const auto currentName = audioProcessor->getCurrentPresetName().trim();
    if (audioProcessor->isCurrentPresetUser() && currentName.isNotEmpty())
        return currentName;

    // Example: with "MyPreset" and "MyPreset1" listed, this gives "MyPreset2".
    return makeUniquePresetName(defaultPresetName, {});
}

juce::String MenuBar::makeUniquePresetName(const juce::String& baseName,
                                           const juce::String& nameToIgnore) const
{
    const auto names = getUserPresetNames();
    // A blank base falls back to the default name.
    const auto base = baseName.trim().isEmpty() ? defaultPresetName : baseName.trim();

    // Case is ignored, and a listed name equal to nameToIgnore never counts as taken.
    const auto isTaken = [&names, &nameToIgnore](const juce::String& candidate)
    {
        for (const auto& listed : names)
            if (listed.equalsIgnoreCase(candidate) &&
                !(nameToIgnore.isNotEmpty() && listed.equalsIgnoreCase(nameToIgnore)))
                return true;
        return false;
    };

    if (!isTaken(base))
        return base;

    for (int number = 1; number <= maxUniqueNameNumber; ++number)
    {
        const auto candidate = base + juce::String(number);
        if (!isTaken(candidate))
            return candidate;
    }
    // Reached only after every number from 1 to 9999 is taken; this fallback name is not checked.
    return base + uniqueNameFallbackSuffix;
}

//== Renaming =======================================================================================

void MenuBar::showRenameDialog(const juce::String& listedName)
{
    if (audioProcessor == nullptr)
        return;

    showNameDialog("Rename Preset", "Enter a new name:", "Rename", listedName,
                   [listedName](MenuBar& menuBar, const juce::String& newName)
                   { menuBar.tryRenamePreset(listedName, newName); });
}

void MenuBar::tryRenamePreset(const juce::String& listedName, const juce::String& newName)
{
    // The listed name is the preset's file name as it stands: never trimmed or sanitised again.
    const auto to = newName.trim();
    if (audioProcessor == nullptr || listedName.isEmpty() || to.isEmpty())
        return;
    // The target is compared in its sanitised form, the form its file name will take. A rename
    // that only changes letter case, or that sanitises back to the same name, does nothing.
    const auto target = PresetStore::sanitisePresetName(to);
    if (target.equalsIgnoreCase(listedName))
        return;

    for (const auto& existing : getUserPresetNames())
        if (existing.equalsIgnoreCase(target))
        {
            // The overwrite question names the listed preset that was found, not the typed name.
            showOverwriteDialog(existing, [listedName, to, existing](MenuBar& menuBar)
                                { menuBar.replacePresetByRenaming(listedName, to, existing); });
            return;
        }
    renamePresetAndReport(listedName, to);
}

void MenuBar::renamePresetAndReport(const juce::String& oldName, const juce::String& newName)
{
    if (!audioProcessor->renameUserPreset(oldName, newName))
    {
        showFailure(renameFailedTitle);
        return;
    }
    updatePresetLabel();
    // The message shows the sanitised new name, the name the preset is listed under after the
    // rename.
    showMessage(successTitle, renamedText(oldName, PresetStore::sanitisePresetName(newName)));
}

juce::String MenuBar::findFreeBackupName(const juce::String& newName) const
{
    // The listing is taken afresh for every candidate; a file that exists under a name the
    // listing cannot show (characters the store drops) counts as taken too.
    const auto isTaken = [this](const juce::String& candidate)
    {
        // The listing check ignores case.
        return getUserPresetNames().contains(candidate, true) ||
               audioProcessor->presetStore.getPresetFile(candidate).exists();
    };

    // Room is kept for the suffix and its number within the longest name a file may have.
    const auto base = PresetStore::sanitisePresetName(newName).substring(
        0, PresetStore::maxNameLength - backupSuffix.length() - maxBackupNumberDigits);
    auto candidate = base + backupSuffix;
    for (int number = 1; isTaken(candidate) && number <= maxUniqueNameNumber; ++number)
        candidate = base + backupSuffix + juce::String(number);
    return candidate;
}

void MenuBar::replacePresetByRenaming(const juce::String& oldName, const juce::String& newName,
                                      const juce::String& existingName)
{
    // The preset being replaced is moved aside first, so a failed move loses nothing. It is
    // addressed by its listed name: the typed one may differ in letter case, which names
    // another file where file names are case-sensitive.
    const auto backupName = findFreeBackupName(existingName);
    // If moving the existing preset aside fails, nothing has been renamed yet.
    if (!audioProcessor->renameUserPreset(existingName, backupName))
    {
        showFailure(renameFailedTitle);
        return;
    }

    // Only after the old preset is out of the way is the chosen preset renamed onto the freed
    // name.
    if (!audioProcessor->renameUserPreset(oldName, newName))
    {
        // The failure text is captured before the rollback rename, which could replace it; that is
        // why it is shown with showMessage instead of showFailure.
        const auto failure = audioProcessor->getLastPresetFailure();
        audioProcessor->renameUserPreset(backupName, existingName);
        showMessage(renameFailedTitle, failure);
        return;
    }

    // The backup is deleted only once the rename has succeeded.
    audioProcessor->deleteUserPreset(backupName);
    updatePresetLabel();
    showMessage(successTitle, renamedText(oldName, PresetStore::sanitisePresetName(newName)));
}

//== Deleting =======================================================================================

void MenuBar::showDeleteDialog(const juce::String& listedName)
{
    if (audioProcessor == nullptr)
        return;

    // The confirmation names the preset by the listed name captured when the menu was built.
    showConfirmation("Delete Preset?", "Are you sure you want to delete " + quoted(listedName) + "?",
                     "Delete", [listedName](MenuBar& menuBar) { menuBar.deletePresetAndReport(listedName); });
}

void MenuBar::deletePresetAndReport(const juce::String& name)
{
    // Deletes by the listed name, so the file removed is the one the menu showed.
    if (!audioProcessor->deleteUserPreset(name))
    {
        showFailure(deleteFailedTitle);
        return;
    }
    updatePresetLabel();
    showMessage(successTitle, deletedText(name));
}
