#include "engine/ChorusEngine.h"

#include <utility>

namespace
{
constexpr float audibleGain = 0.001f; // above this a request fades out first
} // namespace

// A request from the mailbox, or an edge of the host's bypass, which asks for what the controls
// say. While bypassed, nothing switches the engine on.
void ChorusEngine::takeUpRequests(const EngineSettings& settings) noexcept
{
    // Playback that starts bypassed starts dry: nothing was played yet that a fade would hide.
    if (std::exchange(firstBlockSincePrepare, false) && settings.hostBypass)
    {
        hostBypassed = true;
        restAtZeroGain();
    }

    auto request = mailbox.takeNew();
    if (settings.hostBypass != hostBypassed)
    {
        hostBypassed = settings.hostBypass;
        if (!request)
            request = EngineRequest{settings.powerOn, false, settings.voicing};
    }
    if (!request)
        return;

    request->powerOn = request->powerOn && !hostBypassed;
    takeUp(*request, settings.controls);
}

void ChorusEngine::takeUp(const EngineRequest& request, const ChorusControls& current) noexcept
{
    pending = request;
    if (fadeGain.getCurrentValue() > audibleGain)
    {
        holding = true; // a second request while holding keeps the sound already held
        startFadeOut(); // carried out when the output is dry
        return;
    }

    holding = false;
    carryOutPendingRequest();
    if (pending.powerOn)
    {
        updateToneFilter(current.tone);
        startFadeIn();
    }
    else
    {
        restAtZeroGain();
    }
}

void ChorusEngine::startFadeOut() noexcept
{
    // A request arriving mid-fade continues from the gain reached so far, never jumps.
    transition = Transition::fadingOut;
    fadeGain.setCurrentAndTargetValue(fadeGain.getCurrentValue());
    fadeGain.reset(sampleRate, fadeOutSeconds);
    fadeGain.setTargetValue(0.0f);
}

void ChorusEngine::startFadeIn() noexcept
{
    transition = Transition::fadingIn;
    fadeGain.setCurrentAndTargetValue(0.0f);
    fadeGain.reset(sampleRate, fadeInSeconds);
    fadeGain.setTargetValue(1.0f);
}

void ChorusEngine::restAtZeroGain() noexcept
{
    transition = Transition::idle;
    fadeGain.setCurrentAndTargetValue(0.0f);
}

// A new voicing always starts from cleared voices, whatever asked for it: a power request
// carrying a voicing the engine does not play must not leave the old voicing's state behind.
void ChorusEngine::carryOutPendingRequest() noexcept
{
    if (pending.resetVoices || pending.voicing != activeVoicing)
    {
        voices.resetVoices();
        analyser.reset();
        ++voiceResets;
    }
    activeVoicing = pending.voicing;
}

// Called for every sample after the gain was taken; returns the gain to apply.
float ChorusEngine::completeTransitionIfDone(float gain, const ChorusControls& current) noexcept
{
    if (transition == Transition::idle || fadeGain.isSmoothing())
        return gain;

    if (transition == Transition::fadingIn)
    {
        transition = Transition::idle;
        return gain;
    }

    // The fade-out has finished: the output is dry, the request and the new sound can take over.
    carryOutPendingRequest();
    holding = false; // the block's end remembers the current sound
    updateToneFilter(current.tone);
    if (pending.powerOn)
        startFadeIn();
    else
        restAtZeroGain();
    return 0.0f;
}
