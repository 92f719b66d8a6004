// Preset files are never lost: the file system refuses, fills up or half-completes an operation,
// and every earlier file must survive byte for byte while the operation reports its failure.

#include "processor/PluginProcessor.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
//==================================================================================================
// Fault injectors

// Sets or clears the immutable attribute; only a privileged user on a file system that
// supports it can do so.
bool setImmutable(const juce::File& file, bool immutable)
{
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done)
    {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

bool canCreateFileIn(const juce::File& folder)
{
    const auto probe = folder.getNonexistentChildFile("probe", ".tmp", false);
    const bool created = probe.create().wasOk();
    probe.deleteFile();
    return created;
}

// Makes a folder or file unchangeable for the lifetime of the object, by the first means the
// system enforces for this user. Cleared write-permission bits stop an ordinary user but not
// root (tests may well run as root); the immutable attribute stops root but only root may set it.
class ScopedUnchangeable
{
public:
    explicit ScopedUnchangeable(const juce::File& target) : file(target)
    {
        if (file.isDirectory() && file.setReadOnly(true))
        {
            if (!canCreateFileIn(file))
            {
                means = "cleared write permission";
                return;
            }
            file.setReadOnly(false);
        }
        if (setImmutable(file, true))
            means = "immutable attribute";
    }

    ~ScopedUnchangeable()
    {
        if (means == "immutable attribute")
            setImmutable(file, false);
        else if (means.isNotEmpty())
            file.setReadOnly(false);
    }

    bool isEnforced() const { return means.isNotEmpty(); }
    const juce::String& how() const { return means; }

private:
    juce::File file;
    juce::String means;
};

//==================================================================================================
// Everything under a folder, byte for byte (a folder is an empty entry with a trailing slash).
using FolderSnapshot = std::map<juce::String, juce::MemoryBlock>;

FolderSnapshot snapshot(const juce::File& root)
{
    FolderSnapshot entries;
    if (root.existsAsFile())
    {
        root.loadFileAsData(entries[root.getFileName()]);
        return entries;
    }
    for (const auto& entry :
         juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        const auto path = file.getRelativePathFrom(root);
        if (file.isDirectory())
            entries[path + "/"];
        else
            file.loadFileAsData(entries[path]);
    }
    return entries;
}

// An empty text when nothing changed, else one line per entry that appeared, vanished or changed.
std::string describeChanges(const FolderSnapshot& before, const FolderSnapshot& after)
{
    std::ostringstream changes;
    for (const auto& [path, bytes] : before)
    {
        const auto now = after.find(path);
        if (now == after.end())
            changes << "lost " << path << "\n";
        else if (now->second != bytes)
            changes << "changed " << path << "\n";
    }
    for (const auto& entry : after)
        if (before.count(entry.first) == 0)
            changes << "left behind " << entry.first << "\n";
    return changes.str();
}

//==================================================================================================
struct CurrentPreset
{
    juce::String name;
    bool isUser, modified;

    bool operator==(const CurrentPreset& other) const
    {
        return name == other.name && isUser == other.isUser && modified == other.modified;
    }
};

std::ostream& operator<<(std::ostream& out, const CurrentPreset& preset)
{
    return out << "(" << preset.name << ", user " << preset.isUser << ", modified " << preset.modified << ")";
}

CurrentPreset currentPresetOf(const SorviaAudioProcessor& processor)
{
    return {processor.getCurrentPresetName(), processor.isCurrentPresetUser(),
            processor.isCurrentPresetModified()};
}

// The operations that write to the presets folder; each must fail under the faults below.
struct PresetWrite
{
    const char* description;
    std::function<bool(SorviaAudioProcessor&)> run;
};

const PresetWrite saveOverAnEarlierPreset{"save over an earlier preset",
                                          [](auto& p) { return p.saveUserPreset("Alpha"); }};
const PresetWrite saveANewPreset{"save a new preset", [](auto& p) { return p.saveUserPreset("Delta"); }};
const PresetWrite renameTheCurrentPreset{"rename the current preset",
                                         [](auto& p) { return p.renameUserPreset("Beta", "Renamed"); }};
const PresetWrite deleteTheCurrentPreset{"delete the current preset",
                                         [](auto& p) { return p.deleteUserPreset("Beta"); }};
} // namespace

//==================================================================================================
// Three earlier presets on disk and "Beta" loaded as the current one: a save over "Alpha"
// that went through would change its bytes.
class PresetFileFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::pair<const char*, float> earlier[] = {{"Alpha", 10.0f}, {"Beta", 20.0f}, {"Gamma", 30.0f}};
        for (const auto& [name, mix] : earlier)
        {
            processor.setParameterValue("mix", mix);
            ASSERT_TRUE(processor.saveUserPreset(name));
        }
        ASSERT_TRUE(processor.loadUserPreset("Beta"));
    }

    // Runs each operation and checks that it failed, left every file as it was and kept the
    // current preset; `fault` wraps each operation (for faults that must not outlive it).
    void expectEachFailsAndChangesNothing(
        std::initializer_list<PresetWrite> operations, const juce::File& watched,
        const std::function<bool(const std::function<bool()>&)>& fault = [](const auto& op) { return op(); })
    {
        const auto filesBefore = snapshot(watched);
        const auto presetBefore = currentPresetOf(processor);
        for (const auto& operation : operations)
        {
            SCOPED_TRACE(operation.description);
            EXPECT_FALSE(fault([&] { return operation.run(processor); }))
                << "a failed write reported success";
            EXPECT_EQ(describeChanges(filesBefore, snapshot(watched)), "");
            EXPECT_EQ(currentPresetOf(processor), presetBefore);
        }
    }

    TempAppData appData;
    SorviaAudioProcessor processor;
    const juce::File presetsFolder = appData.presetsFolder();
};

