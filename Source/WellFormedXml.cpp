#include "WellFormedXml.h"

namespace WellFormedXml
{
namespace
{
// The parser stops quietly where the input ends, so completeness is checked here: the text
// must end by closing the root element.
bool endsByClosingRoot(const juce::String& text, const juce::XmlElement& root)
{
    const auto tail = text.trimEnd();
    if (tail.endsWith("/>") && root.getNumChildElements() == 0 && root.getAllSubText().isEmpty())
        return true;
    const auto lastClose = tail.lastIndexOf("</");
    return lastClose >= 0 &&
           tail.substring(lastClose + 2).dropLastCharacters(1).trim() == root.getTagName() &&
           tail.endsWithChar('>');
}

constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"
constexpr int stateHeaderSize = 8;
} // namespace

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    juce::XmlDocument document(text);
    auto root = document.getDocumentElement();
    if (root == nullptr || document.getLastParseError().isNotEmpty() || !endsByClosingRoot(text, *root))
        return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> parse(const juce::File& file)
{
    return parse(file.loadFileAsString());
}

std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateHeaderSize ||
        juce::ByteOrder::littleEndianInt(data) != stateMagic)
        return nullptr;

    const auto storedLength = (int)juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    if (storedLength <= 0)
        return nullptr;

    const auto* text = static_cast<const char*>(data) + stateHeaderSize;
    return parse(juce::String::fromUTF8(text, juce::jmin(sizeInBytes - stateHeaderSize, storedLength)));
}
} // namespace WellFormedXml
