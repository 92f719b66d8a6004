/*
 * Tests WellFormedXml, the strict parser that checks documents before they are read. A table of
 * accepted and refused inputs covers truncation, references, character encoding, markup outside
 * the subset, and nesting depth. Separate tests cover the byte-size limit, reading back what JUCE
 * writes, and state blocks cut inside a character. The last test sends the inputs that once broke
 * JUCE's parser through the processor state, preset and preferences readers and checks that the
 * processor's state is unchanged.
 */
#include "WellFormedXml.h"

#include "preferences/PreferencesStore.h"
#include "processor/PluginProcessor.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds exactly depth levels: nested(2) is "<E><E></E></E>".
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<E>";
    for (int i = 0; i < depth; ++i)
        text += "</E>";
    return text;
}

bool accepted(const std::string& text)
{
    return WellFormedXml::parse(text.data(), text.size()) != nullptr;
}

// Builds a state block as copyXmlToBinary lays it out: four marker bytes, the text's byte count as
// an int, the text, then a zero byte. The length comes from the caller's text, so truncated or
// malformed content arrives in an otherwise complete block.
juce::MemoryBlock stateBlockHolding(const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    out.writeInt((int)text.size());
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// Inputs that once made JUCE's parser read past its buffer or overflow the stack.
const std::string textEndingInsideAReference = "<S>&#x";
const std::string stateEndingInsideAReference = "<PARAMETERS>&#x";
const std::string deeplyNested = nested(30000);
} // namespace

TEST(WellFormedXml, AcceptsOnlyTheSubsetOurFilesUse)
{
    // Only elements, attributes, comments and one leading XML declaration are accepted. Text
    // content, CDATA, processing instructions, DOCTYPE, duplicate attributes and any entity other
    // than the five predefined ones are refused, and character references must name a valid
    // character.
    const std::pair<std::string, bool> cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A x=\"1\">\r\n  <B/>\r\n</A>\r\n", true},
        {"\xEF\xBB\xBF<A/>", true},
        {"<A/>", true},
        {"<A></A>", true},
        {"<A><B/></A >", true},
        {"<A x='1' y = \"2\"\n z=\"&lt;&gt;&amp;&quot;&apos;&#10;&#x1F3B8;&#1;\"/>", true},
        {"<A n=\"G\xC3\xA4rten \xF0\x9F\x8E\xB8\"/>", true},
        {"<?xml version=\"1.0\"?><!-- saved --><A><!-- x -- y --><B/></A><!-- end -->", true},
        {nested(WellFormedXml::maxNestingDepth), true},
        // cut short, or not a document at all
        {"", false},
        {"<A", false},
        {"<A><B/>", false},
        {"<A><B x=\"1\"/></A", false},
        {"<A x=\"1/>", false},
        {"<A><!-- open", false},
        {"plain text", false},
        {"<A/>junk", false},
        {"<A/><B/>", false},
        // references: complete, and naming a character
        {"<S>&#x", false},
        {"<A x=\"&#x\"/>", false},
        {"<A x=\"&#x;\"/>", false},
        {"<A x=\"&#;\"/>", false},
        {"<A x=\"&#0;\"/>", false},
        {"<A x=\"&#xD800;\"/>", false},
        {"<A x=\"&#x110000;\"/>", false},
        {"<A x=\"&#x000000041;\"/>", false},
        {"<A x=\"&#12a;\"/>", false},
        {"<A x=\"&amp\"/>", false},
        {"<A x=\"&AMP;\"/>", false},
        {"<A x=\"&e;\"/>", false},
        {"<A x=\"a & b\"/>", false},
        // characters
        {std::string("<A x=\"\0\"/>", 9), false},
        {"<A x=\"\x01\"/>", false},
        {"<A x=\"\xC3\"/>", false},
        {"<A x=\"\xC0\xAF\"/>", false},
        {"<A x=\"\xED\xA0\x80\"/>", false},
        {std::string("\xFF\xFE<\0A\0/\0>\0", 10), false},
        // markup our documents never hold, on which JUCE's parser loops or misreads
        {"<!DOCTYPE A [<!ENTITY e \"&e;&e;\">]><A>&e;</A>", false},
        {"<A><?\?>E</A>", false},
        {"<?other?><A/>", false},
        {"<!-- first --><?xml version=\"1.0\"?><A/>", false},
        {"<A><![CDATA[x]]></A>", false},
        {"<A>text</A>", false},
        {"<A>&#65;</A>", false},
        {"<A x=\"1\" x=\"2\"/>", false},
        {"<A><B y=\"1\" y=\"1\"/></A>", false},
        {"<A x=\"1\"y=\"2\"/>", false},
        {"<A x=\"<\"/>", false},
        {"<A x=1/>", false},
        {"< A/>", false},
        {"<1A/>", false},
        {"<A><B></C></A>", false},
        {"<A <!-- c --> x=\"1\"/>", false},
        {nested(WellFormedXml::maxNestingDepth + 1), false},
        {deeplyNested, false},
    };
    // The streamed input names the failing case; fromUTF8 with an explicit length keeps embedded
    // zero bytes.
    for (const auto& [text, isAccepted] : cases)
        EXPECT_EQ(accepted(text), isAccepted) << juce::String::fromUTF8(text.data(), (int)text.size());
}

