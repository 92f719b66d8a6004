#include "FileReplacement.h"

namespace FileReplacement
{
namespace
{
const juce::RelativeTime abandonedAfter = juce::RelativeTime::minutes(10);

// ".<target name>.<random hex>.partial": hidden, and never of the target's own extension.
juce::File temporaryFileFor(const juce::File& target)
{
    const auto tag = juce::String::toHexString(juce::Random::getSystemRandom().nextInt());
    return target.getSiblingFile("." + target.getFileName() + "." + tag + temporaryExtension);
}

// A full disk can cut a write short without any error being reported, so the size of what
// landed is checked before the move.
Outcome replaceFileContents(const juce::File& target, const void* data, size_t numBytes)
{
    const juce::TemporaryFile temporary(target, temporaryFileFor(target));
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return Outcome::notCreated;
        const bool written = out.write(data, numBytes);
        out.flush();
        if (!written || out.getStatus().failed())
            return Outcome::cutShort;
    }
    if (temporary.getFile().getSize() != static_cast<juce::int64>(numBytes))
        return Outcome::cutShort;
    return temporary.overwriteTargetFileWithTemporary() ? Outcome::written : Outcome::notReplaced;
}
} // namespace

Outcome writeXml(const juce::XmlElement& document, const juce::File& target)
{
    juce::MemoryOutputStream text;
    document.writeTo(text);
    return replaceFileContents(target, text.getData(), text.getDataSize());
}

void removeAbandoned(const juce::File& folder, const juce::String& wildcard, int types)
{
    if (folder == juce::File() || !folder.isDirectory())
        return;
    const auto cutOff = juce::Time::getCurrentTime() - abandonedAfter;
    for (const auto& entry : folder.findChildFiles(types, false, wildcard))
        if (entry.getLastModificationTime() < cutOff)
            entry.deleteRecursively();
}

void removeLeftovers(const juce::File& folder)
{
    removeAbandoned(folder, ".*" + temporaryExtension, juce::File::findFiles);
}
} // namespace FileReplacement
