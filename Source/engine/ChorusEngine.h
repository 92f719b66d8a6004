#pragma once

#include "dsp/ChorusVoices.h"
#include "dsp/SpectrumAnalyser.h"
#include "engine/EngineRequestMailbox.h"
#include "engine/EngineSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// Everything that runs on the audio thread: two chorus voices per channel, the width stage, the
// cross-faded switches of power, voicing and presets, and the analysis of the output for the
// display. Driven by typed settings read once per block; knows nothing of parameters or hosts.
class ChorusEngine
{
public:
    enum class Transition
    {
        idle,      // gain steady at 1 (running) or 0 (off)
        fadingOut, // to dry, after which the pending request is carried out
        fadingIn
    };

    static constexpr double fadeOutSeconds = 0.008;
    static constexpr double fadeInSeconds = 0.012;

    // Allocates: the host's set-up call only, never while process runs.
    void prepare(double sampleRate, const EngineSettings& settings);

    // Any thread: carried out by the next process call, with a cross-fade.
    void post(const EngineRequest& request) noexcept { mailbox.post(request); }

    // Any thread: makeRequest reads what the request should say (and may be called more than
    // once); of two threads posting at the same moment, the last one to post read last.
    template <typename MakeRequest> void postLatest(MakeRequest&& makeRequest) noexcept
    {
        mailbox.postLatest(std::forward<MakeRequest>(makeRequest));
    }

    // The audio thread: one block of one or two channels (the first two of the buffer), in place.
    void process(juce::AudioBuffer<float>& buffer, const EngineSettings& settings) noexcept;

    // What the engine is doing, for diagnostics and tests: call only while process is not running.
    struct Snapshot
    {
        float gain;
        Transition transition;
        VoicingMode activeVoicing;
        float lfoPhaseA, lfoPhaseB;
        int delayLineLength;
        int voiceResets; // since the last prepare
        bool holding;    // fading out on the sound it played before the request
    };
    Snapshot getSnapshot() const noexcept;

    // A race-free copy of the output bands, for the editor's display; any thread.
    void copySpectrumBands(SpectrumAnalyser::Bands& destination) const noexcept
    {
        analyser.copyBands(destination);
    }

    // The bands only feed a display: without one the analysis can be switched off (bands at zero).
    void setSpectrumAnalysisEnabled(bool enabled) noexcept { spectrumAnalysisEnabled.store(enabled); }

private:
    // What the voices and the width stage need for a stretch of samples.
    struct BlockSettings
    {
        ChorusVoices::Modulation modulation;
        ChorusVoices::VoiceMix voiceMix;
        float widthScale;
    };
    BlockSettings settingsFor(VoicingMode voicing, const ChorusControls& controls) const noexcept;

    bool isIdle(const EngineSettings& settings) const noexcept;
    void processChunk(float* left, float* right, int numSamples, const BlockSettings& settings,
                      const ChorusControls& current) noexcept;
    static void mixSteadyChunk(float* left, float* right, const ChorusVoices::ChunkBuffer& inputL,
                               const ChorusVoices::ChunkBuffer& inputR,
                               const ChorusVoices::ChunkBuffer& voiceL,
                               const ChorusVoices::ChunkBuffer& voiceR, int numSamples, float widthScale,
                               float gain) noexcept;
    void updateToneFilter(float tone) noexcept;

    // Transitions (ChorusEngineTransitions.cpp).
    void takeUpRequests(const EngineSettings& settings) noexcept;
    void takeUp(const EngineRequest& request, const ChorusControls& current) noexcept;
    void startFadeOut() noexcept;
    void startFadeIn() noexcept;
    void carryOutPendingRequest() noexcept; // voices and voicing, at a dry moment
    void restAtZeroGain() noexcept;
    float completeTransitionIfDone(float gain, const ChorusControls& current) noexcept;

    double sampleRate = 44100.0;
    ChorusVoices voices;
    SpectrumAnalyser analyser;
    std::atomic<bool> spectrumAnalysisEnabled{true};

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fadeGain;
    Transition transition = Transition::idle;
    EngineRequestMailbox mailbox;
    EngineRequest pending;
    VoicingMode activeVoicing = VoicingMode::modern;
    bool hostBypassed = false;
    bool firstBlockSincePrepare = true;
    int voiceResets = 0;

    // A fade-out plays on with the sound of the last processed block, so that a preset's new
    // settings are heard only after the dry moment, never at full gain as the fade begins.
    bool holding = false;
    ChorusControls remembered;
};
