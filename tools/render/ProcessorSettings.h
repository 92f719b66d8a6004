#pragma once

#include "RenderOptions.h"
#include "processor/PluginProcessor.h"

// Puts the processor into the state the command line asks for, through the same calls the
// editor's preset menu and knobs make.
namespace ProcessorSettings
{
// --preset (a factory name, then a saved user preset) or --preset-file; nothing if neither.
juce::Result applyPreset(SorviaAudioProcessor& processor, const RenderOptions& options);

// Every value is checked against its parameter's range before any is set.
juce::Result applyOverrides(SorviaAudioProcessor& processor, const std::vector<ParameterOverride>& overrides);

juce::String describePresets(const SorviaAudioProcessor& processor);

// Up to a few candidates that look like the query (letter case ignored), closest first.
juce::StringArray closestNames(const juce::String& query, const juce::StringArray& candidates);
} // namespace ProcessorSettings
