#pragma once

#include <juce_core/juce_core.h>

// JUCE's parser forgives a document cut short and hands back what it read. Preset files and
// saved states must be complete: anything the parser had to complain about is refused.
namespace WellFormedXml
{
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

// The XML inside a block framed by AudioProcessor::copyXmlToBinary, or nullptr.
std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes);

// JUCE's parser never returns from some markup: entities defined in a document type declaration,
// and a processing instruction followed by text inside an element. Our documents hold only an XML
// declaration, elements, attributes, text and comments; this says whether the text keeps to that.
bool isSafeToParse(const juce::String& text);
} // namespace WellFormedXml