TEST_F(PresetFileFaults, AnUnwritableFolderRefusesEveryChangeButStillLoads)
{
    const ScopedUnchangeable readOnly(presetsFolder);
    if (!readOnly.isEnforced())
        GTEST_SKIP() << "this user can neither make a folder read-only nor set the immutable attribute";
    SCOPED_TRACE(readOnly.how());

    expectEachFailsAndChangesNothing(
        {saveOverAnEarlierPreset, saveANewPreset, renameTheCurrentPreset, deleteTheCurrentPreset},
        presetsFolder);
    EXPECT_TRUE(processor.loadUserPreset("Gamma"));
    EXPECT_EQ(processor.parameters.getRawParameterValue("mix")->load(), 30.0f);
}

TEST_F(PresetFileFaults, AFileWhereTheFolderShouldBeIsNeverReplaced)
{
    // Works for every user, root included: nothing can be created inside a plain file.
    ASSERT_TRUE(presetsFolder.deleteRecursively());
    ASSERT_TRUE(presetsFolder.replaceWithText("not a folder"));
    const auto versionFolder = appData.versionFolder();

    expectEachFailsAndChangesNothing(
        {saveOverAnEarlierPreset, saveANewPreset, renameTheCurrentPreset, deleteTheCurrentPreset},
        versionFolder);
    EXPECT_TRUE(processor.presetStore.getUserPresetNames().isEmpty());
    EXPECT_FALSE(processor.loadUserPreset("Alpha"));
}

TEST_F(PresetFileFaults, ADirectoryAtTheTargetPathIsLeftAlone)
{
    const auto blocker = presetsFolder.getChildFile("Delta.xml");
    ASSERT_TRUE(blocker.createDirectory());
    ASSERT_TRUE(blocker.getChildFile("keep.txt").replaceWithText("someone else's"));
    const PresetWrite renameOntoTheDirectory{"rename onto the directory",
                                             [](auto& p) { return p.renameUserPreset("Beta", "Delta"); }};
    const PresetWrite deleteTheDirectory{"delete the directory",
                                         [](auto& p) { return p.deleteUserPreset("Delta"); }};
    const PresetWrite loadTheDirectory{"load the directory",
                                       [](auto& p) { return p.loadUserPreset("Delta"); }};

    expectEachFailsAndChangesNothing(
        {saveANewPreset, renameOntoTheDirectory, deleteTheDirectory, loadTheDirectory}, presetsFolder);
    EXPECT_EQ(processor.presetStore.getUserPresetNames(), juce::StringArray({"Alpha", "Beta", "Gamma"}));
}

TEST_F(PresetFileFaults, AFullDiskLosesNoEarlierPreset)
{
    const auto earlierSize = static_cast<rlim_t>(presetsFolder.getChildFile("Alpha.xml").getSize());
    ASSERT_GT(earlierSize, 2u);
    // No room at all fails the first write outright; room for part of the file makes the
    // write come back short without an error, which only a check of what landed can catch.
    for (const rlim_t room : {rlim_t{0}, rlim_t{1}, earlierSize / 2, earlierSize - 1})
    {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        expectEachFailsAndChangesNothing({saveOverAnEarlierPreset, saveANewPreset}, presetsFolder,
                                         [room](const auto& operation)
                                         {
                                             const ScopedFileSizeLimit diskFull(room);
                                             return operation();
                                         });
    }
    EXPECT_TRUE(processor.saveUserPreset("Alpha")) << "with room again, saving works";
}

// The last step of each operation is refused: a save writes its temporary file but cannot
// move it over the earlier one; a rename cannot move the file, copies it instead and then
// cannot remove the original; a delete cannot remove it at all.
TEST_F(PresetFileFaults, AnOperationWhoseSecondStepFailsKeepsTheEarlierFile)
{
    const ScopedUnchangeable alpha(presetsFolder.getChildFile("Alpha.xml"));
    const ScopedUnchangeable beta(presetsFolder.getChildFile("Beta.xml"));
    if (!alpha.isEnforced() || !beta.isEnforced())
        GTEST_SKIP() << "only a privileged user can make a single file unchangeable in a writable folder";

    expectEachFailsAndChangesNothing(
        {saveOverAnEarlierPreset, renameTheCurrentPreset, deleteTheCurrentPreset}, presetsFolder);
    EXPECT_TRUE(processor.saveUserPreset("Delta")) << "the folder itself stays writable";
}
