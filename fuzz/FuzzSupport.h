#pragma once

#include "processor/PluginProcessor.h"
#include "support/TempAppData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What every fuzz target shares: JUCE started once, a temporary application-data folder (no
// target ever touches the real user's files), and the checks that turn a wrong result into a
// crash libFuzzer keeps.
namespace FuzzSupport
{
// Starts JUCE and points the application-data folder at a temporary one, once per process.
const TempAppData& environment();

// Prints what was expected and aborts, so libFuzzer saves the input that got here.
void require(bool condition, const char* expectation);

// Makes the file hold exactly these bytes, none included (JUCE's replaceWithData deletes the
// file instead of leaving it empty).
bool writeFile(const juce::File& file, const std::uint8_t* data, std::size_t size);

// Whether the file holds exactly these bytes.
bool fileHolds(const juce::File& file, const std::uint8_t* data, std::size_t size);

// A fuzzed name: the bytes as UTF-8 when they are valid UTF-8, otherwise one character each.
juce::String textFromBytes(const std::uint8_t* data, std::size_t size);

// Every parameter finite and inside its range, whatever was restored or loaded.
void requireParametersInRange(const SorviaAudioProcessor& processor);

// A few blocks of a test signal come out finite.
void requireFiniteOutput(SorviaAudioProcessor& processor);

// The settings a user would notice: parameter values and the current preset.
struct Settings
{
    std::vector<float> values;
    juce::String presetName;
    bool presetIsUser = false;
    bool presetModified = false;

    bool operator==(const Settings& other) const;
    bool isCloseTo(const Settings& other) const; // values within float rounding
};
Settings settingsOf(const SorviaAudioProcessor& processor);

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
} // namespace FuzzSupport
