#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// One parameter value given on the command line, checked against the plug-in's range later.
struct ParameterOverride
{
    juce::String option; // as typed, e.g. "--depth", for messages
    juce::String parameterID;
    float value;
    juce::String unit; // shown with the range when the value is refused
};

enum class SampleFormat
{
    int16,
    int24,
    float32
};

struct RenderOptions
{
    enum class Command
    {
        render,
        listPresets,
        demo,
        help
    };

    static constexpr int defaultBlockSize = 512;

    Command command = Command::render;
    juce::File input, output, demoFolder;
    juce::String presetName;
    juce::File presetFile;
    std::vector<ParameterOverride> overrides;
    int blockSize = defaultBlockSize;
    std::optional<double> tailSeconds; // none: the plug-in's own tail length
    SampleFormat format = SampleFormat::int24;
    bool force = false;
};

struct ParsedOptions
{
    RenderOptions options;
    juce::String error; // empty when the command line made sense

    bool ok() const { return error.isEmpty(); }
};

// Relative paths are taken from the working directory.
ParsedOptions parseRenderOptions(const juce::StringArray& arguments);

juce::String renderUsage();
