/*
 * Checks that a UTF-8 byte buffer keeps to the XML subset, and only then hands it to JUCE's
 * parser. isInSubset makes two passes over the text after any byte order mark. First,
 * holdsOnlyXmlCharacters decodes every UTF-8 sequence and rejects forbidden characters. Then
 * SubsetScanner walks the grammar with one pointer that only moves forward and never passes end.
 * Every parse overload, and parseStateBlock, funnels into the byte-pointer parse. That parse
 * repeats the check and still returns nullptr when JUCE reports a parse error.
 */
#include "WellFormedXml.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

namespace WellFormedXml
{
namespace
{
constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"
// A block starts with two four-byte little-endian words, the magic and the text's length, followed
// by the text itself.
constexpr int stateHeaderSize = 8;
constexpr std::string_view byteOrderMark{"\xEF\xBB\xBF"};

constexpr juce::uint32 lastCodePoint = 0x10FFFF;
constexpr int maxHexDigits = 8;      // JUCE's parser refuses a ninth
constexpr int maxDecimalDigits = 12; // and a thirteenth

bool isSurrogate(juce::uint32 c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The characters XML allows in a document.
bool isXmlCharacter(juce::uint32 c)
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= lastCodePoint);
}

// The length of the UTF-8 sequence at p, storing its code point; 0 for a broken, overlong or
// cut-off sequence, a surrogate, or a code point beyond Unicode.
int decodeUtf8(const unsigned char* p, const unsigned char* end, juce::uint32& codePoint)
{
    // The caller guarantees p < end, so reading the lead byte is always in bounds.
    const auto lead = *p;
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }

    // Continuation bytes (0x80 to 0xBF) and leads from 0xF8 up match no branch, so they fall to
    // the final else and return 0.
    int length = 0;
    juce::uint32 smallest = 0;
    if ((lead & 0xE0) == 0xC0)
        std::tie(length, codePoint, smallest) = std::make_tuple(2, lead & 0x1Fu, 0x80u);
    else if ((lead & 0xF0) == 0xE0)
        std::tie(length, codePoint, smallest) = std::make_tuple(3, lead & 0x0Fu, 0x800u);
    else if ((lead & 0xF8) == 0xF0)
        std::tie(length, codePoint, smallest) = std::make_tuple(4, lead & 0x07u, 0x10000u);
    else
        return 0;

    // Checked before any continuation byte is read, so a sequence cut off by end is refused rather
    // than read past.
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3Fu);
    }
    // For example, C3 A9 decodes as (3 << 6) | 0x29 = 0xE9, which is at least 0x80, so its length
    // is 2. The overlong C0 80 decodes to 0, which is below smallest, so it returns 0.
    return codePoint < smallest || codePoint > lastCodePoint || isSurrogate(codePoint) ? 0 : length;
}

bool holdsOnlyXmlCharacters(const unsigned char* p, const unsigned char* end)
{
    while (p < end)
    {
        juce::uint32 c = 0;
        // A zero length returns at once, so the loop never stalls on a bad byte.
        const int length = decodeUtf8(p, end, c);
        if (length == 0 || !isXmlCharacter(c))
            return false;
        p += length;
    }
    return true;
}

// Walks the document by the grammar of the subset, never looking past its end. The text's
// characters are already known to be valid, so bytes beyond ASCII need no decoding here: they
// can only stand in attribute values and comments.
class SubsetScanner
{
public:
    SubsetScanner(const unsigned char* begin, const unsigned char* endOfText) : p(begin), end(endOfText) {}

    bool scanDocument()
    {
        skipSpace();
        if (lookingAt("<?xml") && !scanDeclaration())
            return false;
        // The root is depth 1, so maxNestingDepth counts the root as one level. The final p == end
        // check means anything left after the trailing comments and white space fails.
        return skipMisc() && scanElement(1) && skipMisc() && p == end;
    }

private:
    const unsigned char* p;
    const unsigned char* const end;

