#include "presets/PresetStore.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

TEST(PresetStore, SanitisingTrimsThenKeepsOnlyAllowedCharacters)
{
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
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PresetStore::sanitisePresetName(juce::CharPointer_UTF8(name)), juce::String(expected))
            << name;
}

class PresetStoreFiles : public ::testing::Test
{
protected:
    TempAppData appData;
    PresetStore store;

    juce::ValueTree makeTree(float value) const
    {
        juce::ValueTree tree("PARAMETERS");
        juce::ValueTree param("PARAM");
        param.setProperty("id", "mix", nullptr).setProperty("value", value, nullptr);
        tree.appendChild(param, nullptr);
        return tree;
    }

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
    EXPECT_EQ(store.getPresetFile(" My Preset "), appData.presetsFolder().getChildFile("My Preset.xml"));
}

TEST_F(PresetStoreFiles, ListingIsSortedIgnoringCaseAndSkipsOtherEntries)
{
    store.createFolders();
    const auto folder = appData.presetsFolder();
    for (auto* name : {"b.xml", "A.xml", "c.xml", "Old.preset.xml", "notes.txt"})
        folder.getChildFile(name).replaceWithText("<PARAMETERS/>");
    folder.getChildFile("x.xml").createDirectory();
    folder.getChildFile("sub").getChildFile("deep.xml").create();

    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray({"A", "b", "c", "Old.preset"}));
}

TEST_F(PresetStoreFiles, SaveLoadRenameDelete)
{
    appData.presetsFolder().deleteRecursively();
    EXPECT_TRUE(store.getUserPresetNames().isEmpty());
    ASSERT_TRUE(store.savePreset("One", makeTree(12.0f))) << "the first save creates the folder";
    EXPECT_FLOAT_EQ(loadedValue("One"), 12.0f);
    EXPECT_TRUE(appData.presetsFolder().getChildFile("One.xml").loadFileAsString().startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    ASSERT_TRUE(store.savePreset("Two", makeTree(20.0f)));
    EXPECT_FALSE(store.renamePresetFile("One", "Two")) << "renaming never overwrites";
    EXPECT_FALSE(store.renamePresetFile("One", "   "));
    EXPECT_FALSE(store.renamePresetFile("Missing", "Three"));
    EXPECT_FLOAT_EQ(loadedValue("One"), 12.0f);
    EXPECT_FLOAT_EQ(loadedValue("Two"), 20.0f);

    EXPECT_TRUE(store.renamePresetFile("One", "Three"));
    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray({"Three", "Two"}));
    EXPECT_TRUE(store.deletePresetFile("Three"));
    EXPECT_FALSE(store.deletePresetFile("Three"));
    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray({"Two"}));
}

TEST_F(PresetStoreFiles, BrokenFilesLoadNothing)
{
    store.createFolders();
    const auto folder = appData.presetsFolder();
    folder.getChildFile("Empty.xml").create();
    folder.getChildFile("Garbage.xml").replaceWithText("not <xml at all");
    folder.getChildFile("Other.xml").replaceWithText("<SOMETHING a=\"1\"/>");
    folder.getChildFile("Dir.xml").createDirectory();

    for (auto* name : {"Empty", "Garbage", "Dir", "Missing"})
    {
        juce::ValueTree untouched("KEEP");
        EXPECT_FALSE(store.loadPreset(name, untouched)) << name;
        EXPECT_TRUE(untouched.hasType("KEEP")) << name;
    }
    juce::ValueTree other;
    EXPECT_TRUE(store.loadPreset("Other", other)) << "any root element is accepted";
}

TEST_F(PresetStoreFiles, ANameOutsideTheAllowedSetCannotReachItsFile)
{
    store.createFolders();
    appData.presetsFolder().getChildFile("Old.preset.xml").replaceWithText("<PARAMETERS/>");
    juce::ValueTree tree;
    EXPECT_FALSE(store.loadPreset("Old.preset", tree));
    EXPECT_FALSE(store.deletePresetFile("Old.preset"));
    EXPECT_FALSE(store.renamePresetFile("Old.preset", "New"));
    EXPECT_TRUE(appData.presetsFolder().getChildFile("Old.preset.xml").existsAsFile());
}

TEST_F(PresetStoreFiles, ASaveOntoAFolderFailsAndLeavesItAlone)
{
    store.createFolders();
    const auto blocker = appData.presetsFolder().getChildFile("Blocked.xml");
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
