#include "presets/PresetStore.h"

#include "AppDataFolder.h"
#include "FileReplacement.h"
#include "WellFormedXml.h"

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

juce::String PresetStore::sanitisePresetName(const juce::String& name)
{
    // Trimming comes first: spaces uncovered by dropped characters stay.
    const auto kept = name.trim().retainCharacters(allowedCharacters);
    return kept.isEmpty() ? fallbackName : kept;
}

juce::File PresetStore::getPresetFile(const juce::String& name) const
{
    const auto folder = getPresetsFolder();
    return folder == juce::File() ? juce::File()
                                  : folder.getChildFile(sanitisePresetName(name) + fileExtension);
}

void PresetStore::createFolders() const
{
    // The first start of a new version shows the presets and preference of the one before.
    if (!AppDataFolder::createVersionFolder(getVersionFolder()))
        return;
    const auto presetsFolder = getPresetsFolder();
    if (!presetsFolder.isDirectory())
        presetsFolder.createDirectory();
}

juce::StringArray PresetStore::getUserPresetNames() const
{
    juce::StringArray names;
    const auto folder = getPresetsFolder();
    if (folder == juce::File() || !folder.isDirectory())
        return names;

    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*" + fileExtension))
        names.add(file.getFileNameWithoutExtension());
    names.sort(true);
    return names;
}

bool PresetStore::loadPreset(const juce::String& name, juce::ValueTree& destination) const
{
    const auto file = getPresetFile(name);
    if (file == juce::File() || !file.existsAsFile())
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

bool PresetStore::savePreset(const juce::String& name, const juce::ValueTree& state) const
{
    createFolders(); // through the version folder's first start, never around it
    if (!getPresetsFolder().isDirectory())
        return false;

    const auto xml = state.createXml();
    if (xml == nullptr)
        return false;

    return FileReplacement::writeXml(*xml, getPresetFile(name));
}

bool PresetStore::deletePresetFile(const juce::String& name) const
{
    const auto file = getPresetFile(name);
    return file != juce::File() && file.existsAsFile() && file.deleteFile();
}

bool PresetStore::renamePresetFile(const juce::String& oldName, const juce::String& newName) const
{
    const auto oldFile = getPresetFile(oldName);
    const auto newFile = getPresetFile(newName);
    if (oldFile == juce::File() || !oldFile.existsAsFile())
        return false;
    // Renaming never overwrites another preset (nor anything else standing at that path).
    if (newName.trim().isEmpty() || newFile.exists())
        return false;
    return oldFile.moveFileTo(newFile);
}