    static bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool isNameStart(unsigned char c) { return isLetter(c) || c == '_' || c == ':'; }
    static bool isNameCharacter(unsigned char c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    bool lookingAt(std::string_view literal) const
    {
        // The remaining length is compared first, so std::equal never reads beyond end.
        return (std::size_t)(end - p) >= literal.size() && std::equal(literal.begin(), literal.end(), p);
    }

    bool skip(std::string_view literal)
    {
        if (!lookingAt(literal))
            return false;
        p += literal.size();
        return true;
    }

    // Whether any white space was skipped.
    bool skipSpace()
    {
        const auto* start = p;
        while (p < end && isSpace(*p))
            ++p;
        return p != start;
    }

    // "<?xml", white space, then anything but markup up to the first "?>".
    bool scanDeclaration()
    {
        // This is only called after lookingAt("<?xml") has succeeded. The white space that must
        // follow it refuses names such as "<?xmlfoo".
        p += std::string_view("<?xml").size();
        if (!skipSpace())
            return false;
        for (; p < end; ++p)
        {
            if (*p == '<' || *p == '>')
                return false;
            // A '?' that is not followed by '>' ends the declaration as a failure.
            if (*p == '?')
                return skip("?>");
        }
        return false;
    }

    // White space and comments: what may stand around and between elements.
    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (!skip("<!--"))
                return true;
            // Like JUCE's parser, the comment ends at the first "-->" after its opening.
            while (p < end && !lookingAt("-->"))
                ++p;
            // A comment that is never closed reaches end and fails here.
            if (!skip("-->"))
                return false;
        }
    }

    bool scanName(std::string_view& name)
    {
        const auto* start = p;
        if (p == end || !isNameStart(*p))
            return false;
        while (p < end && isNameCharacter(*p))
            ++p;
        // The view points into the caller's buffer, so it is only valid while that buffer lives.
        name = {reinterpret_cast<const char*>(start), (std::size_t)(p - start)};
        return true;
    }

    bool scanElement(int depth)
    {
        std::string_view tag;
        // Depth is tested before anything is read. This bounds the recursion, one stack frame per
        // level, to maxNestingDepth frames.
        if (depth > maxNestingDepth || !skip("<") || !scanName(tag) || !scanAttributes())
            return false;
        if (skip("/>"))
            return true;
        return skip(">") && scanContent(depth) && scanEndTag(tag);
    }

    bool scanAttributes()
    {
        std::vector<std::string_view> names;
        for (;;)
        {
            const bool separated = skipSpace();
            if (p == end)
                return false;
            // The break leaves p on '/' or '>'. scanElement then requires "/>" or ">", so a '/'
            // followed by anything else fails there.
            if (*p == '/' || *p == '>')
                break;

            std::string_view name;
            // An attribute must follow white space, so in <a b="1"c="2"> the second attribute
            // fails.
            if (!separated || !scanName(name))
                return false;
            skipSpace();
            if (!skip("="))
                return false;
            skipSpace();
            if (!scanQuotedValue())
                return false;
            names.push_back(name);
        }
        // Sorted, so that even an element with thousands of attributes is checked quickly.
        std::sort(names.begin(), names.end());
        // After sorting, duplicates sit side by side. For example, b, a, b becomes a, b, b, and
        // adjacent_find finds the repeat.
        return std::adjacent_find(names.begin(), names.end()) == names.end();
    }

    bool scanQuotedValue()
    {
        if (p == end || (*p != '"' && *p != '\''))
            return false;
        // Either quote character opens a value, and only that same character closes it, so the
        // other kind may appear inside.
        const auto quote = *p++;
        while (p < end && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p != '&')
                ++p;
            else if (!scanReference())
                return false;
        }
        if (p == end)
            return false;
        ++p;
        return true;
    }

    bool scanReference()
    {
        // The caller has stopped on '&', so this steps past it.
        ++p; // the '&'
        for (const auto* named : {"lt;", "gt;", "amp;", "quot;", "apos;"})
            if (skip(named))
                return true;
        if (!skip("#"))
            return false;

        const bool hex = skip("x");
        const int base = hex ? 16 : 10;
        const int maxDigits = hex ? maxHexDigits : maxDecimalDigits;
        juce::uint64 code = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p, ++digits)
        {
            // In decimal, any non-digit gives a value below 0 or at least 10, so it is refused by
            // the check below.
            const int value = hex ? juce::CharacterFunctions::getHexDigitValue(*p) : (int)*p - '0';
            // The digit cap is tested before the digit is added, so code stays far below the
            // uint64 limit. Twelve decimal digits are at most 999999999999.
            if (value < 0 || value >= base || digits == maxDigits)
                return false;
            code = code * (juce::uint64)base + (juce::uint64)value;
        }
        // For example, "&#x41;" gives code 0x41, which is nonzero, within Unicode and not a
        // surrogate, so the reference passes once its ';' is skipped. "&#0;", "&#;" and a
        // reference that runs to end without ';' all fail.
        return digits > 0 && code != 0 && code <= lastCodePoint && !isSurrogate((juce::uint32)code) &&
               skip(";");
    }

    // Only white space, comments and child elements, up to the start of the end tag.
    bool scanContent(int depth)
    {
        for (;;)
        {
            if (!skipMisc())
                return false;
            // Character data fails on the next step, because scanElement needs a '<' followed by a
            // name.
            if (lookingAt("</"))
                return true;
            if (!scanElement(depth + 1))
                return false;
        }
    }

    bool scanEndTag(std::string_view tag)
    {
        std::string_view name;
        // Names are compared byte for byte, so the end tag must spell its start tag exactly.
        if (!skip("</") || !scanName(name) || name != tag)
            return false;
        skipSpace();
        return skip(">");
    }
};

} // namespace

