#pragma once

// The typed values the engine is driven by: what the controls say, read once per block, and the
// switches that are carried out as cross-fades.

enum class VoicingMode
{
    classic = 0,
    modern = 1
};

// The sound the chorus makes; depth, mix, width and voice as fractions (0..1), tone in percent.
struct ChorusControls
{
    float rateHz = 0.0f;
    float depth = 0.0f;
    float mix = 0.0f;
    float tone = 0.0f;
    float width = 0.0f;
    float voice = 0.0f;
};

struct EngineSettings
{
    bool powerOn = false;
    bool hostBypass = false; // the host's own bypass: faded like power off, the power control untouched
    VoicingMode voicing = VoicingMode::modern;
    ChorusControls controls;
};

// A switch to carry out with a cross-fade: the engine fades out, carries it out while dry, then
// fades in if power is on.
struct EngineRequest
{
    bool powerOn = false;
    bool resetVoices = false;
    VoicingMode voicing = VoicingMode::modern;

    bool operator==(const EngineRequest& other) const noexcept
    {
        return powerOn == other.powerOn && resetVoices == other.resetVoices && voicing == other.voicing;
    }
};
