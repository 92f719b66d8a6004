/*
 * Parses the command line into RenderOptions in one pass. The parser walks the arguments, sends
 * each one beginning with "-" to readOption and keeps the rest as positionals, then checks the
 * positionals against the chosen command and refuses --preset together with --preset-file. The
 * first error is kept and stops the walk. Numbers are read strictly; block size, tail and bit
 * depth are range-checked here, while parameter values are only checked to be numbers and are left
 * for the processor's ranges. Most options replace an earlier one, but parameter values and modes
 * accumulate in order.
 */
#include "RenderOptions.h"

#include "processor/ParameterIDs.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
constexpr int largestBlockSize = 65536;
constexpr double longestTailSeconds = 60.0;

// Ties an option to the parameter it sets and to the unit shown when its value is refused.
struct ValueOption
{
    const char* option;
    const char* parameterID;
    const char* unit;
};

// Options that set a parameter directly; their ranges are the parameters' own.
constexpr std::array<ValueOption, 6> parameterOptions{{{"--rate", ParameterIDs::rate, "Hz"},
                                                       {"--depth", ParameterIDs::depth, "%"},
                                                       {"--mix", ParameterIDs::mix, "%"},
                                                       {"--tone", ParameterIDs::tone, "%"},
                                                       {"--width", ParameterIDs::width, "%"},
                                                       {"--voice", ParameterIDs::voice, "%"}}};

// Linear search; the pointer returned is into the static table, or null when the option is not a
// parameter option.
const ValueOption* findParameterOption(const juce::String& option)
{
    for (const auto& entry : parameterOptions)
        if (option == entry.option)
            return &entry;
    return nullptr;
}