std::string_view withoutByteOrderMark(const void* utf8, std::size_t numBytes)
{
    std::string_view text(static_cast<const char*>(utf8), numBytes);
    // substr clamps its length to the text's, so a text shorter than the mark simply does not
    // match.
    if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
        text.remove_prefix(byteOrderMark.size());
    return text;
}

bool isInSubset(const void* utf8, std::size_t numBytes)
{
    // Null, empty and oversized input are refused before the pointer is read.
    if (utf8 == nullptr || numBytes == 0 || numBytes > maxDocumentBytes)
        return false;
    const auto text = withoutByteOrderMark(utf8, numBytes);
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    return holdsOnlyXmlCharacters(begin, end) && SubsetScanner(begin, end).scanDocument();
}

std::unique_ptr<juce::XmlElement> parse(const void* utf8, std::size_t numBytes)
{
    if (!isInSubset(utf8, numBytes))
        return nullptr;
    const auto text = withoutByteOrderMark(utf8, numBytes);
    // numBytes is at most maxDocumentBytes, so the cast to int cannot overflow.
    juce::XmlDocument document(juce::String::fromUTF8(text.data(), (int)text.size()));
    auto root = document.getDocumentElement();
    // The root returned alongside an error is discarded, together with the partial tree it holds.
    if (document.getLastParseError().isNotEmpty())
        return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    return parse(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parse(const juce::File& file)
{
    // Read as bytes, so that nothing is decoded with a guessed encoding before the check, and
    // never more than one byte beyond the limit, whatever the file's size.
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return nullptr;
    juce::MemoryBlock bytes;
    // A larger file yields limit + 1 bytes, which isInSubset then refuses by its size check.
    in.readIntoMemoryBlock(bytes, (juce::int64)maxDocumentBytes + 1);
    return parse(bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes)
{
    // Requiring more than the header means a block holding only a header fails.
    if (data == nullptr || sizeInBytes <= stateHeaderSize ||
        juce::ByteOrder::littleEndianInt(data) != stateMagic)
        return nullptr;

    // Stored lengths above the int range turn negative here and are refused below.
    const auto storedLength = (int)juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4));
    if (storedLength <= 0)
        return nullptr;

    const auto* text = static_cast<const char*>(data) + stateHeaderSize;
    // Taking the smaller of the two lengths means a stored length larger than the block can never
    // read past it.
    return parse(text, (std::size_t)juce::jmin(sizeInBytes - stateHeaderSize, storedLength));
}
} // namespace WellFormedXml
