/*
 * Tests how presets and preferences are carried from the newest earlier version folder into a new
 * version's folder, all inside a temporary application-data folder. The VersionFolders fixture
 * builds version_* folders beside the current one. Each holds a preset named after its own
 * version, so the preset name that lands in the destination shows which folder was copied. The
 * tests cover version ordering, a current folder that already exists, copies that fail under a
 * file-size limit, hidden half-made copies left by a crash, and what PresetStore and
 * PreferencesStore then read.
 */
#include "AppDataFolder.h"
#include "preferences/PreferencesStore.h"
#include "presets/PresetStore.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

namespace
{
// The entries every carry-forward here copies; the notes.txt test shows that anything else in the
// earlier folder stays behind.
const juce::StringArray carriedEntries{PresetStore::presetsFolderName, PreferencesStore::fileName};

// The product folder that holds the version_* folders, in a temporary application-data folder.
class VersionFolders : public ::testing::Test
{
protected:
    TempAppData appData;
    // Relies on appData being declared first, so the temporary folder is set up before this
    // initialiser asks it for the version folder.
    juce::File productFolder = appData.versionFolder().getParentDirectory();

    juce::File folderOf(const juce::String& version) const
    {
        return productFolder.getChildFile("version_" + version);
    }

    // A version folder with one preset named after it and a preferences file.
    juce::File makeVersionWithPresets(const juce::String& version) const
    {
        const auto folder = folderOf(version);
        // The version in the preset name is what lets presetFileNames of the destination reveal
        // the source: copying from 1.0.10 yields "Saved with 1.0.10.xml".
        writeFile(folder.getChildFile("Presets").getChildFile("Saved with " + version + ".xml"),
                  "<PARAMETERS/>");
        writeFile(folder.getChildFile("preferences.xml"), "<Preferences graphicsMode=\"low\"/>");
        return folder;
    }

    static void writeFile(const juce::File& file, const juce::String& text)
    {
        // ASSERT_ in a void helper returns only from the helper, so the calling test keeps running
        // after a failed write.
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText(text));
    }

    static juce::StringArray presetFileNames(const juce::File& versionFolder)
    {
        juce::StringArray names;
        for (const auto& file :
             versionFolder.getChildFile("Presets").findChildFiles(juce::File::findFiles, false))
            names.add(file.getFileName());
        // Sorting gives a fixed order, so two listings compare equal whatever order the directory
        // is enumerated in.
        names.sort(false);
        return names;
    }

    void carryForwardTo(const juce::String& version) const
    {
        AppDataFolder::carryForwardFromEarlierVersion(folderOf(version), carriedEntries);
    }
};
} // namespace

TEST_F(VersionFolders, TheNewestEarlierVersionWithPresetsIsCopied)
{
    struct Case
    {
        const char* description;
        std::vector<const char*> withPresets;
        std::vector<const char*> withoutPresets;
        const char* current;
        const char* expectedSource; // nullptr: nothing carried forward
    };
    // Versions compare as numbers per component: 1.0.10 beats 1.0.9 although it sorts earlier as
    // text. Versions newer than the current one (3.0.0 against 1.0.5) and names that are not plain
    // three-part numbers are never chosen.
    const Case cases[] = {
        {"numbers, not text", {"1.0.9", "1.0.10", "1.0.2"}, {}, "1.0.11", "1.0.10"},
        {"minor and major count", {"0.9.12", "1.2.0", "1.10.0"}, {}, "2.0.0", "1.10.0"},
        {"newer versions are passed over", {"1.0.0", "1.1.0", "3.0.0"}, {}, "1.0.5", "1.0.0"},
        {"other names are passed over",
         {"1.0.0", "1.0.x", "beta", "1..2", "-1.0.0", "1.0.0.old"},
         {},
         "1.0.1",
         "1.0.0"},
        {"an earlier folder without presets is passed over", {"1.0.0"}, {"1.0.1"}, "1.0.2", "1.0.0"},
        {"no earlier version", {"2.0.0"}, {}, "1.0.0", nullptr},
        {"nothing to carry", {}, {"1.0.0"}, "1.0.1", nullptr},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        // Each case starts from an empty product folder so folders from earlier cases cannot be
        // picked as sources.
        productFolder.deleteRecursively();
        for (const auto* version : testCase.withPresets)
            makeVersionWithPresets(version);
        for (const auto* version : testCase.withoutPresets)
            ASSERT_TRUE(folderOf(version).createDirectory());

        carryForwardTo(testCase.current);

        const auto current = folderOf(testCase.current);
        if (testCase.expectedSource == nullptr)
        {
            // When there is no source, the current folder is not created at all.
            EXPECT_FALSE(current.exists());
            continue;
        }
        EXPECT_EQ(presetFileNames(current),
                  juce::StringArray(juce::String("Saved with ") + testCase.expectedSource + ".xml"));
    }
}

