#pragma once

#include "AppDataFolder.h"
#include "ProductInfo.h"

#include <juce_core/juce_core.h>

// The one run-time setting kept outside the host's project: the display resolution, stored as
// <Preferences graphicsMode="..."/> in preferences.xml next to the Presets folder. Nothing is
// cached; every read and write goes to the disk. Without an application-data folder nothing
// is read or written anywhere.
class PreferencesStore
{
public:
    explicit PreferencesStore(ProductInfo productInfo = {});

    // Keeps the file in the given folder instead; an empty File means there is no folder.
    PreferencesStore(ProductInfo productInfo, juce::File versionFolderToUse);

    // preferences.xml in the version folder, or an empty File when there is no such folder.
    juce::File getPreferencesFile() const;

    // The stored mode, or the sanitised default when the file is missing or unusable.
    juce::String getGraphicsMode(const juce::String& defaultMode) const;

    // Writes the sanitised mode; returns whether the file now holds it. A failed write leaves
    // any earlier file as it was.
    bool setGraphicsMode(const juce::String& mode) const;

    // One of "auto", "low", "medium", "high" (exact, case-sensitive); anything else is "auto".
    static juce::String sanitiseGraphicsMode(const juce::String& mode);

    static inline const juce::String fileName{AppDataFolder::preferencesFileName};
    static inline const juce::String rootTag{"Preferences"};
    static inline const juce::String graphicsModeAttribute{"graphicsMode"};
    static inline const juce::String fallbackMode{"auto"};

private:
    const ProductInfo product;
    const juce::File versionFolder; // resolved once from the product's folder names
};
