/*
 * Puts command-line presets and values into the processor and builds the preset listing and the
 * suggestions for mistyped names. A name is tried against factory presets first, then user
 * presets; an unknown one fails with up to three close names from closestNames, which accepts a
 * substring in either direction or a small edit distance. A preset file is parsed as XML and
 * handed over as saved state. Values are all range-checked in one pass and only then set, so one
 * bad value means none of them is applied.
 */
#include "ProcessorSettings.h"

#include "WellFormedXml.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int maxSuggestions = 3;
constexpr int minTypoAllowance = 2;
constexpr int typoAllowanceDivisor = 3; // about one slip per three letters still counts as close
const juce::String parametersTag{"PARAMETERS"};

// Levenshtein distance with two rolling rows: "chorus" against "chrous" is 2, two substitutions
// where the letters are swapped.
int editDistance(const juce::String& a, const juce::String& b)
{
    const int n = a.length(), m = b.length();
    std::vector<int> previous((size_t)m + 1), current((size_t)m + 1);
    for (int j = 0; j <= m; ++j)
        previous[(size_t)j] = j;
    for (int i = 1; i <= n; ++i)
    {
        current[0] = i;
        for (int j = 1; j <= m; ++j)
        {
            const int substitution = previous[(size_t)j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[(size_t)j] =
                std::min({previous[(size_t)j] + 1, current[(size_t)j - 1] + 1, substitution});
        }
        // After the swap previous holds row i, so once the loop ends it holds the last row; with
        // an empty a it is the first row and the result is m.
        std::swap(previous, current);
    }
    return previous[(size_t)m];
}

juce::String quoted(const juce::String& text)
{
    return "\"" + text + "\"";
}

// {"A", "B", "C"} becomes "A", "B" or "C", each quoted; one name is just quoted.
juce::String joinAsAlternatives(const juce::StringArray& names)
{
    juce::String text;
    for (int i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            text << (i == names.size() - 1 ? " or " : ", ");
        text << quoted(names[i]);
    }
    return text;
}

juce::Result unknownPreset(const juce::String& name, const juce::StringArray& known)
{
    const auto suggestions = ProcessorSettings::closestNames(name, known);
    auto message = "unknown preset " + quoted(name);
    // With nothing close enough the message points to the listing instead.
    message << (suggestions.isEmpty() ? juce::String("; see --list-presets")
                                      : "; did you mean " + joinAsAlternatives(suggestions) + "?");
    return juce::Result::fail(message);
}

juce::Result applyNamedPreset(SorviaAudioProcessor& processor, const juce::String& name)
{
    // Factory names are checked first, so a user preset with a factory preset's name cannot be
    // reached by name.
    if (processor.getFactoryPresetNames().contains(name))
    {
        processor.loadFactoryPreset(name);
        return juce::Result::ok();
    }

    const auto userNames = processor.presetStore.getUserPresetNames();
    // A listed user preset that fails to load is reported with the file it came from.
    if (userNames.contains(name))
        return processor.loadUserPreset(name)
                   ? juce::Result::ok()
                   : juce::Result::fail("cannot load user preset " + quoted(name) + " from " +
                                        processor.presetStore.findListedFile(name).getFullPathName());

    auto known = processor.getFactoryPresetNames();
    known.addArray(userNames);
    return unknownPreset(name, known);
}

// A preset file holds the parameter tree; handing it over as a saved state applies it the way
// a host's state restore does, with one engine request.
juce::Result applyPresetFile(SorviaAudioProcessor& processor, const juce::File& file)
{
    if (!file.existsAsFile())
        return juce::Result::fail("cannot read preset file " + file.getFullPathName() + ": no such file");

    const auto xml = WellFormedXml::parse(file);
    // A missing file was already reported, so a null result here means the content could not be
    // parsed; the root must be the PARAMETERS element.
    if (xml == nullptr || !xml->hasTagName(parametersTag))
        return juce::Result::fail(file.getFullPathName() + " is not a Sorvia preset file");

    juce::MemoryBlock state;
    // Converts the XML into the binary state form that setStateInformation reads.
    juce::AudioProcessor::copyXmlToBinary(*xml, state);
    processor.setStateInformation(state.getData(), (int)state.getSize());
    return juce::Result::ok();
}

juce::String formatRange(const juce::NormalisableRange<float>& range, const juce::String& unit)
{
    // A 0.05 to 8 range with unit "Hz" reads "0.05 to 8 Hz"; an empty unit adds nothing.
    return juce::String(range.start) + " to " + juce::String(range.end) + (unit.isEmpty() ? "" : " " + unit);
}
} // namespace

