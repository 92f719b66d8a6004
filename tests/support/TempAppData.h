#pragma once

#include <juce_core/juce_core.h>

// Points the per-user application-data folder at a fresh temporary folder for the lifetime
// of the object, so no test ever touches the real user's presets or preferences.
class TempAppData
{
public:
    TempAppData();
    ~TempAppData();

    const juce::File& root() const { return folder; }
    juce::File versionFolder() const;
    juce::File presetsFolder() const;

private:
    juce::File folder;
    juce::String previousXdg, previousHome;
};
