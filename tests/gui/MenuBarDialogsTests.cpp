/*
 * Drives MenuBar's save, rename and delete dialogs end to end, against a real processor and a
 * preset store in a temporary application-data folder. Each test opens a dialog through the menu
 * bar, waits until it is the modal component, fills it in or clicks it, and pumps messages so its
 * callback runs. The results are then checked on the preset list, the stored files and the preset
 * button text. The fixture places the menu bar in a fixed-size editor area so dialog placement can
 * be measured. TearDown closes any dialog still open before the menu bar is destroyed.
 */
#include "gui/MenuBar.h"

#include "processor/PluginProcessor.h"
#include "support/TempAppData.h"

#include "support/MessagePump.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

namespace
{
// In a plug-in JUCE leaves X errors to the host. Without a window manager it sets window
// properties through atoms that do not exist, and Xlib's default handler would end the test
// run; like a host, the tests ignore X errors. Registered once for the whole binary.

const juce::String arrow = juce::String::fromUTF8("  \xe2\x96\xbe");
// Two different rates, so the rate stored in a preset file shows which save wrote it.
constexpr float savedRate = 1.0f;
constexpr float otherRate = 3.0f;

juce::AlertWindow* currentDialog()
{
    // Only the modal component counts, and only when it is an AlertWindow; anything else gives
    // nullptr.
    return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
}

// The dialog with this title once it is the modal one, or nullptr if none shows up.
juce::AlertWindow* waitForDialog(const juce::String& title)
{
    // Polls up to 25 times and pumps messages between tries, so a dialog that opens asynchronously
    // still gets time to appear.
    for (int attempt = 0; attempt < 25; ++attempt)
    {
        if (auto* dialog = currentDialog(); dialog != nullptr && dialog->getName() == title)
            return dialog;
        pumpMessages(20);
    }
    return nullptr;
}

// Clicks a button of the dialog and lets its callback run.
void press(juce::AlertWindow* dialog, const juce::String& buttonText)
{
    ASSERT_NE(dialog, nullptr);
    // A SafePointer is used because the click may delete the dialog; the loop and the final check
    // then see nullptr instead of a dangling pointer.
    juce::Component::SafePointer<juce::Component> watched(dialog);
    dialog->triggerButtonClick(buttonText);
    // The close and its callback may follow the click asynchronously, so this waits until the
    // dialog is gone or no longer modal.
    for (int attempt = 0; attempt < 25 && watched != nullptr && watched->isCurrentlyModal(); ++attempt)
        pumpMessages(20);
    ASSERT_TRUE(watched == nullptr || !watched->isCurrentlyModal())
        << buttonText << " did not close the dialog";
    // Extra pumping lets whatever the callback posted, such as a follow-up dialog, run before the
    // test goes on.
    pumpMessages(30);
}

void enterName(juce::AlertWindow* dialog, const juce::String& name)
{
    ASSERT_NE(dialog, nullptr);
    // A dialog without the presetName field fails the test here instead of crashing on a null
    // editor.
    auto* field = dialog->getTextEditor("presetName");
    ASSERT_NE(field, nullptr);
    field->setText(name);
}

void closeAllDialogs()
{
    // Runs at most 10 rounds, so TearDown always ends. Each round exits the current modal
    // component with result 0, then pumps so that the next one, if any, becomes current.
    for (int attempt = 0; attempt < 10 && juce::Component::getCurrentlyModalComponent() != nullptr; ++attempt)
    {
        juce::Component::getCurrentlyModalComponent()->exitModalState(0);
        pumpMessages(20);
    }
}

// Centring works in whole pixels: an odd size puts the centre half a pixel off.
void expectCentredOver(const juce::Component& dialog, const juce::Component& area)
{
    const auto dialogCentre = dialog.getScreenBounds().getCentre();
    const auto areaCentre = area.getScreenBounds().getCentre();
    EXPECT_NEAR(dialogCentre.x, areaCentre.x, 1);
    EXPECT_NEAR(dialogCentre.y, areaCentre.y, 1);
}

juce::String describe(const juce::String& title, const juce::String& message)
{
    return title + ". " + message; // how AlertWindow describes itself
}

class MenuBarDialogsTest : public ::testing::Test
{
protected:
    // Declared first, so the temporary folder is in place before the processor is built and
    // outlives it.
    TempAppData appData;
    SorviaAudioProcessor processor;
    juce::Component editorArea; // what the dialogs are centred over
    // Held by a unique_ptr, so a test can destroy the menu bar while one of its dialogs is still
    // open.
    std::unique_ptr<MenuBar> menuBar = std::make_unique<MenuBar>();