TEST_F(VersionFolders, PresetsAndPreferencesAreCopiedAndTheEarlierFolderStaysAsItWas)
{
    const auto earlier = makeVersionWithPresets("1.0.0");
    writeFile(earlier.getChildFile("Presets").getChildFile("Second.xml"), "<PARAMETERS a=\"1\"/>");
    writeFile(earlier.getChildFile("notes.txt"), "not ours to carry");

    carryForwardTo("1.0.1");

    const auto current = folderOf("1.0.1");
    EXPECT_EQ(presetFileNames(current), presetFileNames(earlier));
    EXPECT_EQ(current.getChildFile("Presets/Second.xml").loadFileAsString(), "<PARAMETERS a=\"1\"/>");
    EXPECT_EQ(current.getChildFile("preferences.xml").loadFileAsString(),
              earlier.getChildFile("preferences.xml").loadFileAsString());
    // notes.txt is not among carriedEntries, so it is not copied even though it sits beside the
    // copied entries.
    EXPECT_FALSE(current.getChildFile("notes.txt").exists());
    EXPECT_EQ(presetFileNames(earlier), juce::StringArray({"Saved with 1.0.0.xml", "Second.xml"}));
    EXPECT_TRUE(earlier.getChildFile("preferences.xml").existsAsFile());
}

