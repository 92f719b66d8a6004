/*
 * Builds the host-facing parameters in ParameterIDs order: a power switch, a two-choice mode
 * defaulting to Modern, a skewed rate, and five percent controls.
 */
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

namespace
{
// Carried by every parameter ID below, so all parameters share one version.
constexpr int versionHint = 1;

std::unique_ptr<juce::AudioParameterFloat> makePercent(const char* id, const char* name, float defaultValue)
{
    // Each percent control is a linear 0..100 range in 0.01 steps, so 45 sits at 0.45 of the
    // travel.
    return std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id, versionHint}, name, juce::NormalisableRange<float>(0.0f, 100.0f, 0.01f, 1.0f),
        defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout SorviaAudioProcessor::createParameterLayout()
{
    namespace id = ParameterIDs;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id::power, versionHint}, "Power", true));
    // The choice index follows ParameterIDs: choice 0 is classicMode and 1 is modernMode, which is
    // also the default.
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{id::mode, versionHint}, "Mode",
                                                            juce::StringArray{"Classic", "Modern"},
                                                            ParameterIDs::modernMode));
    // The skew gives the slow rates most of the control's travel.
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id::rate, versionHint}, "Rate",
        juce::NormalisableRange<float>(0.05f, 8.0f, 0.001f, 0.35f), 0.85f));
    layout.add(makePercent(id::depth, "Depth", 45.0f));
    layout.add(makePercent(id::mix, "Mix", 35.0f));
    layout.add(makePercent(id::tone, "Tone", 60.0f));
    layout.add(makePercent(id::width, "Width", 70.0f));
    layout.add(makePercent(id::voice, "Voice", 30.0f));
    return layout;
}
