#include "WellFormedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

TEST(WellFormedXml, CompleteDocumentsOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A x=\"1\">\r\n  <B/>\r\n</A>\r\n", true},
        {"<A/>", true},
        {"<A></A>", true},
        {"<A><B/></A >", true},
        {"<A", false},
        {"<A><B/>", false},
        {"<A><B x=\"1\"/></A", false},
        {"<A>text", false},
        {"", false},
        {"plain text", false},
        // markup our documents never hold, on which JUCE's parser loops or misreads
        {"<?xml version=\"1.0\"?><!-- saved --><A/>", true},
        {"<!DOCTYPE A [<!ENTITY e \"&e;&e;\">]><A>&e;</A>", false},
        {"<A><??>E</A>", false},
        {"<A><![CDATA[x]]></A>", false},
        {"<A x=\"1\" x=\"2\"/>", false},
        {"<A><B y=\"1\" y=\"1\"/></A>", false},
    };
    for (const auto& [text, complete] : cases)
        EXPECT_EQ(WellFormedXml::parse(juce::String(text)) != nullptr, complete) << text;
}

TEST(WellFormedXml, StateBlockCutInsideACharacterIsRefused)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("A"), block);
    EXPECT_NE(WellFormedXml::parseStateBlock(block.getData(), (int)block.getSize()), nullptr);

    // "<A>" then the first byte of a two-byte UTF-8 character, where the block ends.
    const char text[] = {'<', 'A', '>', '\xC3'};
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    out.writeInt((int)sizeof(text));
    out.write(text, sizeof(text));
    EXPECT_EQ(WellFormedXml::parseStateBlock(out.getData(), (int)out.getDataSize()), nullptr);
}