TEST_F(VersionFolders, AnExistingCurrentFolderIsLeftAlone)
{
    makeVersionWithPresets("1.0.0");
    ASSERT_TRUE(folderOf("1.0.1").createDirectory());

    carryForwardTo("1.0.1");

    // An existing current folder, even an empty one, means nothing is copied into it.
    EXPECT_EQ(folderOf("1.0.1").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(VersionFolders, AFailedCopyLeavesNoCurrentFolderAndALaterStartTriesAgain)
{
    const auto earlier = makeVersionWithPresets("1.0.0");
    const auto large = earlier.getChildFile("Presets").getChildFile("Large.xml");
    // A 256 KiB preset cannot be written under the 4096-byte limit below, so the copy fails
    // partway through.
    writeFile(large, "<PARAMETERS note=\"" + juce::String::repeatedString("x", 256 * 1024) + "\"/>");
    const auto before = earlier.findChildFiles(juce::File::findFilesAndDirectories, true);
    const auto largeText = large.loadFileAsString();

    {
        ScopedFileSizeLimit fullDisk(4096);
        carryForwardTo("1.0.1");
    }

    EXPECT_FALSE(folderOf("1.0.1").exists());
    // Only version_1.0.0 may remain: no partial or temporary folder survives the failure.
    EXPECT_EQ(productFolder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
        << "a copy was left behind";
    EXPECT_EQ(earlier.findChildFiles(juce::File::findFilesAndDirectories, true), before);
    EXPECT_EQ(large.loadFileAsString(), largeText);

    // With the limit gone the same call succeeds, so the failure left nothing that blocks a retry.
    carryForwardTo("1.0.1");
    EXPECT_EQ(presetFileNames(folderOf("1.0.1")), presetFileNames(earlier));
    EXPECT_TRUE(folderOf("1.0.1").getChildFile("Presets/Large.xml").hasIdenticalContentTo(large));
}

// A copy that keeps failing must not stop the user saving: the version folder is made, and a
// later start completes the copy without overwriting what was saved meanwhile.
TEST_F(VersionFolders, AFailedCopyNeverBlocksSavingAndIsCompletedLater)
{
    const auto earlier = makeVersionWithPresets("1.0.0");
    writeFile(earlier.getChildFile("Presets").getChildFile("Large.xml"),
              "<PARAMETERS note=\"" + juce::String::repeatedString("x", 256 * 1024) + "\"/>");
    writeFile(earlier.getChildFile("Presets").getChildFile("New.xml"), "<PARAMETERS earlier=\"1\"/>");
    ProductInfo nextVersion;
    nextVersion.version = "1.0.1";
    const PresetStore store(nextVersion);

    {
        ScopedFileSizeLimit fullDisk(4096);
        // Under the limit the version folder is still made, and the small preferences and preset
        // writes fit in 4096 bytes and succeed.
        store.createFolders();
        EXPECT_TRUE(PreferencesStore(nextVersion).setGraphicsMode("high"));
        EXPECT_TRUE(store.savePreset("New", juce::ValueTree("PARAMETERS")));
    }
    EXPECT_FALSE(folderOf("1.0.1").getChildFile("Presets/Large.xml").exists());

    store.createFolders();
    EXPECT_EQ(presetFileNames(folderOf("1.0.1")), presetFileNames(earlier));
    EXPECT_TRUE(folderOf("1.0.1")
                    .getChildFile("Presets/Large.xml")
                    .hasIdenticalContentTo(earlier.getChildFile("Presets/Large.xml")));
    // The earlier New.xml must not replace the New preset saved while the copy was failing.
    EXPECT_FALSE(folderOf("1.0.1").getChildFile("Presets/New.xml").loadFileAsString().contains("earlier"))
        << "what was saved since stays";
    EXPECT_EQ(PreferencesStore(nextVersion).getGraphicsMode("auto"), "high");
}

// A crash during a first start leaves a hidden half-made copy: the next start removes it once it
// is old enough not to be another instance's copy in progress.
TEST_F(VersionFolders, AnAbandonedCopyIsRemovedAtTheNextStart)
{
    makeVersionWithPresets("1.0.0");
    const auto abandoned = productFolder.getChildFile(".version_1.0.1.incomplete");
    const auto inProgress = productFolder.getChildFile(".version_1.0.1.incomplete2");
    writeFile(abandoned.getChildFile("Presets/Half.xml"), "<PARAM");
    writeFile(inProgress.getChildFile("Presets/Half.xml"), "<PARAM");
    // Dated an hour back, this folder counts as abandoned; inProgress keeps a fresh time and is
    // left as a possible copy by another instance.
    abandoned.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1));

    ProductInfo nextVersion;
    nextVersion.version = "1.0.1";
    PresetStore(nextVersion).createFolders();
    EXPECT_FALSE(abandoned.exists());
    EXPECT_TRUE(inProgress.exists());
    EXPECT_TRUE(folderOf("1.0.1").getChildFile("Presets/Saved with 1.0.0.xml").existsAsFile());
}

TEST_F(VersionFolders, ANewVersionsPresetStoreListsThePresetsSavedWithTheOneBefore)
{
    makeVersionWithPresets("1.0.0");
    ProductInfo nextVersion;
    nextVersion.version = "1.0.1";
    const PresetStore store(nextVersion);

    store.createFolders();

    EXPECT_EQ(store.getVersionFolder(), folderOf("1.0.1"));
    // The listed name has no .xml extension, unlike the file names compared in the other tests.
    EXPECT_EQ(store.getUserPresetNames(), juce::StringArray("Saved with 1.0.0"));
    // "low" comes from the carried preferences.xml; "auto" is only the fallback.
    EXPECT_EQ(PreferencesStore(nextVersion).getGraphicsMode("auto"), "low");
}
