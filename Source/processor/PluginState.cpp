/*
 * Saves and restores the host's state block: the parameter tree as XML, with the current preset's
 * name, user flag and modified flag added as properties. On restore it applies the parameters
 * before labelling the preset and asking the engine for one transition.
 */
#include "processor/PluginProcessor.h"

#include "WellFormedXml.h"

namespace
{
const juce::Identifier presetNameProperty{"uiCurrentPresetName"};
const juce::Identifier presetIsUserProperty{"uiCurrentPresetIsUser"};
const juce::Identifier presetModifiedProperty{"uiCurrentPresetModified"};
} // namespace

void SorviaAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    const auto preset = currentPreset.get();
    state.setProperty(presetNameProperty, preset.name, nullptr);
    state.setProperty(presetIsUserProperty, preset.isUser, nullptr);
    state.setProperty(presetModifiedProperty, preset.modified, nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void SorviaAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // The framing JUCE's getXmlFromBinary reads, but a document cut short is refused.
    const auto xml = WellFormedXml::parseStateBlock(data, sizeInBytes);
    // A block that is not well-formed XML changes nothing.
    if (xml == nullptr)
        return;

    const auto tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid())
        return;

    // A state without these properties restores as no preset, not a user preset, unmodified.
    const auto name = tree.getProperty(presetNameProperty, noPresetName).toString();
    const bool isUser = tree.getProperty(presetIsUserProperty, false);
    const bool modified = tree.getProperty(presetModifiedProperty, false);

    applyParameterState(tree);

    setCurrentPreset(name, isUser, modified);
    requestTransitionToAppliedState();
}
