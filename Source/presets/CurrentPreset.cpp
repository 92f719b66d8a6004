/*
 * Holds the label of the current preset, shared between threads. The name and the user flag are
 * guarded by a critical section, while the modified flag is atomic, so markModified can set it
 * without taking the lock. set stores an empty name as noPresetName.
 */
#include "presets/CurrentPreset.h"

void CurrentPreset::set(const juce::String& name, bool isUser, bool isModified)
{
    {
        // The name and the user flag change together under the lock, so get and isUserPreset never
        // see one without the other.
        const juce::ScopedLock scope(lock);
        currentName = name.isEmpty() ? noPresetName : name;
        currentIsUser = isUser;
    }
    modified.store(isModified);
}

CurrentPreset::Fields CurrentPreset::get() const
{
    const juce::ScopedLock scope(lock);
    return {currentName, currentIsUser, modified.load()};
}

juce::String CurrentPreset::getName() const
{
    const juce::ScopedLock scope(lock);
    return currentName;
}

bool CurrentPreset::isUser() const
{
    const juce::ScopedLock scope(lock);
    return currentIsUser;
}

juce::String CurrentPreset::getDisplayName() const
{
    const bool isModifiedNow = modified.load();
    auto name = getName();
    if (name.isEmpty())
        name = noPresetName;
    return isModifiedNow ? name + " *" : name;
}

bool CurrentPreset::isUserPreset(const juce::String& name) const
{
    const juce::ScopedLock scope(lock);
    // Only a user preset matches, so a factory preset with the same name returns false.
    return currentIsUser && currentName.equalsIgnoreCase(name);
}
