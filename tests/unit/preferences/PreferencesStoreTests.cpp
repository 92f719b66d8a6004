/*
 * Tests the preferences store against a temporary application data folder, so every read and write
 * lands in a throwaway version folder. The fixture builds that folder and a store, and it writes
 * preferences.xml directly, so each test can set the file's content and then check what
 * getGraphicsMode returns or what setGraphicsMode leaves on disk. The tests show that only the
 * four exact modes are accepted: a wrong value reads as "auto", while a missing attribute or the
 * wrong root element gives the caller's default after it too is sanitised.
 */
#include "preferences/PreferencesStore.h"

#include "support/TempAppData.h"

#include <gtest/gtest.h>

namespace
{
class PreferencesStoreTest : public ::testing::Test
{
protected:
    // Declared before the store, so the temporary folder is built first and torn down last, after
    // the store.
    TempAppData appData;
    PreferencesStore store;

    // This is where the store is expected to keep its file, so tests can write and read it without
    // the store.
    juce::File preferencesFile() const { return appData.versionFolder().getChildFile("preferences.xml"); }

    void writePreferences(const juce::String& content) const
    {
        // A fatal assertion in a helper only returns from the helper, and the test carries on
        // after a failed write.
        ASSERT_TRUE(preferencesFile().replaceWithText(content));
    }
};

TEST_F(PreferencesStoreTest, ConstructionCreatesTheVersionFolderAndAddressesItsPreferencesFile)
{
    EXPECT_TRUE(appData.versionFolder().isDirectory());
    EXPECT_EQ(store.getPreferencesFile(), preferencesFile());
}

TEST_F(PreferencesStoreTest, MissingFileGivesTheSanitisedDefault)
{
    ASSERT_FALSE(preferencesFile().exists());
    // An invalid default such as "unknown" is itself sanitised to "auto", while a valid default is
    // returned as given.
    EXPECT_EQ(store.getGraphicsMode("unknown"), "auto");
    EXPECT_EQ(store.getGraphicsMode("medium"), "medium");
}

// One row holds the file's content, the default passed to getGraphicsMode and the result expected.
struct StoredFileCase
{
    const char* content;
    const char* defaultMode;
    const char* expected;
};

class PreferencesFileContentTest : public PreferencesStoreTest,
                                   public ::testing::WithParamInterface<StoredFileCase>
{
};

TEST_P(PreferencesFileContentTest, ReadsOnlyAnExactModeFromTheRightElement)
{
    writePreferences(GetParam().content);
    EXPECT_EQ(store.getGraphicsMode(GetParam().defaultMode), GetParam().expected) << GetParam().content;
}

// The tag name is matched ignoring case, but the attribute name and value must match exactly. A
// bad value gives "auto" rather than the default ("ultra" with "medium" gives "auto"), and a wrong
// root gives the default ("low" stays "low").
INSTANTIATE_TEST_SUITE_P(
    Contents, PreferencesFileContentTest,
    ::testing::Values(
        StoredFileCase{"<Preferences graphicsMode=\"high\"/>", "unknown", "high"},
        StoredFileCase{"<?xml version=\"1.0\"?>\n\n<Preferences graphicsMode=\"low\"/>\n", "unknown", "low"},
        StoredFileCase{"<preferences graphicsMode=\"high\"/>", "unknown", "high"}, // tag case is ignored
        StoredFileCase{"<Preferences GraphicsMode=\"high\"/>", "unknown", "auto"}, // attribute case is not
        StoredFileCase{"<Preferences graphicsMode=\"HIGH\"/>", "unknown", "auto"},
        StoredFileCase{"<Preferences graphicsMode=\" high \"/>", "unknown", "auto"},
        StoredFileCase{"<Preferences graphicsMode=\"ultra\"/>", "medium", "auto"},
        StoredFileCase{"<Preferences/>", "medium", "medium"},
        StoredFileCase{"<Settings graphicsMode=\"high\"/>", "low", "low"},
        StoredFileCase{"<Settings graphicsMode=\"high\"/>", "unknown", "auto"},
        StoredFileCase{"graphicsMode=high", "unknown", "auto"},
        StoredFileCase{"<Preferences graphicsMode=\"high\">", "unknown", "auto"},
        StoredFileCase{"", "unknown", "auto"}));

TEST_F(PreferencesStoreTest, WritesTheDocumentInTheLibrarysDefaultFormat)
{
    ASSERT_TRUE(store.setGraphicsMode("medium"));
    // The exact bytes are checked: a UTF-8 declaration, CRLF line ends and a self-closing root.
    EXPECT_EQ(preferencesFile().loadFileAsString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preferences graphicsMode=\"medium\"/>\r\n");
    EXPECT_EQ(store.getGraphicsMode("unknown"), "medium");
}

TEST_F(PreferencesStoreTest, WritingAnUnknownModeStoresAuto)
{
    for (const auto* mode : {"HIGH", " low", "", "unknown"})
    {
        // Storing a valid mode first means the later "auto" can only come from the write under
        // test.
        ASSERT_TRUE(store.setGraphicsMode("high"));
        ASSERT_TRUE(store.setGraphicsMode(mode));
        // Reading with default "high" tells a stored "auto" apart from a fallback to the default.
        EXPECT_EQ(store.getGraphicsMode("high"), "auto") << mode;
    }
}

TEST_F(PreferencesStoreTest, WritingReplacesAnUnusableFile)
{
    // A root with the wrong name, an extra attribute and a child: the write drops all of it.
    writePreferences("<Settings graphicsMode=\"high\" other=\"1\"><child/></Settings>");
    ASSERT_TRUE(store.setGraphicsMode("low"));
    EXPECT_EQ(store.getGraphicsMode("unknown"), "low");
    EXPECT_FALSE(preferencesFile().loadFileAsString().contains("Settings"));
}

TEST_F(PreferencesStoreTest, TwoStoresShareTheOneFileAndTheLastWriterWins)
{
    // A second store uses the same temporary folder, and the first store reads the other's write,
    // so reads go to the file.
    PreferencesStore other;
    ASSERT_TRUE(store.setGraphicsMode("low"));
    ASSERT_TRUE(other.setGraphicsMode("high"));
    EXPECT_EQ(store.getGraphicsMode("unknown"), "high");
}

TEST_F(PreferencesStoreTest, ADirectoryInThePlaceOfTheFileReadsAsAutoAndIsNeverReplaced)
{
    // The child file shows whether the directory's contents survive the failed write.
    ASSERT_TRUE(preferencesFile().createDirectory());
    ASSERT_TRUE(preferencesFile().getChildFile("keep.txt").replaceWithText("x"));

    EXPECT_EQ(store.getGraphicsMode("unknown"), "auto");
    EXPECT_FALSE(store.setGraphicsMode("high"));
    EXPECT_TRUE(preferencesFile().getChildFile("keep.txt").existsAsFile());
    // Only files are counted, so the blocking directory does not count, and zero means no
    // temporary file was left beside it.
    EXPECT_EQ(appData.versionFolder().getNumberOfChildFiles(juce::File::findFiles), 0); // no temporary left
}

TEST_F(PreferencesStoreTest, WithoutAnApplicationDataFolderNothingIsReadOrWritten)
{
    const auto workingDirectoryFile =
        juce::File::getCurrentWorkingDirectory().getChildFile("preferences.xml");
    const auto existedBefore = workingDirectoryFile.exists();

    // Built with an empty folder, the store must not fall back to a relative path in the working
    // directory.
    PreferencesStore homeless({}, juce::File());
    EXPECT_EQ(homeless.getPreferencesFile(), juce::File());
    EXPECT_EQ(homeless.getGraphicsMode("low"), "low");
    EXPECT_FALSE(homeless.setGraphicsMode("high"));
    EXPECT_EQ(workingDirectoryFile.exists(), existedBefore);
}

TEST(PreferencesStoreSanitise, AcceptsOnlyTheFourExactModes)
{
    // Each of the four modes comes back unchanged, and anything else, even a case or whitespace
    // variant, becomes "auto".
    for (const auto* mode : {"auto", "low", "medium", "high"})
        EXPECT_EQ(PreferencesStore::sanitiseGraphicsMode(mode), mode);
    for (const auto* mode : {"Auto", "LOW", " medium", "high ", "", "unknown", "0"})
        EXPECT_EQ(PreferencesStore::sanitiseGraphicsMode(mode), "auto") << mode;
}
} // namespace
