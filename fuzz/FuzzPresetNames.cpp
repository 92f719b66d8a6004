// Any preset names, through a sequence of saves, renames, deletes and loads on the preset store.
// A typed name only ever picks a file directly inside the presets folder, and a listed name acts
// on exactly the listed file: nothing is created, moved or removed anywhere else. Each operation
// succeeds exactly when the files say it should, and the preset list always matches the files,
// every listed name leading back to its own file.
#include "FuzzSupport.h"

#include "presets/PresetStore.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <set>

namespace
{
using FuzzSupport::require;

// Each input gets at most 16 steps; the loop also stops once the bytes run out, so a short input
// makes fewer steps.
constexpr int maxOperations = 16;
// A name takes from 0 to 48 bytes. Zero bytes give an empty name, which must still sanitise to a
// non-empty file name.
constexpr std::size_t maxNameBytes = 48;

// ConsumeEnum picks a value from 0 up to kMaxValue, so an operation added after load is never
// chosen unless kMaxValue moves to it.
enum class Operation
{
    save,
    rename,
    remove,
    load,
    kMaxValue = load // the name FuzzedDataProvider::ConsumeEnum looks for
};

// The length is drawn first and then up to that many bytes are taken. Near the end of the input
// ConsumeBytes returns fewer, so a name can be shorter than the length drawn.
juce::String consumeName(FuzzedDataProvider& input)
{
    const auto bytes =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, maxNameBytes));
    return FuzzSupport::textFromBytes(bytes.data(), bytes.size());
}

// Every save writes this same one-parameter tree, so saveAndCheck can compare what loads back with
// isEquivalentTo.
juce::ValueTree makePresetState()
{
    juce::ValueTree state("PARAMETERS");
    state.appendChild(
        juce::ValueTree("PARAM").setProperty("id", "rate", nullptr).setProperty("value", 1.5f, nullptr),
        nullptr);
    return state;
}

// The file names in the presets folder, extension included.
std::set<juce::String> presetFilesIn(const juce::File& folder)
{
    // Only files directly in the folder are collected, not subfolders or their contents. Comparing
    // two of these sets taken before and after an operation shows any file that was created or
    // removed beside the expected one.
    std::set<juce::String> names;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*"))
        names.insert(file.getFileName());
    return names;
}

void requireNameMapsIntoPresetsFolder(const PresetStore& store, const juce::String& name)
{
    // The name is checked on its own first, then the file it maps to. The device-name test runs on
    // the trimmed, sanitised name and ignores letter case.
    const auto sanitised = PresetStore::sanitisePresetName(name);
    require(sanitised.isNotEmpty() && sanitised.containsOnly(PresetStore::allowedCharacters) &&
                sanitised.length() <= PresetStore::maxNameLength + 1,
            "a sanitised name is never empty, short enough and keeps only allowed characters");
    require(!PresetStore::reservedDeviceNames.contains(sanitised.trim(), true), "no device name is saved");
    // The file must sit directly in the presets folder and be named exactly as the sanitised name
    // plus the extension. A name holding separators or dots therefore still cannot point anywhere
    // else.
    const auto file = store.getPresetFile(name);
    require(file.getParentDirectory() == store.getPresetsFolder(),
            "a preset file sits directly in the folder");
    require(file.getFileName() == sanitised + PresetStore::fileExtension,
            "a preset file is named after its preset");
}

