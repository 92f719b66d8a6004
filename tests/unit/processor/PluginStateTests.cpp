/*
 * Exercises the processor's state block, checking the framing getStateInformation writes, a round
 * trip into a second processor, the single fade a restore causes while audio runs, and the refusal
 * of blocks that are empty, cut short, mis-framed or not XML. saveState and stateText save a block
 * and extract its XML text. Each test holds a TempAppData, whose presets folder is where saved
 * user presets land.
 */
#include "support/AudioChecks.h"
#include "support/ProcessorDriver.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

using Transition = ChorusEngine::Transition;

namespace
{
juce::MemoryBlock saveState(SorviaAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

// The block uses JUCE's copyXmlToBinary framing: four magic bytes, a four-byte little-endian
// length, the UTF-8 text and a closing zero byte. Skipping 8 bytes and dropping 9 leaves just the
// text.
juce::String stateText(const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8((const char*)block.getData() + 8, (int)block.getSize() - 9);
}
} // namespace

TEST(PluginState, FreshInstanceFramingAndAttributes)
{
    TempAppData appData;
    SorviaAudioProcessor processor;
    const auto block = saveState(processor);
    const auto* bytes = (const uint8_t*)block.getData();
    // The block must hold more than the 9 bytes of framing, so some text was written.
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(juce::String::fromUTF8((const char*)bytes, 4), "VC2!");
    // The stored length counts only the text, not the 8 header bytes or the terminating zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), (juce::uint32)block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const auto text = stateText(block);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(text.containsChar('\n'));
    EXPECT_TRUE(text.contains("<PARAMETERS uiCurrentPresetName=\"Presets\" uiCurrentPresetIsUser=\"0\" "
                              "uiCurrentPresetModified=\"0\">"))
        << text;
    // Only the prefix is matched, so the value may be written with further digits after 0.85.
    EXPECT_TRUE(text.contains("<PARAM id=\"rate\" value=\"0.85")) << text;
}

TEST(PluginState, RoundTripRestoresParametersAndTheModifiedUserPreset)
{
    TempAppData appData;
    SorviaAudioProcessor source;
    ASSERT_TRUE(source.saveUserPreset("Mine"));
    source.setParameterValue("width", 12.5f);
    source.setParameterValue("mode", 0.0f);
    const auto block = saveState(source);

    ProcessorDriver target;
    // Only the bytes carry state into a different instance, so every restored value comes from the
    // block.
    target.processor.setStateInformation(block.getData(), (int)block.getSize());
    EXPECT_FLOAT_EQ(target.raw("width"), 12.5f);
    EXPECT_EQ(target.processor.getMode(), 0);
    // The user preset was changed after saving, so the restored name carries the modified mark.
    EXPECT_EQ(target.processor.getCurrentPresetDisplayName(), "Mine *");
    EXPECT_TRUE(target.processor.isCurrentPresetUser());

    // Saving again reproduces the same block.
    EXPECT_EQ(saveState(target.processor), block);
}

TEST(PluginState, RestoreWhileRunningDipsOnceEvenWhenNothingChanged)
{
    TempAppData appData;
    ProcessorDriver d;
    d.render(4096);
    const auto block = saveState(d.processor);
    d.processor.setStateInformation(block.getData(), (int)block.getSize());
    // Restoring the state just saved leaves the preset unmodified.
    EXPECT_FALSE(d.processor.isCurrentPresetModified());

    int fadeOuts = 0;
    auto previous = Transition::idle;
    bool resetSeen = false;
    // One-sample blocks let the callback see every transition state. fadingOut is counted only on
    // entry, so one long fade counts once.
    d.render(8192, 2, 1,
             [&](int)
             {
                 const auto s = d.processor.getEngineSnapshot();
                 fadeOuts += s.transition == Transition::fadingOut && previous != Transition::fadingOut;
                 // A fadingIn seen with exactly one voice reset shows that the restore cleared the
                 // voices at the dry moment, even though no value differed.
                 resetSeen = resetSeen || (s.transition == Transition::fadingIn && s.voiceResets == 1);
                 previous = s.transition;
             });
    EXPECT_EQ(fadeOuts, 1);
    EXPECT_TRUE(resetSeen);
}

TEST(PluginState, BadBlocksChangeNothing)
{
    TempAppData appData;
    ProcessorDriver d;
    d.processor.setParameterValue("depth", 61.0f);
    d.processor.setCurrentPreset("Kept", true, true);
    d.render(4096);
    const auto before = saveState(d.processor);

    // Builds a block with the right magic but a chosen stored length. The text and its zero byte
    // follow as given, so the length can disagree with what is present.
    auto withLength = [](juce::uint32 length, const char* text)
    {
        juce::MemoryOutputStream out;
        out.write("VC2!", 4);
        out.writeInt((int)length);
        out.write(text, strlen(text) + 1);
        return out.getMemoryBlock();
    };
    auto truncated = before;
    truncated.setSize(before.getSize() / 2);
    auto otherMagic = before;
    ((char*)otherMagic.getData())[0] = 'X';

    // The cases are: magic only, empty, a wrong first magic byte, the first half of a good block,
    // a zero length, a length of 11 that covers only part of a non-XML sentence, and a length of 5
    // over unbalanced XML.
    const juce::MemoryBlock cases[] = {
        juce::MemoryBlock("VC2!", 4),
        juce::MemoryBlock(),
        otherMagic,
        truncated,
        withLength(0, "<PARAMETERS/>"),
        withLength(11, "not xml at all"),
        withLength(5, "<a><b"),
    };
    for (const auto& block : cases)
    {
        d.processor.setStateInformation(block.getData(), (int)block.getSize());
        // A fresh save compared with the earlier one shows that neither parameters nor preset
        // attributes moved.
        EXPECT_EQ(saveState(d.processor), before);
        EXPECT_EQ(d.processor.getEngineSnapshot().transition, Transition::idle);
    }
    d.render(512);
    // A refused block must post no engine request. A posted request would show as a fade once
    // audio runs.
    EXPECT_EQ(d.processor.getEngineSnapshot().transition, Transition::idle) << "no engine request was posted";
}

TEST(PluginState, ForeignRootStillRestoresMatchingParameters)
{
    TempAppData appData;
    SorviaAudioProcessor processor;
    juce::MemoryBlock block;
    // The root is not PARAMETERS, yet the matching PARAM child still applies. With no ui
    // attributes present, the preset name stays at its default.
    juce::XmlElement xml("SOMETHING");
    auto* param = xml.createNewChildElement("PARAM");
    param->setAttribute("id", "mix");
    param->setAttribute("value", 5.0);
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    processor.setStateInformation(block.getData(), (int)block.getSize());
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("mix")->load(), 5.0f);
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Presets");
}

