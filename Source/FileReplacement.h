#pragma once

#include <juce_core/juce_core.h>

// Our files (presets, preferences) are replaced whole or not at all.
namespace FileReplacement
{
enum class Outcome
{
    written,
    notCreated, // the temporary file could not be made (folder missing or read-only)
    cutShort,   // not all of it landed: the disk is full
    notReplaced // the finished file could not be moved over the target
};

// Writes the document to a temporary file beside the target and moves it over the target only
// once all of it has landed: a failed or short write leaves any earlier file intact.
Outcome writeXml(const juce::XmlElement& document, const juce::File& target);

// The temporary files a write leaves behind when the process dies during it are hidden and end in
// this extension, so that no listing of the target's kind ever shows one.
inline const juce::String temporaryExtension{".partial"};

// Removes from folder the entries matching wildcard (files or folders, as types says) that nothing
// has touched for some minutes: what a process that died while writing left, never what another
// instance may be writing now.
void removeAbandoned(const juce::File& folder, const juce::String& wildcard, int types);

// The temporary files of this namespace's writes that were cut short.
void removeLeftovers(const juce::File& folder);
} // namespace FileReplacement
