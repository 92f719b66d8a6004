#include "presets/FactoryPresets.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <cmath>

juce::StringArray SorviaAudioProcessor::getFactoryPresetNames() const
{
    return FactoryPresets::names();
}

// A value that is no finite number (a preset file or saved state may say "nan") would reach the
// engine as NaN: such a parameter takes its default instead.
void SorviaAudioProcessor::applyParameterState(juce::ValueTree state)
{
    static const juce::Identifier valueProperty{"value"};
    for (auto parameter : state)
        if (parameter.hasProperty(valueProperty) &&
            !std::isfinite((float)parameter.getProperty(valueProperty)))
            parameter.removeProperty(valueProperty, nullptr);

    // The host records the new values as one edit of every parameter.
    const ThreadMark::Scope applying(applyingPreset);
    for (auto* parameter : getParameters())
        parameter->beginChangeGesture();
    parameters.replaceState(state);
    for (auto* parameter : getParameters())
        parameter->endChangeGesture();
}

// One request moves the engine to the applied power and voicing with a single transition.
void SorviaAudioProcessor::requestTransitionToAppliedState()
{
    sanitiseModeParameter();
    postEngineRequest(true);
}

// A name that is no factory preset changes nothing: labelling the instance with a preset that
// was never applied would misreport what the user hears.
void SorviaAudioProcessor::loadFactoryPreset(const juce::String& name)
{
    const auto* preset = FactoryPresets::find(name);
    if (preset == nullptr)
        return;

    {
        const ThreadMark::Scope applying(applyingPreset);
        for (size_t i = 0; i < ParameterIDs::all.size(); ++i)
            setParameterValue(ParameterIDs::all[i], preset->values[i]);
    }
    requestTransitionToAppliedState();
    setCurrentPreset(name, false, false);
}

bool SorviaAudioProcessor::loadUserPreset(const juce::String& name)
{
    juce::ValueTree loaded;
    if (!presetStore.loadPreset(name, loaded) || !loaded.isValid())
        return false;

    // Applied as a factory preset is, without suspending processing: the engine keeps playing
    // the sound it had until the fade-out is done, and the dry signal never drops out.
    applyParameterState(loaded);
    requestTransitionToAppliedState();
    setCurrentPreset(name, true, false);
    return true;
}

bool SorviaAudioProcessor::saveUserPreset(const juce::String& name)
{
    const auto result = presetStore.savePreset(name, parameters.copyState());
    lastPresetFailure = result.failure;
    if (result)
        setCurrentPreset(result.listedName, true, false);
    return result.succeeded();
}

bool SorviaAudioProcessor::renameUserPreset(const juce::String& oldName, const juce::String& newName)
{
    const auto result = presetStore.renamePresetFile(oldName, newName);
    lastPresetFailure = result.failure;
    if (!result)
        return false;
    if (currentPreset.isUserPreset(oldName))
        setCurrentPreset(result.listedName, true, false);
    return true;
}

bool SorviaAudioProcessor::deleteUserPreset(const juce::String& name)
{
    const auto result = presetStore.deletePresetFile(name);
    lastPresetFailure = result.failure;
    if (!result)
        return false;
    if (currentPreset.isUserPreset(name))
        setCurrentPreset(noPresetName, false, false);
    return true;
}

void SorviaAudioProcessor::setCurrentPreset(const juce::String& name, bool isUser, bool modified)
{
    currentPreset.set(name, isUser, modified);
}