    void SetUp() override
    {
        editorArea.setBounds(0, 0, 1200, 800);
        editorArea.addAndMakeVisible(*menuBar);
        menuBar->setBounds(0, 0, 1200, 72);
        // Gives the menu bar the processor whose presets and parameters the dialogs act on.
        menuBar->setProcessor(&processor);
    }

    void TearDown() override
    {
        // Any dialog that a failed test left open is closed first. The menu bar is then destroyed
        // while the processor still exists.
        closeAllDialogs();
        menuBar.reset();
    }

    juce::StringArray presetNames() const { return processor.presetStore.getUserPresetNames(); }

    void savePreset(const juce::String& name, float rate)
    {
        processor.setParameterValue("rate", rate);
        // Saves through the processor directly, without a dialog. The saved preset becomes the
        // current one, which the overwrite and modified-state checks rely on.
        ASSERT_TRUE(processor.saveUserPreset(name));
    }

    // Reads the rate straight from the stored file, or -1 when the preset cannot be loaded. The
    // test therefore sees what was written, not the processor's live value.
    float storedRate(const juce::String& name) const
    {
        juce::ValueTree state;
        if (!processor.presetStore.loadPreset(name, state))
            return -1.0f;
        return (float)state.getChildWithProperty("id", "rate").getProperty("value", -1.0f);
    }

    void expectSuccess(const juce::String& message)
    {
        // Each success message is checked by its full description and dismissed with OK, after
        // which no dialog may remain.
        auto* success = waitForDialog("Success");
        ASSERT_NE(success, nullptr);
        EXPECT_EQ(success->getDescription(), describe("Success", message));
        press(success, "OK");
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    }