// Below the application-data root there is nothing but the folders down to Presets, and preset
// files directly in it.
void requireNothingOutsidePresetsFolder(const juce::File& root, const juce::File& presetsFolder)
{
    // The walk never follows symbolic links, so it stays inside the root. A folder passes only if
    // it is the presets folder or one of its ancestors: for root/a/Presets, a passes, while a
    // sibling of a fails.
    for (const auto& entry :
         root.findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
    {
        if (entry.isDirectory())
            require(entry == presetsFolder || presetsFolder.isAChildOf(entry),
                    "no folder besides the presets folder");
        else
            require(entry.getParentDirectory() == presetsFolder &&
                        entry.hasFileExtension(PresetStore::fileExtension),
                    "no file outside the presets folder");
    }
}

void saveAndCheck(const PresetStore& store, const juce::String& name)
{
    // A save is expected to succeed for every fuzzed name, including one that overwrites an
    // existing preset, because the name was already shown to map to a valid file. The preset must
    // then be listed under its sanitised name and load back under that name.
    const auto state = makePresetState();
    const auto saved = store.savePreset(name, state);
    require(saved.succeeded(), "saving into the presets folder succeeds");
    require(saved.listedName == PresetStore::sanitisePresetName(name),
            "a preset is listed as its file is named");
    juce::ValueTree loaded;
    require(store.loadPreset(saved.listedName, loaded) && loaded.isEquivalentTo(state),
            "a saved preset loads back under its listed name");
}

void renameAndCheck(const PresetStore& store, const juce::String& oldName, const juce::String& newName)
{
    const auto oldFile = store.findListedFile(oldName);
    const auto newFile = store.getPresetFile(newName);
    // The expected outcome comes from the files alone. The listed old file must exist, and the new
    // name must not be blank after trimming. The target must be either the same file as the old
    // one, as when "Dream/Wash" names the file of "DreamWash", or a file that does not exist yet.
    const bool expected =
        oldFile.existsAsFile() && newName.trim().isNotEmpty() && (newFile == oldFile || !newFile.exists());
    // Snapshot taken before the rename, so a refused rename can be shown to leave the folder
    // exactly as it was.
    const auto filesBefore = presetFilesIn(store.getPresetsFolder());

    require(store.renamePresetFile(oldName, newName).succeeded() == expected,
            "a rename succeeds exactly when it may");
    // On success the new file must exist and the old one must be gone, unless both are the same
    // file.
    if (expected)
        require(newFile.existsAsFile() && (newFile == oldFile || !oldFile.exists()),
                "a rename moves the file");
    else
        require(presetFilesIn(store.getPresetsFolder()) == filesBefore, "a refused rename changes nothing");
}

void removeAndCheck(const PresetStore& store, const juce::String& name)
{
    // The name is resolved as the list resolves it. A name with no listed file must make the
    // delete fail, and a refused delete must leave the folder's files unchanged.
    const auto file = store.findListedFile(name);
    const bool existed = file.existsAsFile();
    const auto others = presetFilesIn(store.getPresetsFolder());
    require(store.deletePresetFile(name).succeeded() == existed,
            "a delete succeeds exactly when the preset is listed");
    auto expected = others;
    if (existed)
        expected.erase(file.getFileName());
    require(presetFilesIn(store.getPresetsFolder()) == expected,
            "a delete removes its own file, nothing else");
}

void loadAndCheck(const PresetStore& store, const juce::String& name)
{
    juce::ValueTree loaded;
    // A load's success must match whether the listed file exists. The loaded contents are not
    // compared here, because saveAndCheck already does that.
    require(store.loadPreset(name, loaded) == store.findListedFile(name).existsAsFile(),
            "a load succeeds exactly when the preset is listed");
}

void requireListMatchesFiles(const PresetStore& store)
{
    // The check runs both ways. Each listed name must lead to folder/name plus extension, and the
    // listed names with extension must equal the folder's files, so no file is left unlisted and
    // no listed name lacks a file.
    std::set<juce::String> listed;
    const auto folder = store.getPresetsFolder();
    for (const auto& name : store.getUserPresetNames())
    {
        listed.insert(name + PresetStore::fileExtension);
        require(store.findListedFile(name) == folder.getChildFile(name + PresetStore::fileExtension),
                "every listed name leads back to its own file");
    }
    require(listed == presetFilesIn(folder), "the preset list matches the files");
}

// Half the names are typed, half are picked from the list as the menu does.
juce::String consumeTypedOrListedName(FuzzedDataProvider& input, const PresetStore& store)
{
    const auto listed = store.getUserPresetNames();
    // The bool is only consumed when the list has entries, so in an empty store every name is
    // typed.
    if (!listed.isEmpty() && input.ConsumeBool())
        return listed[input.ConsumeIntegralInRange<int>(0, listed.size() - 1)];
    return consumeName(input);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // environment() must come first: it starts JUCE and redirects application data to the
    // temporary folder, which the following check confirms before anything is written.
    const auto& appData = FuzzSupport::environment();
    const PresetStore store;
    require(store.getPresetsFolder() == appData.presetsFolder(), "the store works in the temporary folder");
    appData.versionFolder().deleteRecursively(); // every input starts from an empty store
    // Recreates the folders the wipe removed, before any operation runs.
    store.createFolders();

    FuzzedDataProvider input(data, size);
    for (int step = 0; step < maxOperations && input.remaining_bytes() > 0; ++step)
    {
        const auto operation = input.ConsumeEnum<Operation>();
        // A save always takes a typed name, so saves keep creating presets. The other operations
        // use a listed name about half the time, since a random name would almost never match an
        // existing preset.
        const auto name =
            operation == Operation::save ? consumeName(input) : consumeTypedOrListedName(input, store);
        // Every name is checked before it is used, whichever way it was picked.
        requireNameMapsIntoPresetsFolder(store, name);

        switch (operation)
        {
        case Operation::save:
            saveAndCheck(store, name);
            break;
        case Operation::rename:
        {
            // The rename target is always typed, so a rename lands on an existing preset only when
            // a typed name happens to map to a listed file.
            const auto newName = consumeName(input);
            requireNameMapsIntoPresetsFolder(store, newName);
            renameAndCheck(store, name, newName);
            break;
        }
        case Operation::remove:
            removeAndCheck(store, name);
            break;
        case Operation::load:
            loadAndCheck(store, name);
            break;
        }

        // After every step, whatever it did, the list must match the files and nothing may exist
        // outside the presets folder.
        requireListMatchesFiles(store);
        requireNothingOutsidePresetsFolder(appData.root(), appData.presetsFolder());
    }
    return 0;
}
