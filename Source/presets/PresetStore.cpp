#include "presets/PresetStore.h"

#include "AppDataFolder.h"
#include "FileReplacement.h"
#include "WellFormedXml.h"

namespace
{
// Below this much free space a failed write is put down to a full disk.
constexpr juce::int64 nearlyFullBytes = 64 * 1024;

// A name a listing can hold names one file directly in the folder: no separators, no stream or
// drive syntax.
bool isPlainFileName(const juce::String& fileName)
{
    return fileName.isNotEmpty() && !fileName.containsAnyOf("/\\:");
}
} // namespace

PresetStore::PresetStore(ProductInfo productInfo) : product(std::move(productInfo))
{
}

juce::File PresetStore::getVersionFolder() const
{
    return AppDataFolder::getVersionFolder(product);
}

juce::File PresetStore::getPresetsFolder() const
{
    const auto versionFolder = getVersionFolder();
    return versionFolder == juce::File() ? juce::File() : versionFolder.getChildFile(presetsFolderName);
}

juce::String PresetStore::sanitisePresetName(const juce::String& typedName)
{
    // Trimming comes first: spaces uncovered by dropped characters stay, as files saved before
    // were named so.
    auto kept = typedName.trim().retainCharacters(allowedCharacters).substring(0, maxNameLength);
    if (kept.isEmpty())
        kept = fallbackName;
    if (reservedDeviceNames.contains(kept.trim(), true))
        kept += "_";
    return kept;
}

juce::File PresetStore::getPresetFile(const juce::String& typedName) const
{
    const auto folder = getPresetsFolder();
    return folder == juce::File() ? juce::File()
                                  : folder.getChildFile(sanitisePresetName(typedName) + fileExtension);
}

juce::File PresetStore::findListedFile(const juce::String& listedName) const
{
    const auto folder = getPresetsFolder();
    const auto fileName = listedName + fileExtension;
    if (folder == juce::File() || listedName.isEmpty() || !isPlainFileName(fileName))
        return {};
    const auto file = folder.getChildFile(fileName);
    if (file.getParentDirectory() != folder || !file.existsAsFile())
        return {};
    return file;
}

void PresetStore::createFolders() const
{
    // The first start of a new version shows the presets and preference of the one before.
    const auto versionFolder = getVersionFolder();
    if (!AppDataFolder::createVersionFolder(versionFolder))
        return;
    const auto presetsFolder = getPresetsFolder();
    if (!presetsFolder.isDirectory())
        presetsFolder.createDirectory();

    FileReplacement::removeLeftovers(presetsFolder);
    FileReplacement::removeLeftovers(versionFolder);
}

juce::StringArray PresetStore::getUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = getPresetsFolder();
    if (folder == juce::File() || !folder.isDirectory())
        return names;

    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*" + fileExtension))
        if (const auto name = file.getFileNameWithoutExtension(); name.isNotEmpty())
            names.add(name);
    names.sort(true);
    return names;
}

bool PresetStore::loadPreset(const juce::String& listedName, juce::ValueTree& destination) const
{
    const auto file = findListedFile(listedName);
    if (file == juce::File())
        return false;

    const auto xml = WellFormedXml::parse(file);
    if (xml == nullptr)
        return false;

    auto tree = juce::ValueTree::fromXml(*xml);
    if (!tree.isValid())
        return false;
    destination = tree;
    return true;
}

// Why writing into the presets folder failed, as far as the file system tells.
PresetStore::Result PresetStore::failureFor(const juce::String& listedName, bool cutShort) const
{
    const auto folder = getPresetsFolder();
    if (folder == juce::File() || !folder.isDirectory())
        return {listedName, noFolderFailure};
    if (!folder.hasWriteAccess())
        return {listedName, readOnlyFailure};
    if (cutShort || folder.getBytesFreeOnVolume() < nearlyFullBytes)
        return {listedName, diskFullFailure};
    return {listedName, notWrittenFailure};
}

PresetStore::Result PresetStore::savePreset(const juce::String& typedName, const juce::ValueTree& state) const
{
    createFolders(); // through the version folder's first start, never around it
    const auto name = sanitisePresetName(typedName);
    const auto folder = getPresetsFolder();
    if (folder == juce::File() || !folder.isDirectory())
        return failureFor(name, false);

    const auto xml = state.createXml();
    if (xml == nullptr)
        return {name, notWrittenFailure};

    const auto outcome = FileReplacement::writeXml(*xml, folder.getChildFile(name + fileExtension));
    if (outcome != FileReplacement::Outcome::written)
        return failureFor(name, outcome == FileReplacement::Outcome::cutShort);
    return {name, {}};
}

PresetStore::Result PresetStore::deletePresetFile(const juce::String& listedName) const
{
    const auto file = findListedFile(listedName);
    if (file == juce::File())
        return {listedName, missingFailure};
    if (!file.deleteFile())
        return failureFor(listedName, false);
    return {listedName, {}};
}

PresetStore::Result PresetStore::renamePresetFile(const juce::String& listedName,
                                                  const juce::String& typedNewName) const
{
    const auto oldFile = findListedFile(listedName);
    if (oldFile == juce::File())
        return {listedName, missingFailure};
    if (typedNewName.trim().isEmpty())
        return {listedName, nameNotAllowedFailure};

    const auto newName = sanitisePresetName(typedNewName);
    const auto newFile = oldFile.getSiblingFile(newName + fileExtension);
    // Renaming never overwrites another preset (nor anything else standing at that path); where
    // file names ignore case, the same file under another case is no other preset.
    if (newFile != oldFile && newFile.exists())
        return {listedName, nameTakenFailure};
    if (!oldFile.moveFileTo(newFile))
        return failureFor(listedName, false);
    return {newName, {}};
}