    void expectNoDialog() const
    {
        // Pumps first, so a dialog that would be posted late is still caught.
        pumpMessages(30);
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    }
};

//== Saving ==========================================================================================

TEST_F(MenuBarDialogsTest, SaveButtonSavesANewPresetAndReportsIt)
{
    // The Save button is found by name among the menu bar's children and clicked, as a user would.
    for (auto* child : menuBar->getChildren())
        if (child->getName() == "Save")
            dynamic_cast<juce::Button*>(child)->triggerClick();

    auto* dialog = waitForDialog("Save Preset");
    ASSERT_NE(dialog, nullptr);
    // With no presets yet, the proposed name is the default base, MyPreset.
    EXPECT_EQ(dialog->getTextEditorContents("presetName"), "MyPreset");
    EXPECT_EQ(dialog->getNumButtons(), 2);
    // The spaces around the name are trimmed, so the preset is saved and listed as Alpha.
    enterName(dialog, "  Alpha ");
    press(dialog, "Save");

    expectSuccess("Preset \"Alpha\" has been saved.");
    EXPECT_EQ(presetNames(), juce::StringArray{"Alpha"});
    EXPECT_EQ(processor.getCurrentPresetName(), "Alpha");
    EXPECT_TRUE(processor.isCurrentPresetUser());
    EXPECT_EQ(menuBar->getPresetButtonText(), "Alpha" + arrow);
}

TEST_F(MenuBarDialogsTest, CancelOrABlankNameSavesNothing)
{
    menuBar->showSaveDialog();
    press(waitForDialog("Save Preset"), "Cancel");
    expectNoDialog();

    menuBar->showSaveDialog();
    auto* dialog = waitForDialog("Save Preset");
    // A name of only spaces and a tab counts as blank. The dialog closes, and nothing is shown,
    // not even an error.
    enterName(dialog, " \t ");
    press(dialog, "Save");
    expectNoDialog();
    EXPECT_TRUE(presetNames().isEmpty());
}

TEST_F(MenuBarDialogsTest, SavingOverTheCurrentPresetAsksFirstThenOverwrites)
{
    savePreset("Alpha", savedRate);
    processor.setParameterValue("rate", otherRate);
    ASSERT_TRUE(processor.isCurrentPresetModified());

    menuBar->showSaveDialog();
    auto* dialog = waitForDialog("Save Preset");
    ASSERT_NE(dialog, nullptr);
    // The name of the current user preset is proposed, so pressing Save with it leads to the
    // overwrite question.
    EXPECT_EQ(dialog->getTextEditorContents("presetName"), "Alpha");
    press(dialog, "Save");

    auto* overwrite = waitForDialog("Overwrite Preset?");
    ASSERT_NE(overwrite, nullptr);
    EXPECT_EQ(overwrite->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(overwrite->getDescription(),
              describe("Overwrite Preset?",
                       "A preset named \"Alpha\" already exists.\nDo you want to overwrite it?"));
    EXPECT_FLOAT_EQ(storedRate("Alpha"), savedRate); // nothing written before the answer
    press(overwrite, "Overwrite");

    expectSuccess("Preset \"Alpha\" has been saved.");
    EXPECT_FLOAT_EQ(storedRate("Alpha"), otherRate);
    EXPECT_EQ(menuBar->getPresetButtonText(), "Alpha" + arrow);
}

TEST_F(MenuBarDialogsTest, CancellingTheOverwriteKeepsTheStoredPreset)
{
    savePreset("Alpha", savedRate);
    processor.setParameterValue("rate", otherRate);

    // trySavePreset returns false when it must ask first, and true when it saved at once, as in
    // ANewNameSavesAtOnceWithoutAsking.
    EXPECT_FALSE(menuBar->trySavePreset("Alpha"));
    press(waitForDialog("Overwrite Preset?"), "Cancel");
    expectNoDialog();
    EXPECT_FLOAT_EQ(storedRate("Alpha"), savedRate);
}

// The dialog names the preset that goes; where file names tell cases apart, one preset remains.
TEST_F(MenuBarDialogsTest, ANameInAnotherLetterCaseAsksAndTakesTheTypedCase)
{
    savePreset("MyPreset", savedRate);
    EXPECT_FALSE(menuBar->trySavePreset("myPRESET"));
    auto* overwrite = waitForDialog("Overwrite Preset?");
    ASSERT_NE(overwrite, nullptr);
    EXPECT_TRUE(overwrite->getDescription().contains("\"MyPreset\""));
    press(overwrite, "Overwrite");
    expectSuccess("Preset \"myPRESET\" has been saved.");
    // The success message, the current preset and the list all use the typed spelling myPRESET,
    // while the question named the stored MyPreset.
    EXPECT_EQ(processor.getCurrentPresetName(), "myPRESET");
    EXPECT_EQ(presetNames(), juce::StringArray{"myPRESET"});
}

// "Dream/Wash" is written to the file of "DreamWash": the user is asked before that preset goes.
TEST_F(MenuBarDialogsTest, ANameThatSanitisesToAnExistingPresetAsksBeforeReplacingIt)
{
    savePreset("DreamWash", savedRate);
    processor.setParameterValue("rate", otherRate);

    EXPECT_FALSE(menuBar->trySavePreset("Dream/Wash"));
    auto* overwrite = waitForDialog("Overwrite Preset?");
    ASSERT_NE(overwrite, nullptr);
    EXPECT_TRUE(overwrite->getDescription().contains("\"DreamWash\"")) << overwrite->getDescription();
    EXPECT_FLOAT_EQ(storedRate("DreamWash"), savedRate);
    press(overwrite, "Overwrite");

    // The success message names the preset as listed, DreamWash, not as typed, Dream/Wash.
    expectSuccess("Preset \"DreamWash\" has been saved.");
    EXPECT_EQ(presetNames(), juce::StringArray{"DreamWash"});
    EXPECT_FLOAT_EQ(storedRate("DreamWash"), otherRate);
    EXPECT_EQ(processor.getCurrentPresetName(), "DreamWash") << "the preset as listed";
}

TEST_F(MenuBarDialogsTest, ANewNameSavesAtOnceWithoutAsking)
{
    // With no name clash the preset is saved before the call returns true, and the success dialog
    // follows afterwards.
    EXPECT_TRUE(menuBar->trySavePreset(" Fresh "));
    EXPECT_EQ(presetNames(), juce::StringArray{"Fresh"});
    expectSuccess("Preset \"Fresh\" has been saved.");
}

// A save, rename or delete that fails says why, in the dialogs' own style.
TEST_F(MenuBarDialogsTest, AFailedSaveRenameOrDeleteIsToldWithItsReason)
{
    const auto expectFailure = [this](const juce::String& title, const juce::String& reason)
    {
        auto* failure = waitForDialog(title);
        ASSERT_NE(failure, nullptr) << title;
        EXPECT_EQ(failure->getDescription(), describe(title, reason));
        EXPECT_EQ(failure->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        press(failure, "OK");
    };

    // Creating inside.txt makes a folder named Blocked.xml at the preset's file path, so the save
    // cannot write its file and reports notWrittenFailure.
    const auto blocker = appData.presetsFolder().getChildFile("Blocked.xml");
    ASSERT_TRUE(blocker.getChildFile("inside.txt").create());
    EXPECT_FALSE(menuBar->trySavePreset("Blocked"));
    expectFailure("Save Failed", PresetStore::notWrittenFailure);
    {
        // With the size limit at 0 the write fails and the store reports diskFullFailure. The
        // braces end the limit before the failure dialog is handled.
        const ScopedFileSizeLimit diskFull(0);
        EXPECT_FALSE(menuBar->trySavePreset("Roomless"));
    }
    expectFailure("Save Failed", PresetStore::diskFullFailure);
    // Neither failed save leaves a preset behind.
    EXPECT_TRUE(presetNames().isEmpty());

    savePreset("Alpha", savedRate);
    savePreset("Beta", savedRate);
    menuBar->showDeleteDialog("Alpha");
    auto* confirm = waitForDialog("Delete Preset?");
    ASSERT_TRUE(appData.presetsFolder().getChildFile("Alpha.xml").deleteFile()); // another instance
    // The deletion was confirmed for a file that has since gone, so the delete reports
    // missingFailure, and Beta stays untouched.
    press(confirm, "Delete");
    expectFailure("Delete Failed", PresetStore::missingFailure);
    EXPECT_EQ(presetNames(), juce::StringArray{"Beta"});
}

//== Proposed names ==================================================================================

struct DefaultNameCase
{
    // The files created beforehand, the current preset and whether it is a user preset, and the
    // name the save dialog should propose.
    std::vector<const char*> existing;
    const char* currentName;
    bool currentIsUser;
    const char* expected;
};

class DefaultPresetNameTest : public MenuBarDialogsTest, public ::testing::WithParamInterface<DefaultNameCase>
{
};

TEST_P(DefaultPresetNameTest, ProposesTheCurrentUserPresetOrAFreeName)
{
    // Empty files are enough, because only their names matter for the proposal.
    for (const auto* name : GetParam().existing)
        ASSERT_TRUE(appData.presetsFolder().getChildFile(juce::String(name) + ".xml").create());
    processor.setCurrentPreset(GetParam().currentName, GetParam().currentIsUser, false);
    EXPECT_EQ(menuBar->makeDefaultPresetName(), GetParam().expected);
}

// Taken names are compared ignoring case. With MyPreset and mypreset1 taken, the next free name is
// MyPreset2; with MYPRESET and MyPreset2 taken, MyPreset1 is free. A current user preset is
// proposed trimmed, so "  Alpha " gives Alpha.
INSTANTIATE_TEST_SUITE_P(
    Presets, DefaultPresetNameTest,
    ::testing::Values(DefaultNameCase{{}, "Presets", false, "MyPreset"},
                      DefaultNameCase{{"MyPreset", "mypreset1"}, "Presets", false, "MyPreset2"},
                      DefaultNameCase{{"MYPRESET", "MyPreset2"}, "Presets", false, "MyPreset1"},
                      DefaultNameCase{
                          {"Dream Wash"}, "Dream Wash", false, "MyPreset"}, // factory: not proposed
                      DefaultNameCase{{"Alpha"}, "  Alpha ", true, "Alpha"}));

TEST_F(MenuBarDialogsTest, UniqueNameIgnoresTheGivenNameAndFallsBackToTheDefaultBase)
{
    for (const auto* name : {"Alpha", "Alpha1", "MyPreset"})
        ASSERT_TRUE(appData.presetsFolder().getChildFile(juce::String(name) + ".xml").create());
    // Alpha and Alpha1 exist, so Alpha gives Alpha2. With ALPHA given second, Alpha itself is not
    // counted as taken. A blank base falls back to MyPreset, and because MyPreset exists the
    // result is MyPreset1.
    EXPECT_EQ(menuBar->makeUniquePresetName("Alpha", {}), "Alpha2");
    EXPECT_EQ(menuBar->makeUniquePresetName("Alpha", "ALPHA"), "Alpha");
    EXPECT_EQ(menuBar->makeUniquePresetName("  ", {}), "MyPreset1");
    EXPECT_EQ(menuBar->makeUniquePresetName(" Beta ", {}), "Beta");
}

TEST_F(MenuBarDialogsTest, UniqueNameTriesNumbersUpTo9999ThenAppendsNew)
{
    const auto folder = appData.presetsFolder();
    // This creates 10,000 files, so every candidate from X1 to X9999 is taken. Freeing X9999 then
    // shows that the search reaches the last number before it falls back to X_New.
    ASSERT_TRUE(folder.getChildFile("X.xml").create());
    for (int number = 1; number <= 9999; ++number)
        ASSERT_TRUE(folder.getChildFile("X" + juce::String(number) + ".xml").create());
    EXPECT_EQ(menuBar->makeUniquePresetName("X", {}), "X_New");

    ASSERT_TRUE(folder.getChildFile("X9999.xml").deleteFile());
    EXPECT_EQ(menuBar->makeUniquePresetName("X", {}), "X9999");
}

//== Renaming ========================================================================================

TEST_F(MenuBarDialogsTest, RenamingToAFreeNameMovesThePreset)
{
    savePreset("Alpha", savedRate);
    // The menu is built first so that its item ids exist; index 0 is the only user preset, Alpha.
    menuBar->createPresetMenu();
    menuBar->handlePresetMenuResult(menuBar->getPresetMenuItemId(MenuBar::PresetAction::rename, 0));
    auto* dialog = waitForDialog("Rename Preset");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTextEditorContents("presetName"), "Alpha");
    enterName(dialog, "Beta ");
    press(dialog, "Rename");

    expectSuccess("Preset \"Alpha\" was renamed to \"Beta\".");
    EXPECT_EQ(presetNames(), juce::StringArray{"Beta"});
    // The button label follows the current preset to its new name.
    EXPECT_EQ(menuBar->getPresetButtonText(), "Beta" + arrow);
}

TEST_F(MenuBarDialogsTest, RenamingToTheSameNameInAnotherCaseDoesNothing)
{
    savePreset("Alpha", savedRate);
    menuBar->showRenameDialog("Alpha");
    auto* dialog = waitForDialog("Rename Preset");
    // Only the letter case changes, so no dialog appears and the list keeps the original spelling.
    enterName(dialog, "ALPHA");
    press(dialog, "Rename");
    expectNoDialog();
    EXPECT_EQ(presetNames(), juce::StringArray{"Alpha"});
}

// Two presets with different rates, so after a rename onto B the stored rate shows whose contents
// B holds.
class RenameOntoExistingTest : public MenuBarDialogsTest
{
protected:
    static constexpr float rateOfA = 1.5f;
    static constexpr float rateOfB = 5.0f;

    void SetUp() override
    {
        MenuBarDialogsTest::SetUp();
        savePreset("A", rateOfA);
        savePreset("B", rateOfB);
    }

    // Renames A to B through the dialog and returns the overwrite question. It uses EXPECT rather
    // than ASSERT because ASSERT only works in functions returning void; a nullptr then fails in
    // the caller's press.
    juce::AlertWindow* askToRenameAToB()
    {
        menuBar->showRenameDialog("A");
        auto* dialog = waitForDialog("Rename Preset");
        enterName(dialog, "B");
        press(dialog, "Rename");
        auto* overwrite = waitForDialog("Overwrite Preset?");
        EXPECT_NE(overwrite, nullptr);
        if (overwrite != nullptr)
        {
            EXPECT_TRUE(overwrite->getDescription().contains("\"B\""));
        }
        return overwrite;
    }
};

TEST_F(RenameOntoExistingTest, ConfirmingLeavesOnePresetBHoldingA)
{
    press(askToRenameAToB(), "Overwrite");
    expectSuccess("Preset \"A\" was renamed to \"B\".");
    EXPECT_EQ(presetNames(), juce::StringArray{"B"});
    EXPECT_FLOAT_EQ(storedRate("B"), rateOfA);
}

TEST_F(RenameOntoExistingTest, AnExistingBackupNameIsLeftAloneAndANumberedOneIsUsed)
{
    // B__backup already exists with another rate and must still hold it afterwards, so the copy of
    // B kept during the move went under a different name.
    savePreset("B__backup", otherRate);
    press(askToRenameAToB(), "Overwrite");
    expectSuccess("Preset \"A\" was renamed to \"B\".");
    EXPECT_EQ(presetNames(), juce::StringArray({"B", "B__backup"}));
    EXPECT_FLOAT_EQ(storedRate("B"), rateOfA);
    EXPECT_FLOAT_EQ(storedRate("B__backup"), otherRate);
}

TEST_F(RenameOntoExistingTest, CancellingChangesNothing)
{
    press(askToRenameAToB(), "Cancel");
    expectNoDialog();
    EXPECT_EQ(presetNames(), juce::StringArray({"A", "B"}));
    EXPECT_FLOAT_EQ(storedRate("B"), rateOfB);
}

// The second move fails because A has gone meanwhile: B comes back from its backup.
TEST_F(RenameOntoExistingTest, AFailedMovePutsTheReplacedPresetBack)
{
    auto* overwrite = askToRenameAToB();
    ASSERT_TRUE(appData.presetsFolder().getChildFile("A.xml").deleteFile());
    press(overwrite, "Overwrite");
    auto* failure = waitForDialog("Rename Failed");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->getDescription(), describe("Rename Failed", PresetStore::missingFailure));
    press(failure, "OK");
    EXPECT_EQ(presetNames(), juce::StringArray{"B"});
    // B keeps its own rate, and no backup file is left listed.
    EXPECT_FLOAT_EQ(storedRate("B"), rateOfB);
}

//== Deleting ========================================================================================

TEST_F(MenuBarDialogsTest, DeletingTheCurrentPresetReportsItAndClearsTheLabel)
{
    savePreset("Alpha", savedRate);
    // Showing Alpha on the button first means that the later Presets label proves the delete
    // cleared it.
    menuBar->updatePresetLabel();
    menuBar->createPresetMenu();
    menuBar->handlePresetMenuResult(menuBar->getPresetMenuItemId(MenuBar::PresetAction::remove, 0));

    auto* dialog = waitForDialog("Delete Preset?");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(dialog->getDescription(),
              describe("Delete Preset?", "Are you sure you want to delete \"Alpha\"?"));
    press(dialog, "Delete");

    expectSuccess("Preset \"Alpha\" has been deleted.");
    EXPECT_TRUE(presetNames().isEmpty());
    EXPECT_EQ(menuBar->getPresetButtonText(), "Presets" + arrow);
}

TEST_F(MenuBarDialogsTest, CancellingTheDeleteKeepsThePreset)
{
    savePreset("Alpha", savedRate);
    menuBar->showDeleteDialog("Alpha");
    press(waitForDialog("Delete Preset?"), "Cancel");
    expectNoDialog();
    EXPECT_EQ(presetNames(), juce::StringArray{"Alpha"});
}

//== Menu bar gone while a dialog is open ============================================================

struct OrphanCase
{
    // A name for the test, how to open the dialog, the dialog's title and the button that confirms
    // it.
    const char* name;
    std::function<void(MenuBar&)> open;
    const char* title;
    const char* confirm;
};

class OrphanedDialogTest : public MenuBarDialogsTest, public ::testing::WithParamInterface<OrphanCase>
{
};

TEST_P(OrphanedDialogTest, ConfirmingAfterTheMenuBarIsGoneDoesNothing)
{
    savePreset("Alpha", savedRate);
    // The rate is changed after saving, so a save or overwrite that still went through would show
    // in the stored rate.
    processor.setParameterValue("rate", otherRate);
    GetParam().open(*menuBar);
    auto* dialog = waitForDialog(GetParam().title);
    ASSERT_NE(dialog, nullptr);

    // The menu bar is destroyed while its dialog is open; confirming must then neither crash nor
    // touch the presets.
    menuBar.reset();
    press(dialog, GetParam().confirm);
    expectNoDialog();
    EXPECT_EQ(presetNames(), juce::StringArray{"Alpha"});
    EXPECT_FLOAT_EQ(storedRate("Alpha"), savedRate);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, OrphanedDialogTest,
    ::testing::Values(
        OrphanCase{"Save", [](MenuBar& m) { m.showSaveDialog(); }, "Save Preset", "Save"},
        OrphanCase{"Overwrite", [](MenuBar& m) { m.trySavePreset("Alpha"); }, "Overwrite Preset?",
                   "Overwrite"},
        OrphanCase{"Rename", [](MenuBar& m) { m.showRenameDialog("Alpha"); }, "Rename Preset", "Rename"},
        OrphanCase{"Delete", [](MenuBar& m) { m.showDeleteDialog("Alpha"); }, "Delete Preset?", "Delete"}),
    [](const ::testing::TestParamInfo<OrphanCase>& info) { return std::string(info.param.name); });

//== Messages and placement ==========================================================================

TEST_F(MenuBarDialogsTest, AMessageClosesItselfAfterThreeSeconds)
{
    menuBar->showMessage("Success", "Done.");
    auto* message = waitForDialog("Success");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getNumButtons(), 1);
    // After 2500 of pumping the message must still be up, and after 3300 in all it must be gone,
    // which brackets the three seconds.
    pumpMessages(2500);
    EXPECT_NE(currentDialog(), nullptr);
    pumpMessages(800);
    EXPECT_EQ(currentDialog(), nullptr);
}