namespace ProcessorSettings
{
juce::Result applyPreset(SorviaAudioProcessor& processor, const RenderOptions& options)
{
    // A name wins over a file; the parser already refuses both together.
    if (options.presetName.isNotEmpty())
        return applyNamedPreset(processor, options.presetName);
    if (options.presetFile != juce::File())
        return applyPresetFile(processor, options.presetFile);
    return juce::Result::ok();
}

juce::Result applyOverrides(SorviaAudioProcessor& processor, const std::vector<ParameterOverride>& overrides)
{
    for (const auto& entry : overrides)
    {
        auto* parameter = processor.parameters.getParameter(entry.parameterID);
        if (parameter == nullptr)
            return juce::Result::fail("the plug-in has no parameter " + quoted(entry.parameterID));
        const auto& range = parameter->getNormalisableRange();
        // Both ends are allowed; the message gives the option as typed and the parameter's own
        // name.
        if (entry.value < range.start || entry.value > range.end)
            return juce::Result::fail(entry.option + " " + juce::String(entry.value) + " is out of range: " +
                                      parameter->getName(64) + " takes " + formatRange(range, entry.unit));
    }
    // Reached only when every value passed, in command-line order, so a repeated parameter ends on
    // its last value.
    for (const auto& entry : overrides)
        processor.setParameterValue(entry.parameterID, entry.value);
    return juce::Result::ok();
}

juce::String describePresets(const SorviaAudioProcessor& processor)
{
    juce::String text = "Factory presets:\n";
    for (const auto& name : processor.getFactoryPresetNames())
        text << "  " << name << "\n";

    const auto folder = processor.presetStore.getPresetsFolder();
    const auto userNames = processor.presetStore.getUserPresetNames();
    text << "User presets";
    // The folder is shown only when the store names one.
    if (folder != juce::File())
        text << " (" << folder.getFullPathName() << ")";
    text << ":\n";
    for (const auto& name : userNames)
        text << "  " << name << "\n";
    if (userNames.isEmpty())
        text << "  (none)\n";
    return text;
}

juce::StringArray closestNames(const juce::String& query, const juce::StringArray& candidates)
{
    // Trimmed and lower-cased so case and stray spaces do not count as slips; an empty query gets
    // no suggestions.
    const auto wanted = query.trim().toLowerCase();
    if (wanted.isEmpty())
        return {};
    // "vintage" (7 letters) allows 7 / 3 = 2 edits, the minimum; a 12-letter query allows 4.
    const int allowance = std::max(minTypoAllowance, wanted.length() / typoAllowanceDivisor);

    std::vector<std::pair<int, juce::String>> close;
    for (const auto& candidate : candidates)
    {
        const auto lower = candidate.toLowerCase();
        // A substring match either way counts as distance 0, so "warm" is close to "Warm Wide".
        const int distance =
            lower.contains(wanted) || wanted.contains(lower) ? 0 : editDistance(wanted, lower);
        if (distance <= allowance)
            close.emplace_back(distance, candidate);
    }
    // The stable sort keeps candidates at equal distance in their given order, factory names
    // before user names.
    std::stable_sort(close.begin(), close.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    juce::StringArray names;
    // A name listed both as factory and as user preset appears once; at most maxSuggestions names
    // are returned.
    for (size_t i = 0; i < close.size() && names.size() < maxSuggestions; ++i)
        names.addIfNotAlreadyThere(close[i].second);
    return names;
}
} // namespace ProcessorSettings
