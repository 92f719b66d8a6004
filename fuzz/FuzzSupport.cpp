/*
 * Gives every fuzz target the same process setup and a set of checks that abort on failure. The
 * first call to environment() creates the temporary application-data folder and starts JUCE, and
 * later calls return that same folder. The other helpers write and compare raw files, turn fuzzed
 * bytes into names, check parameters and rendered output, and capture Settings. A target can
 * capture Settings before and after an operation and compare the two.
 */
#include "FuzzSupport.h"

#include "processor/ParameterIDs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FuzzSupport
{
namespace
{
constexpr int blocksToRender = 5; // a whole fade-out and fade-in (20 ms at 48 kHz), then a steady block
constexpr float relativeTolerance = 1.0e-5f; // a value's float rounding through text and back
} // namespace

// Function-local statics are built once per process, on the first call and in statement order: the
// temporary folder first, then JUCE.
const TempAppData& environment()
{
    static TempAppData appData; // removed again when the fuzzer exits
    // Never shut down: JUCE's own statics, made after this one, are destroyed before it would be.
    [[maybe_unused]] static auto* runningJuce = new juce::ScopedJuceInitialiser_GUI;
    return appData;
}

void require(bool condition, const char* expectation)
{
    if (condition)
        return;
    // The expectation goes to stderr before the abort, so it appears in the fuzzer's log beside
    // the crash and the saved input.
    std::fprintf(stderr, "Fuzz check failed: %s\n", expectation);
    std::abort();
}

bool writeFile(const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    // FileOutputStream appends to a file that already exists, so the old file is deleted first;
    // otherwise a short input would leave the tail of an earlier, longer one. deleteFile also
    // returns true when there was no file.
    if (!file.deleteFile())
        return false;
    juce::FileOutputStream out(file);
    // With size 0 nothing is written, and opening the stream alone leaves an empty file.
    return out.openedOk() && (size == 0 || out.write(data, size));
}

bool fileHolds(const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    juce::MemoryBlock contents;
    // Compared by hand: MemoryBlock::matches hands memcmp a null pointer when the block is empty.
    return file.loadFileAsData(contents) && contents.getSize() == size &&
           (size == 0 || std::memcmp(contents.getData(), data, size) == 0);
}

juce::String textFromBytes(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    // Valid UTF-8 keeps its characters. Any other sequence maps each byte to the code point of the
    // same value, so byte 0xFF becomes U+00FF. Every byte sequence therefore yields some name, and
    // none is rejected.
    if (juce::CharPointer_UTF8::isValidString(text, (int)size))
        return juce::String::fromUTF8(text, (int)size);

    juce::String latin1;
    for (std::size_t i = 0; i < size; ++i)
        latin1 += (juce::juce_wchar)data[i];
    return latin1;
}

void requireParametersInRange(const SorviaAudioProcessor& processor)
{
    // The range test uses the raw, unnormalised value against the range's start and end, as a
    // host-visible parameter would hold it after any restore or load.
    for (auto* id : ParameterIDs::all)
    {
        const auto* parameter = processor.parameters.getParameter(id);
        require(parameter != nullptr, "every parameter exists");
        const auto range = parameter->getNormalisableRange();
        const float value = processor.parameters.getRawParameterValue(id)->load();
        require(std::isfinite(value), "parameter values stay finite");
        require(value >= range.start && value <= range.end, "parameter values stay in range");
    }
}

void requireFiniteOutput(SorviaAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocksToRender; ++block)
    {
        // A sine is written per channel with factors 2 and 3, so channel 0 is sin(0.02 n) and
        // channel 1 is sin(0.03 n). Because n counts across blocks, the signal runs on without a
        // jump from one block to the next.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(c, i, std::sin(0.01f * (float)(block * blockSize + i) * (float)(c + 2)));
        processor.processBlock(buffer, midi);
        // Every sample of every block is checked, not only the last block, so a NaN that shows up
        // only during a fade is still caught.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                require(std::isfinite(buffer.getSample(c, i)), "the output stays finite");
    }
}

bool Settings::operator==(const Settings& other) const
{
    return values == other.values && presetName == other.presetName && presetIsUser == other.presetIsUser &&
           presetModified == other.presetModified;
}

bool Settings::isCloseTo(const Settings& other) const
{
    // Value lists of different lengths are never close. Each value may differ by 1e-5 times its
    // own size, but by no less than 1e-5: for 0.5 the limit is 1e-5, and for 2000 it is 0.02.
    if (values.size() != other.values.size())
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        if (std::abs(values[i] - other.values[i]) > relativeTolerance * std::max(1.0f, std::abs(values[i])))
            return false;
    return presetName == other.presetName && presetIsUser == other.presetIsUser &&
           presetModified == other.presetModified;
}

Settings settingsOf(const SorviaAudioProcessor& processor)
{
    Settings settings;
    // Values follow the order of ParameterIDs::all, so two Settings compare value by value for the
    // same parameter.
    for (auto* id : ParameterIDs::all)
        settings.values.push_back(processor.parameters.getRawParameterValue(id)->load());
    settings.presetName = processor.getCurrentPresetName();
    settings.presetIsUser = processor.isCurrentPresetUser();
    settings.presetModified = processor.isCurrentPresetModified();
    return settings;
}
} // namespace FuzzSupport
