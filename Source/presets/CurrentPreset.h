#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The preset the instance is labelled with: its name ("Presets" for none), whether it is a user
// preset, and whether a control was changed since it was applied. Read by the editor's polls and
// the state save on the message thread, marked modified from whatever thread changes a control.
class CurrentPreset
{
public:
    static inline const juce::String noPresetName{"Presets"};

    struct Fields
    {
        juce::String name;
        bool isUser;
        bool modified;
    };

    void set(const juce::String& name, bool isUser, bool modified);
    Fields get() const;

    juce::String getName() const;
    bool isUser() const;
    bool isModified() const noexcept { return modified.load(); }
    void markModified() noexcept { modified.store(true); } // lock-free: any thread

    // The name with " *" once modified.
    juce::String getDisplayName() const;

    // True when the user preset called name (any case) is the current one.
    bool isUserPreset(const juce::String& name) const;

private:
    juce::CriticalSection lock;
    juce::String currentName{noPresetName};
    bool currentIsUser = false;
    std::atomic<bool> modified{false};
};
