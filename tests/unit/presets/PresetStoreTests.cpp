/*
 * Tests the preset store: how it sanitises names, and how it handles preset files in a temporary
 * application data folder. The fixture builds a minimal PARAMETERS tree with one "mix" PARAM and
 * reads that value back through loadPreset, so each file operation can be checked by the value it
 * leaves behind. Across the tests, listing, saving, loading, renaming and deleting must agree on
 * which file a name means, and names that are not listed must reach no file. Leftovers from
 * interrupted saves are cleared when folders are created, and without an application data folder
 * nothing is written.
 */
#include "FileReplacement.h"
#include "presets/PresetStore.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

TEST(PresetStore, SanitisingTrimsThenKeepsOnlyAllowedCharacters)
{
    // The name is trimmed before it is filtered, so "\xc3\xa9 Chorus" keeps its leading space.
    // Only ASCII letters, digits, space, "_" and "-" remain ("My/Preset?" gives "MyPreset"), and
    // an empty result becomes "Preset". Device names in any case get "_" appended after filtering
    // ("Com1?" gives "Com1_"), but "CONSOLE" does not.
    const std::pair<const char*, const char*> cases[] = {
        {"My Preset", "My Preset"},
        {"  My Preset  ", "My Preset"},
        {"My/Preset?", "MyPreset"},
        {"\xc3\x9cmlaut", "mlaut"},
        {"\xc3\xa9 Chorus", " Chorus"},
        {"???", "Preset"},
        {"", "Preset"},
        {"a_b-c 9", "a_b-c 9"},
        {"../../etc/passwd", "etcpasswd"},
        {"CON", "CON_"},
        {"lpt9", "lpt9_"},
        {"Com1?", "Com1_"},
        {"CONSOLE", "CONSOLE"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PresetStore::sanitisePresetName(juce::CharPointer_UTF8(name)), juce::String(expected))
            << name;
    // 160 characters are cut to exactly maxNameLength.
    EXPECT_EQ(PresetStore::sanitisePresetName(juce::String::repeatedString("ab", 80)).length(),
              PresetStore::maxNameLength);
}

class PresetStoreFiles : public ::testing::Test
{
protected:
    TempAppData appData;
    PresetStore store;

    // One PARAM is enough to tell presets apart by the value of "mix".
    juce::ValueTree makeTree(float value) const
    {
        juce::ValueTree tree("PARAMETERS");
        juce::ValueTree param("PARAM");
        param.setProperty("id", "mix", nullptr).setProperty("value", value, nullptr);
        tree.appendChild(param, nullptr);
        return tree;
    }

    // -1 marks a failed load, since every value saved here is positive.
    float loadedValue(const juce::String& name) const
    {
        juce::ValueTree tree;
        if (!store.loadPreset(name, tree))
            return -1.0f;
        return tree.getChild(0).getProperty("value");
    }
};

TEST_F(PresetStoreFiles, FoldersLiveUnderTheVersionFolder)
{
    store.createFolders();
    EXPECT_EQ(store.getVersionFolder(), appData.versionFolder());
    EXPECT_TRUE(appData.presetsFolder().isDirectory());
    // getPresetFile trims the name the same way, so " My Preset " maps to "My Preset.xml".
    EXPECT_EQ(store.getPresetFile(" My Preset "), appData.presetsFolder().getChildFile("My Preset.xml"));
}

TEST_F(PresetStoreFiles, ListingIsSortedIgnoringCaseAndSkipsOtherEntries)
{
    store.createFolders();
    const auto folder = appData.presetsFolder();
    // Only files directly in the folder with a ".xml" ending are listed, without that ending, so
    // "Old.preset.xml" shows as "Old.preset". The text file, the "x.xml" directory and the file in
    // "sub" are skipped, and "A", "b", "c" sort ignoring case.
    for (auto* name : {"b.xml", "A.xml", "c.xml", "Old.preset.xml", "notes.txt"})
        folder.getChildFile(name).replaceWithText("<PARAMETERS/>");
    folder.getChildFile("x.xml").createDirectory();
    folder.getChildFile("sub").getChildFile("deep.xml").create();

    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray({"A", "b", "c", "Old.preset"}));
}

