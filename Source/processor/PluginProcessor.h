#pragma once

#include "ProductInfo.h"
#include "engine/ChorusEngine.h"
#include "presets/CurrentPreset.h"
#include "presets/PresetStore.h"
#include "processor/ThreadMark.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The one processor of the plug-in, between the host and the chorus engine: the parameters, the
// state block, the preset operations and the current preset. Each block it reads the parameters
// once and hands the audio to the engine.
class SorviaAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    SorviaAudioProcessor();
    ~SorviaAudioProcessor() override;

    //== Host-facing overrides =====================================================================
    const juce::String getName() const override { return product.name; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    // The host's bypass fades the chorus out and in like the power switch, without touching it.
    using juce::AudioProcessor::processBlockBypassed;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void parameterChanged(const juce::String& parameterID, float newValue) override;

    //== Parameters ================================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    bool isPowerOn() const;
    int getMode() const;
    void sanitiseModeParameter();

    // The one way our own code sets a parameter (real value); notifies the host and, for power
    // and mode, asks the engine for a cross-faded transition.
    void setParameterValue(const juce::String& parameterID, float value);

    // What the engine is doing, for diagnostics and tests: call only while processBlock is not
    // running.
    using EngineSnapshot = ChorusEngine::Snapshot;
    EngineSnapshot getEngineSnapshot() const { return engine.getSnapshot(); }

    //== Spectrum ==================================================================================
    // A race-free copy of the 32 output bands (0..1, band 0 lowest), for the editor's display.
    void copySpectrumBands(SpectrumAnalyser::Bands& destination) const
    {
        engine.copySpectrumBands(destination);
    }

    // The bands only feed the editor's display, which switches the analysis on while it is open;
    // off otherwise, and the bands stay at zero while off.
    void setSpectrumAnalysisEnabled(bool enabled) { engine.setSpectrumAnalysisEnabled(enabled); }

    //== Presets ===================================================================================
    juce::StringArray getFactoryPresetNames() const;
    void loadFactoryPreset(const juce::String& name);
    bool loadUserPreset(const juce::String& name);
    bool saveUserPreset(const juce::String& name);
    bool renameUserPreset(const juce::String& oldName, const juce::String& newName);
    bool deleteUserPreset(const juce::String& name);
    // Why the last save, rename or delete failed, in plain words (message thread).
    const juce::String& getLastPresetFailure() const noexcept { return lastPresetFailure; }

    void setCurrentPreset(const juce::String& name, bool isUser, bool modified);
    juce::String getCurrentPresetName() const { return currentPreset.getName(); }
    bool isCurrentPresetUser() const { return currentPreset.isUser(); }
    bool isCurrentPresetModified() const { return currentPreset.isModified(); }
    juce::String getCurrentPresetDisplayName() const { return currentPreset.getDisplayName(); }

    static inline const juce::String& noPresetName{CurrentPreset::noPresetName};

    //== Members other parts reach =================================================================
    const ProductInfo product;
    juce::AudioProcessorValueTreeState parameters;
    PresetStore presetStore;

private:
    ChorusEngine engine;
    CurrentPreset currentPreset;
    juce::String lastPresetFailure;

    // Per call: a change made on the thread applying a preset or state is part of it (neither
    // modifies the preset nor posts a request of its own); one made inside setParameterValue
    // posts its request there, even when the value did not change.
    ThreadMark applyingPreset, settingParameterValue;

    // The parameters' raw values, looked up once; the tree is built by the same constructor.
    struct RawParameters
    {
        std::atomic<float>*power, *mode, *rate, *depth, *mix, *tone, *width, *voice;
    } raw;

    VoicingMode modeParameterVoicing() const;
    EngineSettings readEngineSettings(bool hostBypass) const;
    void processWithEngine(juce::AudioBuffer<float>& buffer, bool hostBypass);
    void postRequestForParameter(const juce::String& parameterID);
    void postEngineRequest(bool resetVoices);

    //== Preset steps ==============================================================================
    void applyParameterState(juce::ValueTree state);
    void requestTransitionToAppliedState();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SorviaAudioProcessor)
};