TEST_F(MenuBarDialogsTest, ReturnClosesAMessageAtOnce)
{
    menuBar->showMessage("Success", "Done.");
    auto* message = waitForDialog("Success");
    ASSERT_NE(message, nullptr);
    // Called through a Component reference, whose keyPressed is public; the virtual call still
    // reaches AlertWindow's own handling.
    auto& asComponent = static_cast<juce::Component&>(*message);
    EXPECT_TRUE(asComponent.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    pumpMessages(100);
    EXPECT_EQ(currentDialog(), nullptr);
}

TEST_F(MenuBarDialogsTest, DialogsAreCentredOverTheEditorAtLeast175High)
{
    menuBar->showMessage("Success", "Done.");
    auto* message = waitForDialog("Success");
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->getHeight(), 175);
    expectCentredOver(*message, editorArea);
}

TEST_F(MenuBarDialogsTest, DialogsNeverOutgrowASmallEditor)
{
    // A 300 by 150 editor is lower than the 175 minimum, and the dialog takes exactly 150, so the
    // editor's size wins over the minimum height.
    editorArea.setSize(300, 150);
    menuBar->showSaveDialog();
    auto* dialog = waitForDialog("Save Preset");
    ASSERT_NE(dialog, nullptr);
    EXPECT_LE(dialog->getWidth(), 300);
    EXPECT_EQ(dialog->getHeight(), 150);
}

// Inside a plug-in editor the dialog centres over the editor, not over the host's window.
TEST_F(MenuBarDialogsTest, DialogsCentreOverTheEnclosingPluginEditor)
{
    // A minimal editor, so the menu bar has a plug-in editor among its parents.
    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) {}
    };
    juce::Component hostWindow;
    hostWindow.setBounds(0, 0, 1600, 1000);
    Editor editor(processor);
    // The editor is offset inside a larger host window, so centring over the host at (800, 500)
    // would miss the editor's centre at (500, 360).
    editor.setBounds(100, 60, 800, 600);
    hostWindow.addAndMakeVisible(editor);
    editor.addAndMakeVisible(*menuBar);

    menuBar->showMessage("Success", "Done.");
    auto* message = waitForDialog("Success");
    ASSERT_NE(message, nullptr);
    expectCentredOver(*message, editor);
    // Dialogs are closed and the menu bar detached while the local editor still exists, before
    // TearDown runs.
    closeAllDialogs();
    editor.removeChildComponent(menuBar.get());
}
} // namespace