TEST(PluginState, ADocumentCutShortIsRefused)
{
    TempAppData appData;
    SorviaAudioProcessor processor;
    processor.setParameterValue("tone", 11.0f);
    juce::MemoryBlock block;
    processor.getStateInformation(block);

    // A stored length longer than what is present: the text read stops mid-document.
    SorviaAudioProcessor fresh;
    // Passing 60 fewer bytes than the block holds leaves the stored length pointing past the end.
    // Tone must keep its default of 60 rather than take 11.
    fresh.setStateInformation(block.getData(), (int)block.getSize() - 60);
    EXPECT_FLOAT_EQ(fresh.parameters.getRawParameterValue("tone")->load(), 60.0f);
}

// "nan" parses as a number; taken as it is, it would silence the engine with NaN output.
TEST(PluginState, NonFiniteValuesTakeTheParameterDefault)
{
    TempAppData appData;
    ProcessorDriver d;
    juce::XmlElement xml("PARAMETERS");
    // nan and inf parse to non-finite numbers, 12 is ordinary, and 1e39000000000 is beyond any
    // float.
    for (const auto& [id, value] : {std::pair<const char*, const char*>{"rate", "nan"},
                                    {"depth", "inf"},
                                    {"mix", "12"},
                                    {"tone", "1e39000000000"}})
    {
        auto* param = xml.createNewChildElement("PARAM");
        param->setAttribute("id", id);
        param->setAttribute("value", value);
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    d.processor.setStateInformation(block.getData(), (int)block.getSize());

    // The expected rate is the normalised default mapped back through the range, so the fallback
    // is compared as a plain value.
    EXPECT_FLOAT_EQ(d.raw("rate"), d.processor.parameters.getParameter("rate")->convertFrom0to1(
                                       d.processor.parameters.getParameter("rate")->getDefaultValue()));
    EXPECT_TRUE(std::isfinite(d.raw("depth")));
    EXPECT_FLOAT_EQ(d.raw("mix"), 12.0f);
    EXPECT_TRUE(std::isfinite(d.raw("tone"))) << "an exponent too large even to read";
    // Rendering afterwards shows the engine received only finite settings.
    const auto r = d.render(8192);
    EXPECT_TRUE(allFinite(r.output));
}