// The whole text must be a finite number: "12abc" or "" is refused, not read as 12 or 0.
std::optional<double> parseNumber(const juce::String& text)
{
    // Trimmed first, so " 12 " is accepted as 12.
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;
    const char* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // end == start means no digits; a non-null *end means trailing text, as in "12abc"; isfinite
    // refuses "inf", "nan" and overflows such as "1e400", which strtod accepts.
    if (end == start || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseWholeNumber(const juce::String& text)
{
    const auto number = parseNumber(text);
    // "3.0" gives 3, "2.5" is refused, and anything beyond int's range is refused before the cast.
    if (!number || *number != std::floor(*number) || std::abs(*number) > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int)*number;
}

juce::File fileFromArgument(const juce::String& path)
{
    // getChildFile leaves an absolute path as it is and resolves a relative one against the
    // working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

// Walks the arguments; each option that takes a value reads the next one (or "--opt=value").
class Parser
{
public:
    explicit Parser(const juce::StringArray& args) : arguments(args) {}

    ParsedOptions run()
    {
        juce::StringArray positional;
        // index is a member so valueFor can advance it past a consumed value; the loop stops at
        // the first error.
        for (index = 0; index < arguments.size() && result.ok(); ++index)
        {
            const auto& argument = arguments[index];
            // A lone "-" counts as a positional; an argument such as "-5" is read as an option
            // unless it was taken as a value.
            if (argument.startsWith("-") && argument.length() > 1)
                readOption(argument);
            else
                positional.add(argument);
        }
        if (result.ok())
            checkPositional(positional);
        if (result.ok() && result.options.presetName.isNotEmpty() &&
            result.options.presetFile != juce::File())
            fail("--preset and --preset-file cannot be used together");
        return result;
    }

private:
    void fail(const juce::String& message)
    {
        // Only the first error is kept, so later messages cannot hide its cause.
        if (result.ok())
            result.error = message;
    }

    std::optional<juce::String> valueFor(const juce::String& option)
    {
        // With "--opt=value" the value comes from the same argument; "--preset=" gives an empty
        // value, refused by readText.
        if (inlineValue)
            return *inlineValue;
        if (index + 1 >= arguments.size())
        {
            fail(option + " needs a value");
            return std::nullopt;
        }
        // Takes the next argument as it is, even one beginning with "-", so "--rate -1" reads -1;
        // advancing index makes the loop skip it.
        return arguments[++index];
    }

    void readOption(const juce::String& argument)
    {
        auto option = argument;
        // Cleared on each option so an earlier "=value" cannot carry over.
        inlineValue.reset();
        // Only long options are split, so "-h=x" stays whole and is an unknown option.
        if (argument.startsWith("--") && argument.containsChar('='))
        {
            option = argument.upToFirstOccurrenceOf("=", false, false);
            inlineValue = argument.fromFirstOccurrenceOf("=", false, false);
        }

        auto& options = result.options;
        if (option == "--help" || option == "-h")
            options.command = RenderOptions::Command::help;
        else if (option == "--list-presets")
            options.command = RenderOptions::Command::listPresets;
        else if (option == "--force")
            options.force = true;
        else if (option == "--demo")
            readDemo(option);
        else if (option == "--preset")
            readText(option, options.presetName);
        else if (option == "--preset-file")
            readPresetFile(option);
        else if (option == "--mode")
            readMode(option);
        else if (option == "--block")
            readBlock(option);
        else if (option == "--tail")
            readTail(option);
        else if (option == "--bits")
            readBits(option);
        else if (const auto* parameterOption = findParameterOption(option))
            readParameter(*parameterOption);
        else
            fail("unknown option " + option + " (see --help)");

        // Checked after the dispatch, so "--force=yes" sets force and then fails.
        const bool takesNoValue =
            option == "--help" || option == "-h" || option == "--list-presets" || option == "--force";
        if (takesNoValue && inlineValue)
            fail(option + " takes no value");
    }

    void readText(const juce::String& option, juce::String& destination)
    {
        if (const auto value = valueFor(option))
        {
            // An empty value, as in --preset "", is refused.
            if (value->isEmpty())
                fail(option + " needs a value");
            destination = *value;
        }
    }

    void readDemo(const juce::String& option)
    {
        juce::String folder;
        readText(option, folder);
        result.options.command = RenderOptions::Command::demo;
        result.options.demoFolder = fileFromArgument(folder);
    }

    void readPresetFile(const juce::String& option)
    {
        juce::String path;
        readText(option, path);
        if (path.isNotEmpty())
            result.options.presetFile = fileFromArgument(path);
    }

    void readMode(const juce::String& option)
    {
        const auto value = valueFor(option);
        if (!value)
            return;
        // Case is ignored, so "Classic" works; the override carries the mode's own constant and no
        // unit.
        if (value->equalsIgnoreCase("classic"))
            result.options.overrides.push_back(
                {option, ParameterIDs::mode, (float)ParameterIDs::classicMode, {}});
        else if (value->equalsIgnoreCase("modern"))
            result.options.overrides.push_back(
                {option, ParameterIDs::mode, (float)ParameterIDs::modernMode, {}});
        else
            fail(option + " takes classic or modern, not \"" + *value + "\"");
    }

    void readBlock(const juce::String& option)
    {
        const auto value = valueFor(option);
        if (!value)
            return;
        const auto size = parseWholeNumber(*value);
        // "512" is taken; "0", "512.5", "abc" and "70000" are refused.
        if (!size || *size < 1 || *size > largestBlockSize)
            fail(option + " takes a whole number of samples from 1 to " + juce::String(largestBlockSize) +
                 ", not \"" + *value + "\"");
        else
            result.options.blockSize = *size;
    }

    void readTail(const juce::String& option)
    {
        const auto value = valueFor(option);
        if (!value)
            return;
        const auto seconds = parseNumber(*value);
        // 0 means no tail at all; the upper limit is 60 seconds.
        if (!seconds || *seconds < 0.0 || *seconds > longestTailSeconds)
            fail(option + " takes seconds from 0 to " + juce::String(longestTailSeconds) + ", not \"" +
                 *value + "\"");
        else
            result.options.tailSeconds = *seconds;
    }

    void readBits(const juce::String& option)
    {
        const auto value = valueFor(option);
        if (!value)
            return;
        // Matched exactly, so "32F" is refused.
        if (*value == "16")
            result.options.format = SampleFormat::int16;
        else if (*value == "24")
            result.options.format = SampleFormat::int24;
        else if (*value == "32f")
            result.options.format = SampleFormat::float32;
        else
            fail(option + " takes 16, 24 or 32f, not \"" + *value + "\"");
    }

    void readParameter(const ValueOption& parameterOption)
    {
        const juce::String option(parameterOption.option);
        const auto value = valueFor(option);
        if (!value)
            return;
        // Only the form is checked here: "--depth 150" parses and is refused later against the
        // parameter's range.
        const auto number = parseNumber(*value);
        if (!number)
            fail(option + " takes a number, not \"" + *value + "\"");
        else
            result.options.overrides.push_back(
                {option, parameterOption.parameterID, (float)*number, parameterOption.unit});
    }

    void checkPositional(const juce::StringArray& positional)
    {
        auto& options = result.options;
        // Help, preset listing and demo take no positional arguments.
        if (options.command != RenderOptions::Command::render)
        {
            if (!positional.isEmpty())
                fail("unexpected argument \"" + positional[0] + "\"");
            return;
        }
        // Exactly two: "in.wav" alone asks for both files, while a third argument is named as
        // unexpected.
        if (positional.size() != 2)
        {
            fail(positional.size() < 2 ? "needs an input file and an output file (see --help)"
                                       : "unexpected argument \"" + positional[2] + "\"");
            return;
        }
        options.input = fileFromArgument(positional[0]);
        options.output = fileFromArgument(positional[1]);
    }

    // Holds a reference, so the parser must not outlive the array it was given.
    const juce::StringArray& arguments;
    int index = 0;
    std::optional<juce::String> inlineValue;
    // Carries both the options built so far and the first error.
    ParsedOptions result;
};
} // namespace

ParsedOptions parseRenderOptions(const juce::StringArray& arguments)
{
    // The temporary parser lives only for this call, while the caller's array is still alive.
    return Parser(arguments).run();
}

juce::String renderUsage()
{
    // The 0.05 to 8 and 0 to 100 ranges printed here are not checked by the parser; the
    // processor's parameters decide.
    return "Usage: sorvia-render IN OUT [options]\n"
           "       sorvia-render --list-presets\n"
           "       sorvia-render --demo FOLDER\n"
           "\n"
           "Runs the Sorvia chorus over IN (WAV, AIFF or FLAC; mono or stereo) and writes OUT as WAV.\n"
           "\n"
           "  --preset NAME        a factory preset (exact name) or a saved user preset\n"
           "  --preset-file FILE   a user preset file as the plug-in saves them\n"
           "  --rate HZ            LFO rate, 0.05 to 8\n"
           "  --depth PCT          --mix PCT  --tone PCT  --width PCT  --voice PCT   (0 to 100)\n"
           "  --mode classic|modern\n"
           "  --block N            samples per processing block (default 512)\n"
           "  --tail SECONDS       rendered after the input ends (default: the plug-in's 2 s)\n"
           "  --bits 16|24|32f     output sample format (default 24)\n"
           "  --force              replace OUT if it exists\n"
           "  --list-presets       print the factory and user presets\n"
           "  --demo FOLDER        render a plucked chord dry and through two presets, with a picture\n"
           "\n"
           "Values given explicitly override the preset; anything else keeps the plug-in's default.\n";
}
