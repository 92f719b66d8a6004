#pragma once

#include "AppDataFolder.h"
#include "ProductInfo.h"

#include <juce_data_structures/juce_data_structures.h>

// User presets as XML files in <app data>/TolvarAudio/Sorvia/version_<version>/Presets.
// Holds no cache: every call works on the file system as it is. When no application-data
// folder can be determined every operation fails and nothing is written anywhere.
//
// A listed preset is its file: the name of a preset is its file's name without the extension,
// and every operation given such a name acts on exactly that file, whatever characters it holds.
// Only a new name, typed by the user, is made into a file name (sanitisePresetName).
class PresetStore
{
public:
    explicit PresetStore(ProductInfo productInfo = {});

    juce::File getVersionFolder() const;
    juce::File getPresetsFolder() const;

    // Makes the folders, and clears away what interrupted saves and version upgrades left.
    void createFolders() const;

    // The file name (without extension) a new name is saved under.
    static juce::String sanitisePresetName(const juce::String& typedName);
    // Where a new name would be saved.
    juce::File getPresetFile(const juce::String& typedName) const;
    // The file of a listed preset, or an empty File when no preset of that name is listed.
    juce::File findListedFile(const juce::String& listedName) const;

    juce::StringArray getUserPresetNames() const;

    // What a change did: the preset's listed name afterwards, or why it failed, in plain words.
    struct Result
    {
        juce::String listedName;
        juce::String failure;

        bool succeeded() const noexcept { return failure.isEmpty(); }
        explicit operator bool() const noexcept { return succeeded(); }
    };

    bool loadPreset(const juce::String& listedName, juce::ValueTree& destination) const;
    Result savePreset(const juce::String& typedName, const juce::ValueTree& state) const;
    Result deletePresetFile(const juce::String& listedName) const;
    Result renamePresetFile(const juce::String& listedName, const juce::String& typedNewName) const;

    static inline const juce::String presetsFolderName{AppDataFolder::presetsFolderName};
    static inline const juce::String fileExtension{".xml"};
    static inline const juce::String fallbackName{"Preset"};
    static inline const juce::String allowedCharacters{
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-"};
    // Every supported file system takes a name this long, with the extension, in any folder a
    // user's profile path leaves room for.
    static constexpr int maxNameLength = 100;
    // Names Windows keeps for devices, whatever the extension: saved with an underscore appended.
    static inline const juce::StringArray reservedDeviceNames{
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

    // The failures, as the dialogs show them.
    static inline const juce::String noFolderFailure{"There is no folder to keep user presets in."};
    static inline const juce::String readOnlyFailure{"The presets folder is read-only."};
    static inline const juce::String diskFullFailure{"The disk is full."};
    static inline const juce::String notWrittenFailure{"The preset file could not be written."};
    static inline const juce::String missingFailure{"The preset no longer exists."};
    static inline const juce::String nameTakenFailure{"A preset with that name already exists."};
    static inline const juce::String nameNotAllowedFailure{"That name is not allowed."};

private:
    Result failureFor(const juce::String& listedName, bool cutShort) const;

    const ProductInfo product;
};