TEST_F(PresetStoreFiles, SaveLoadRenameDelete)
{
    // With the folder removed, the first save has to create it again.
    appData.presetsFolder().deleteRecursively();
    EXPECT_TRUE(store.getUserPresetNames().isEmpty());
    ASSERT_TRUE(store.savePreset("One", makeTree(12.0f))) << "the first save creates the folder";
    EXPECT_FLOAT_EQ(loadedValue("One"), 12.0f);
    EXPECT_TRUE(appData.presetsFolder().getChildFile("One.xml").loadFileAsString().startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    ASSERT_TRUE(store.savePreset("Two", makeTree(20.0f)));
    // A rename to an existing name, to a blank name or from a missing preset fails, and the checks
    // after it show both files keep their values.
    EXPECT_FALSE(store.renamePresetFile("One", "Two")) << "renaming never overwrites";
    EXPECT_FALSE(store.renamePresetFile("One", "   "));
    EXPECT_FALSE(store.renamePresetFile("Missing", "Three"));
    EXPECT_FLOAT_EQ(loadedValue("One"), 12.0f);
    EXPECT_FLOAT_EQ(loadedValue("Two"), 20.0f);

    EXPECT_TRUE(store.renamePresetFile("One", "Three"));
    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray({"Three", "Two"}));
    EXPECT_TRUE(store.deletePresetFile("Three"));
    // A second delete of the same name fails, because its file is already gone.
    EXPECT_FALSE(store.deletePresetFile("Three"));
    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray({"Two"}));
}

TEST_F(PresetStoreFiles, BrokenFilesLoadNothing)
{
    store.createFolders();
    const auto folder = appData.presetsFolder();
    // Four kinds of unusable entry: an empty file, text that is not XML, another root element and
    // a directory.
    folder.getChildFile("Empty.xml").create();
    folder.getChildFile("Garbage.xml").replaceWithText("not <xml at all");
    folder.getChildFile("Other.xml").replaceWithText("<SOMETHING a=\"1\"/>");
    folder.getChildFile("Dir.xml").createDirectory();

    for (auto* name : {"Empty", "Garbage", "Dir", "Missing"})
    {
        // The distinct type shows that a failed load leaves the caller's tree untouched.
        juce::ValueTree untouched("KEEP");
        EXPECT_FALSE(store.loadPreset(name, untouched)) << name;
        EXPECT_TRUE(untouched.hasType("KEEP")) << name;
    }
    juce::ValueTree other;
    EXPECT_TRUE(store.loadPreset("Other", other)) << "any root element is accepted";
}

// A listed preset is its file. Names a hand, an earlier version or the sanitiser made odd are
// loaded, renamed and deleted as listed, beside a similar preset that stays untouched.
TEST_F(PresetStoreFiles, EveryListedPresetIsItsOwnFile)
{
    // A hand-placed file and a saved name must behave the same once listed.
    struct Case
    {
        const char* typed;  // saved through the store, or nullptr for a file placed by hand
        const char* listed; // what the list shows
        const char* similar;
    };
    const auto longName = juce::String::repeatedString("L", 150);
    // The long name's listed form is its first maxNameLength characters, and its similar name is
    // one character shorter.
    const Case cases[] = {
        {"Shimmer \xe2\x9c\xa8", "Shimmer ", "Shimmer"}, // a space uncovered at the end
        {"\xc3\xa9 Chorus", " Chorus", "Chorus"},        // ... and at the start
        {nullptr, "Pad (wide)", "Pad wide"},             // parentheses, from elsewhere
        {nullptr, "Old.preset", "Oldpreset"},            // dots
        {nullptr, "\xc3\x9cmlaut", "mlaut"},             // non-ASCII
        {"NUL", "NUL_", "NUL"},                          // a Windows device name
        {longName.toRawUTF8(), nullptr, nullptr},        // capped, beside the uncapped
    };
    // Each round empties the folder and puts the similar preset (value 1) in by hand. It then adds
    // the case's preset (value 2), either saved through the store, checking the name the save
    // reports, or written directly under the listed name.
    for (const auto& c : cases)
    {
        const juce::String listed = c.listed != nullptr ? juce::String(juce::CharPointer_UTF8(c.listed))
                                                        : longName.substring(0, PresetStore::maxNameLength);
        const juce::String similar = c.similar != nullptr
                                         ? juce::String(juce::CharPointer_UTF8(c.similar))
                                         : longName.substring(0, PresetStore::maxNameLength - 1);
        SCOPED_TRACE(listed.quoted());
        appData.presetsFolder().deleteRecursively();
        store.createFolders();
        const auto folder = appData.presetsFolder();
        ASSERT_TRUE(folder.getChildFile(similar + ".xml").replaceWithText(makeTree(1.0f).toXmlString()));
        if (c.typed != nullptr)
        {
            const auto saved = store.savePreset(juce::CharPointer_UTF8(c.typed), makeTree(2.0f));
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved.listedName, listed);
        }
        else
            ASSERT_TRUE(folder.getChildFile(listed + ".xml").replaceWithText(makeTree(2.0f).toXmlString()));

        EXPECT_TRUE(store.getUserPresetNames().contains(listed));
        EXPECT_FLOAT_EQ(loadedValue(listed), 2.0f);
        const auto renamed = store.renamePresetFile(listed, "Renamed");
        ASSERT_TRUE(renamed) << renamed.failure;
        EXPECT_FLOAT_EQ(loadedValue("Renamed"), 2.0f);
        // Renaming back to the typed name, or to "Back", leaves two listed entries. The one that
        // is not the similar preset is picked by position, and deleting it must leave only the
        // similar preset, still at value 1.
        ASSERT_TRUE(
            store.renamePresetFile("Renamed", juce::CharPointer_UTF8(c.typed != nullptr ? c.typed : "Back")));
        const auto back =
            store.getUserPresetNames()[store.getUserPresetNames().indexOf(similar) == 0 ? 1 : 0];
        EXPECT_TRUE(store.deletePresetFile(back));
        EXPECT_EQ(store.getUserPresetNames(), juce::StringArray(similar))
            << "only the similar preset is left";
        EXPECT_FLOAT_EQ(loadedValue(similar), 1.0f);
    }
}