TEST(WellFormedXml, SizeIsLimited)
{
    const std::string open = "<A x=\"";
    const std::string close = "\"/>";
    const auto withLength = [&](std::size_t length)
    { return open + std::string(length - open.size() - close.size(), 'v') + close; };
    EXPECT_TRUE(accepted(withLength(WellFormedXml::maxDocumentBytes)));
    // A single byte over the limit is refused although the document is otherwise well-formed.
    EXPECT_FALSE(accepted(withLength(WellFormedXml::maxDocumentBytes + 1)));
}

TEST(WellFormedXml, WhatJuceWritesForOurDocumentsReadsBack)
{
    juce::XmlElement root("PARAMETERS");
    root.setAttribute("uiCurrentPresetName",
                      juce::String::fromUTF8("\"Tab\there\" <&> \x01 G\xC3\xA4rten \xF0\x9F\x8E\xB8\r\n"));
    root.createNewChildElement("PARAM")->setAttribute("value", 0.125);
    // Both the default form, which has a declaration and indentation, and the single-line form
    // must read back. The attribute mixes quotes, a tab, <&>, a control character, non-ASCII text
    // and CR LF, all of which JUCE escapes or encodes.
    for (const auto& text : {root.toString(), root.toString(juce::XmlElement::TextFormat().singleLine())})
    {
        const auto parsed = WellFormedXml::parse(text);
        ASSERT_NE(parsed, nullptr) << text;
        EXPECT_TRUE(parsed->isEquivalentTo(&root, false));
    }
}

TEST(WellFormedXml, StateBlockCutInsideACharacterIsRefused)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("A"), block);
    EXPECT_NE(WellFormedXml::parseStateBlock(block.getData(), (int)block.getSize()), nullptr);

    // "<A/>" whose last byte is the first of a two-byte UTF-8 character, where the block ends.
    const auto cut = stateBlockHolding("<A/>\xC3");
    EXPECT_EQ(WellFormedXml::parseStateBlock(cut.getData(), (int)cut.getSize()), nullptr);
}

// Presets and projects travel between musicians: each reader refuses what the parser cannot take,
// changes nothing, and the instance keeps playing.
TEST(WellFormedXml, EveryReaderRefusesTheDocumentsThatBrokeTheParser)
{
    TempAppData appData;
    SorviaAudioProcessor processor;
    // A non-default parameter makes the saved state distinguishable from a reset one.
    processor.setParameterValue("depth", 61.0f);
    juce::MemoryBlock before;
    processor.getStateInformation(before);

    const PreferencesStore preferences(ProductInfo{}, appData.versionFolder());
    const auto presetFile = processor.presetStore.getPresetFile("Shared");
    ASSERT_TRUE(presetFile.getParentDirectory().createDirectory());

    for (const auto* text : {&textEndingInsideAReference, &stateEndingInsideAReference, &deeplyNested})
    {
        const auto block = stateBlockHolding(*text);
        // The refused state must leave the processor as it was; this is checked below by comparing
        // against the state taken before the loop.
        processor.setStateInformation(block.getData(), (int)block.getSize());

        ASSERT_TRUE(presetFile.replaceWithData(text->data(), text->size()));
        EXPECT_FALSE(processor.loadUserPreset("Shared"));

        ASSERT_TRUE(preferences.getPreferencesFile().replaceWithData(text->data(), text->size()));
        // "low" is the fallback, so getting it back shows the refused file was ignored.
        EXPECT_EQ(preferences.getGraphicsMode("low"), "low");

        juce::MemoryBlock after;
        processor.getStateInformation(after);
        EXPECT_EQ(after, before);
    }
}
