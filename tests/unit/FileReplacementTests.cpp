/*
 * Checks FileReplacement::writeXml under a file-size limit. A write cut short reports cutShort,
 * keeps the earlier text and leaves no temporary file, and once the limit is gone the same
 * document is written whole.
 */
#include "FileReplacement.h"

#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

TEST(FileReplacement, AShortWriteKeepsTheEarlierFileAndReportsFailure)
{
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto target = folder.getFile().getChildFile("preferences.xml");
    ASSERT_TRUE(target.replaceWithText("earlier"));

    juce::XmlElement document("SORVIA_PREFERENCES");
    document.setAttribute("graphicsMode", juce::String::repeatedString("x", 4000));
    // Each room is below the roughly 4000-byte document: 0 and 1 bytes cut the write at its start,
    // and 2000 bytes cut it halfway.
    for (const rlim_t room : {rlim_t(0), rlim_t(1), rlim_t(2000)})
    {
        const ScopedFileSizeLimit diskFull(room);
        EXPECT_EQ(FileReplacement::writeXml(document, target), FileReplacement::Outcome::cutShort)
            << room << " bytes of room";
    }
    EXPECT_EQ(target.loadFileAsString(), "earlier");
    EXPECT_EQ(folder.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
        << "no temporary file is left behind";

    EXPECT_EQ(FileReplacement::writeXml(document, target), FileReplacement::Outcome::written);
    EXPECT_EQ(juce::parseXML(target)->getStringAttribute("graphicsMode").length(), 4000);
}
