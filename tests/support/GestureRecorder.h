#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <set>

// What a host receives of a processor's parameters: each change, and whether a change gesture was
// open around it, as a DAW recording automation in touch, latch or write mode needs.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder(juce::AudioProcessor& p) : processor(p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener(this);
    }
    ~GestureRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener(this);
    }
    void parameterValueChanged(int index, float) override
    {
        ++changes;
        if (open.count(index) == 0)
            ++changesOutsideAGesture;
    }
    void parameterGestureChanged(int index, bool starting) override
    {
        if (starting)
        {
            open.insert(index);
            ++gestures;
        }
        else
            open.erase(index);
    }

    juce::AudioProcessor& processor;
    std::set<int> open; // gestures begun and not yet ended
    int changes = 0, gestures = 0, changesOutsideAGesture = 0;
};
