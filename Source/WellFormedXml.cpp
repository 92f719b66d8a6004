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

// XML allows an attribute only once per element; JUCE's parser keeps every copy, and which one
// counts would then change between reading a document and writing it back.
bool repeatsAnAttribute(const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!names.addIfNotAlreadyThere(element.getAttributeName(i)))
            return true;
    for (const auto* child : element.getChildIterator())
        if (repeatsAnAttribute(*child))
            return true;
    return false;
}

constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"
constexpr int stateHeaderSize = 8;
} // namespace

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    if (!isSafeToParse(text))
        return nullptr;
    juce::XmlDocument document(text);
    auto root = document.getDocumentElement();
    if (root == nullptr || document.getLastParseError().isNotEmpty() || !endsByClosingRoot(text, *root) ||
        repeatsAnAttribute(*root))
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
    const int length = juce::jmin(sizeInBytes - stateHeaderSize, storedLength);
    // JUCE's parser reads past the end of a string cut inside a UTF-8 sequence; we only write valid UTF-8.
    if (!juce::CharPointer_UTF8::isValidString(text, length))
        return nullptr;
    return parse(juce::String::fromUTF8(text, length));
}

bool isSafeToParse(const juce::String& text)
{
    auto rest = text.trimStart();
    if (rest.startsWith("<?xml"))
        rest = rest.fromFirstOccurrenceOf("?>", false, false);
    if (rest.contains("<?"))
        return false;
    for (int i = rest.indexOf("<!"); i >= 0; i = rest.indexOf(i + 1, "<!"))
        if (rest.substring(i, i + 4) != "<!--")
            return false; // a document type declaration or a CDATA section
    return true;
}
} // namespace WellFormedXml
