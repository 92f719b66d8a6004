#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string_view>

// Every document Sorvia reads (a saved state, a preset file, the preferences file) may come from
// someone else, and JUCE's parser trusts its input: it reads past the end of some cut-off text,
// loops on some markup and recurses once per nesting level. So a document reaches the parser only
// once it is known to keep to the small subset of XML our own files use:
//
// - UTF-8 (an optional byte order mark), no NUL and no other character XML forbids, at most
//   maxDocumentBytes long;
// - an optional XML declaration, then exactly one root element; comments and white space around
//   and between elements; nothing else outside the root;
// - elements nest at most maxNestingDepth deep, each end tag names its start tag, names are ASCII;
// - attributes are separated by white space, quoted, never repeated within an element, and each
//   '&' in their values starts a complete reference: one of the five named ones or a numeric one
//   naming a character other than NUL;
// - no character data inside elements other than white space (our files hold only elements and
//   attributes), no document type declaration, CDATA section or processing instruction.
namespace WellFormedXml
{
constexpr std::size_t maxDocumentBytes = 1 << 20; // our largest document is a few kilobytes
constexpr int maxNestingDepth = 32;               // ours are two elements deep

// Whether these bytes are a complete document in the subset above.
bool isInSubset(const void* utf8, std::size_t numBytes);

// The text after a UTF-8 byte order mark, if there is one; every reader drops it before parsing.
std::string_view withoutByteOrderMark(const void* utf8, std::size_t numBytes);

// The document's root element when the document keeps to the subset, otherwise nullptr.
std::unique_ptr<juce::XmlElement> parse(const void* utf8, std::size_t numBytes);
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

// The XML inside a block framed by AudioProcessor::copyXmlToBinary, or nullptr.
std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes);
} // namespace WellFormedXml
