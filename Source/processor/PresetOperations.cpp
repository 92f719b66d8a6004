#include "presets/FactoryPresets.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <cmath>

juce::StringArray SorviaAudioProcessor::getFactoryPresetNames() const
{
    return FactoryPresets::names();
}

// Parameter changes made while a preset is applied neither mark it modified nor post their
// own engine requests: one request follows once every value is in place.
void SorviaAudioProcessor::beginPresetApplication()
{
    applyingPreset.store(true);
    suppressEngineRequests.store(true);
}

void SorviaAudioProcessor::endPresetApplication()
{
    suppressEngineRequests.store(false);
    applyingPreset.store(false);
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

    beginPresetApplication();
    parameters.replaceState(state);
    endPresetApplication();
}

// One request moves the engine to the applied power and voicing with a single transition.
void SorviaAudioProcessor::requestTransitionToAppliedState()
{
    sanitiseModeParameter();
    requestEngineTransition(isPowerOn() ? 1 : 0, true, juce::jlimit(0, 1, getMode()));
}

// A name that is no factory preset changes nothing: labelling the instance with a preset that
// was never applied would misreport what the user hears.
void SorviaAudioProcessor::loadFactoryPreset(const juce::String& name)
{
    const auto* preset = FactoryPresets::find(name);
    if (preset == nullptr)
        return;

    beginPresetApplication();
    for (size_t i = 0; i < ParameterIDs::all.size(); ++i)
        setParameterValue(ParameterIDs::all[i], preset->values[i]);
    endPresetApplication();
    requestTransitionToAppliedState();
    setCurrentPreset(name, false, false);
}

bool SorviaAudioProcessor::loadUserPreset(const juce::String& name)
{
    juce::ValueTree loaded;
    if (!presetStore.loadPreset(name, loaded) || !loaded.isValid())
        return false;

    // The audio callback must not run the engine on a half-replaced parameter state.
    suspendProcessing(true);
    applyParameterState(loaded);
    requestTransitionToAppliedState();
    setCurrentPreset(name, true, false);
    suspendProcessing(false);
    return true;
}

bool SorviaAudioProcessor::saveUserPreset(const juce::String& name)
{
    const bool saved = presetStore.savePreset(name, parameters.copyState());
    if (saved)
        setCurrentPreset(name, true, false);
    return saved;
}

bool SorviaAudioProcessor::isCurrentUserPreset(const juce::String& name) const
{
    const juce::ScopedLock lock(presetLock);
    return currentPresetIsUser && currentPresetName.equalsIgnoreCase(name);
}

bool SorviaAudioProcessor::renameUserPreset(const juce::String& oldName, const juce::String& newName)
{
    if (!presetStore.renamePresetFile(oldName, newName))
        return false;
    if (isCurrentUserPreset(oldName))
        setCurrentPreset(newName, true, false);
    return true;
}

bool SorviaAudioProcessor::deleteUserPreset(const juce::String& name)
{
    if (!presetStore.deletePresetFile(name))
        return false;
    if (isCurrentUserPreset(name))
        setCurrentPreset(noPresetName, false, false);
    return true;
}

void SorviaAudioProcessor::setCurrentPreset(const juce::String& name, bool isUser, bool modified)
{
    {
        const juce::ScopedLock lock(presetLock);
        currentPresetName = name.isEmpty() ? noPresetName : name;
        currentPresetIsUser = isUser;
    }
    currentPresetModified.store(modified);
}

juce::String SorviaAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock(presetLock);
    return currentPresetName;
}

bool SorviaAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock lock(presetLock);
    return currentPresetIsUser;
}

bool SorviaAudioProcessor::isCurrentPresetModified() const
{
    return currentPresetModified.load();
}

juce::String SorviaAudioProcessor::getCurrentPresetDisplayName() const
{
    const bool modified = currentPresetModified.load();
    auto name = getCurrentPresetName();
    if (name.isEmpty())
        name = noPresetName;
    return modified ? name + " *" : name;
}
