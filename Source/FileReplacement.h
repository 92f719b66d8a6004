#pragma once

#include <juce_core/juce_core.h>

// Our files (presets, preferences) are replaced whole or not at all.
namespace FileReplacement
{
// Writes the document to a temporary file beside the target and moves it over the target only
// once all of it has landed: a failed or short write leaves any earlier file intact.
bool writeXml(const juce::XmlElement& document, const juce::File& target);
} // namespace FileReplacement
