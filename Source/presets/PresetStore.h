#pragma once

#include "AppDataFolder.h"
#include "ProductInfo.h"

#include <juce_data_structures/juce_data_structures.h>

// User presets as XML files in <app data>/TolvarAudio/Sorvia/version_<version>/Presets.
// Holds no cache: every call works on the file system as it is. When no application-data
// folder can be determined every operation fails and nothing is written anywhere.
class PresetStore
{
public:
    explicit PresetStore(ProductInfo productInfo = {});

    juce::File getVersionFolder() const;
    juce::File getPresetsFolder() const;
    static juce::String sanitisePresetName(const juce::String& name);
    juce::File getPresetFile(const juce::String& name) const;
    void createFolders() const;

    juce::StringArray getUserPresetNames() const;
    bool loadPreset(const juce::String& name, juce::ValueTree& destination) const;
    bool savePreset(const juce::String& name, const juce::ValueTree& state) const;
    bool deletePresetFile(const juce::String& name) const;
    bool renamePresetFile(const juce::String& oldName, const juce::String& newName) const;

    static inline const juce::String presetsFolderName{AppDataFolder::presetsFolderName};
    static inline const juce::String fileExtension{".xml"};
    static inline const juce::String fallbackName{"Preset"};
    static inline const juce::String allowedCharacters{
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-"};

private:
    const ProductInfo product;
};