// Names that are not listed reach nothing, least of all a file outside the folder.
TEST_F(PresetStoreFiles, UnlistedNamesReachNoFile)
{
    store.createFolders();
    const auto outside = appData.versionFolder().getChildFile("outside.xml");
    ASSERT_TRUE(outside.replaceWithText(makeTree(1.0f).toXmlString()));
    ASSERT_TRUE(store.savePreset("Kept", makeTree(2.0f)));
    // Path parts, a backslash, a trailing slash, an empty name and a name with ".xml" are none of
    // them listed: loads and deletes fail, and renames report missingFailure.
    for (auto* name : {"../outside", "..\\outside", "Missing", "kept/", "", "Kept.xml"})
    {
        juce::ValueTree tree;
        EXPECT_FALSE(store.loadPreset(name, tree)) << name;
        EXPECT_FALSE(store.deletePresetFile(name)) << name;
        EXPECT_EQ(store.renamePresetFile(name, "Other").failure, PresetStore::missingFailure) << name;
    }
    EXPECT_TRUE(outside.existsAsFile());
    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray("Kept"));
}

// A save cut short by a crash leaves only a hidden temporary file: never listed, and gone at the
// next start once it is clearly no save in progress.
TEST_F(PresetStoreFiles, AnInterruptedSaveLeavesNothingListedAndIsClearedAtTheNextStart)
{
    store.createFolders();
    ASSERT_TRUE(store.savePreset("Alpha", makeTree(1.0f)));
    const auto folder = appData.presetsFolder();
    // Both temporaries are hidden and carry the replacement extension. Only the leftover is made
    // two hours old; the other is fresh, as a save in progress would be.
    const auto leftover = folder.getChildFile(".Alpha.xml.5eed1e55" + FileReplacement::temporaryExtension);
    const auto inProgress = folder.getChildFile(".Beta.xml.0ddba11" + FileReplacement::temporaryExtension);
    ASSERT_TRUE(leftover.replaceWithText("<PARAMETERS>"));
    ASSERT_TRUE(inProgress.replaceWithText("<PARAMETERS>"));
    leftover.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(2));

    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray("Alpha"));
    // A fresh store's createFolders stands for the next start: it removes only the old temporary,
    // leaving Alpha.xml and the fresh file.
    PresetStore(ProductInfo{}).createFolders(); // the next start
    EXPECT_FALSE(leftover.exists());
    EXPECT_TRUE(inProgress.exists());
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 2);
}

TEST_F(PresetStoreFiles, ASaveOntoAFolderFailsAndLeavesItAlone)
{
    store.createFolders();
    const auto blocker = appData.presetsFolder().getChildFile("Blocked.xml");
    // Creating the child also creates "Blocked.xml" as a directory in the preset file's place.
    blocker.getChildFile("inside.txt").create();
    EXPECT_FALSE(store.savePreset("Blocked", makeTree(1.0f)));
    EXPECT_TRUE(blocker.getChildFile("inside.txt").existsAsFile());
}

TEST(PresetStore, WithoutAnApplicationDataFolderNothingIsWritten)
{
    TempAppData appData;
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    const auto entriesBefore = workingDirectory.getNumberOfChildFiles(juce::File::findFilesAndDirectories);
    ::setenv("XDG_CONFIG_HOME", "relative/folder", 1);
    ::setenv("HOME", "/", 1);

    PresetStore store;
    store.createFolders();
    EXPECT_EQ(store.getPresetsFolder(), juce::File());
    EXPECT_FALSE(store.savePreset("Lost", juce::ValueTree("PARAMETERS")));
    EXPECT_TRUE(store.getUserPresetNames().isEmpty());
    EXPECT_EQ(workingDirectory.getNumberOfChildFiles(juce::File::findFilesAndDirectories), entriesBefore);
}
