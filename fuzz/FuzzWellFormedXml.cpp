// The check in front of JUCE's parser: whatever it lets through parses cleanly (any overrun or
// runaway recursion shows as a sanitizer report), and the tree written back reads back the same.
#include "FuzzSupport.h"

#include "WellFormedXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace FuzzSupport;
    if (!WellFormedXml::isInSubset(data, size))
        return 0;

    // Straight to the parser, without the checks that would hide its complaints; a byte order
    // mark is dropped first, as every reader does.
    const auto text = WellFormedXml::withoutByteOrderMark(data, size);
    juce::XmlDocument document(juce::String::fromUTF8(text.data(), (int)text.size()));
    const auto root = document.getDocumentElement();
    require(root != nullptr && document.getLastParseError().isEmpty(), "an accepted document parses cleanly");

    for (const auto& written :
         {root->toString(), root->toString(juce::XmlElement::TextFormat().singleLine())})
    {
        const auto again = WellFormedXml::parse(written);
        require(again != nullptr, "what JUCE writes back is accepted");
        require(again->isEquivalentTo(root.get(), false), "what JUCE writes back reads as the same tree");
    }
    return 0;
}
