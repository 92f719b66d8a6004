#pragma once

#include "ProductInfo.h"
#include "dsp/ChorusVoices.h"
#include "dsp/SpectrumAnalyser.h"
#include "presets/PresetStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The one processor of the plug-in: parameters, the chorus engine with its power/voicing
// transitions, the output analyser, the user-preset store and the current-preset bookkeeping.
class SorviaAudioProcessor : public juce::AudioProcessor, public juce::AudioProcessorValueTreeState::Listener
{
public:
    SorviaAudioProcessor();
    ~SorviaAudioProcessor() override;

    //== Host-facing overrides =====================================================================
    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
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

    // Message thread -> audio thread: carried out by the next processBlock with a cross-fade.
    void requestEngineTransition(int power, bool voiceReset, int mode);

    // What the engine is doing, for diagnostics and tests. Call only when processBlock is not
    // running (the fields belong to the audio thread).
    struct EngineSnapshot
    {
        float gain;
        int transitionState; // 0 idle, 1 fading out, 2 fading in
        int activeMode;
        float lfoPhaseA, lfoPhaseB;
        int delayLineLength;
        int voiceResets; // since the last prepareToPlay
    };
    EngineSnapshot getEngineSnapshot() const;

    //== Spectrum ==================================================================================
    // A race-free copy of the 32 output bands (0..1, band 0 lowest), for the editor's display.
    void copySpectrumBands(SpectrumAnalyser::Bands& destination) const;

    // The bands only feed the editor's display: a host without one (a file render) can switch
    // the analysis off and save its cost. On by default; the bands stay at zero while off.
    void setSpectrumAnalysisEnabled(bool enabled) { spectrumAnalysisEnabled.store(enabled); }

    //== Presets ===================================================================================
    juce::StringArray getFactoryPresetNames() const;
    void loadFactoryPreset(const juce::String& name);
    bool loadUserPreset(const juce::String& name);
    bool saveUserPreset(const juce::String& name);
    bool renameUserPreset(const juce::String& oldName, const juce::String& newName);
    bool deleteUserPreset(const juce::String& name);

    void setCurrentPreset(const juce::String& name, bool isUser, bool modified);
    juce::String getCurrentPresetName() const;
    bool isCurrentPresetUser() const;
    bool isCurrentPresetModified() const;
    juce::String getCurrentPresetDisplayName() const;

    static inline const juce::String noPresetName{"Presets"};

    //== Members other parts reach =================================================================
    const ProductInfo product;
    juce::AudioProcessorValueTreeState parameters;

private:
    //== Engine (audio thread after prepareToPlay) =================================================
    double currentSampleRate = 44100.0;
    ChorusVoices voices;

public:
    PresetStore presetStore;

private:
    SpectrumAnalyser analyser;
    std::atomic<bool> spectrumAnalysisEnabled{true};

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fadeGain;
    enum TransitionState
    {
        idle = 0,
        fadingOut = 1,
        fadingIn = 2
    };
    int transitionState = idle;

    // Engine request mailbox: fields first, then the counter the audio thread watches.
    std::atomic<int> requestCounter{0};
    std::atomic<int> requestedPower{1};
    std::atomic<bool> requestedVoiceReset{false};
    std::atomic<int> requestedMode{1};

    // The audio thread's copy of the request being carried out.
    int lastSeenRequest = 0;
    int pendingPower = 1;
    bool pendingVoiceReset = false;
    int pendingMode = 1;
    int voiceResets = 0;

    std::atomic<bool> suppressEngineRequests{false};
    std::atomic<int> activeMode{1};

    // Set while setParameterValue runs, so parameterChanged can tell our own power/mode
    // changes (which post their own request) from the host's automation.
    std::atomic<bool> settingParameterValue{false};

    //== Current preset =============================================================================
    juce::CriticalSection presetLock;
    juce::String currentPresetName{noPresetName};
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified{false};
    std::atomic<bool> applyingPreset{false};

    // Raw parameter values, looked up once; nullptr when the tree lacks the ID.
    struct RawParameters
    {
        std::atomic<float>* power = nullptr;
        std::atomic<float>* mode = nullptr;
        std::atomic<float>* rate = nullptr;
        std::atomic<float>* depth = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* tone = nullptr;
        std::atomic<float>* width = nullptr;
        std::atomic<float>* voice = nullptr;
    } raw;

    static float readRaw(const std::atomic<float>* value);

    //== Processing chain steps ====================================================================
    void takeUpEngineRequest();
    void startFadeOut();
    void startFadeIn();
    void carryOutPendingRequest(); // at a dry moment: voices, voicing, then fade in or rest
    float completeTransitionIfDone(float gain);

    // What the parameters say for the whole block.
    // The parameter values read once at the start of a block (depth, mix, width and voice in 0..1).
    struct BlockParameters
    {
        float rate, depth, mix, width, voice;
    };
    BlockParameters readBlockParameters() const;

    struct BlockSettings
    {
        ChorusVoices::Modulation modulation;
        ChorusVoices::VoiceMix voiceMix;
        float widthScale;
    };
    BlockSettings settingsFor(int mode, const BlockParameters& values) const;
    void processChunk(float* left, float* right, int numSamples, const BlockSettings& settings) noexcept;
    static void mixSteadyChunk(float* left, float* right, const ChorusVoices::ChunkBuffer& inputL,
                               const ChorusVoices::ChunkBuffer& inputR,
                               const ChorusVoices::ChunkBuffer& voiceL,
                               const ChorusVoices::ChunkBuffer& voiceR, int numSamples, float widthScale,
                               float gain) noexcept;
    void postRequestForParameter(const juce::String& parameterID, float value);

    //== Preset steps ==============================================================================
    void beginPresetApplication();
    void endPresetApplication();
    void applyParameterState(juce::ValueTree state);
    void requestTransitionToAppliedState();
    bool isCurrentUserPreset(const juce::String& name) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SorviaAudioProcessor)
};
