#include "FileReplacement.h"

namespace FileReplacement
{
namespace
{
// A full disk can cut a write short without any error being reported, so the size of what
// landed is checked before the move.
bool replaceFileContents(const juce::File& target, const void* data, size_t numBytes)
{
    const juce::TemporaryFile temporary(target);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !out.write(data, numBytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.getFile().getSize() == static_cast<juce::int64>(numBytes) &&
           temporary.overwriteTargetFileWithTemporary();
}
} // namespace

bool writeXml(const juce::XmlElement& document, const juce::File& target)
{
    juce::MemoryOutputStream text;
    document.writeTo(text);
    return replaceFileContents(target, text.getData(), text.getDataSize());
}
} // namespace FileReplacement
