#include "AppDataFolder.h"

#include "FileReplacement.h"

#include <optional>

namespace
{
const juce::String versionFolderPrefix{"version_"};

using VersionNumbers = juce::Array<int>;

// The numbers of a folder named like "version_1.0.10", or nothing for any other name.
std::optional<VersionNumbers> versionOfFolder(const juce::String& folderName)
{
    constexpr int longestNumber = 9; // fits an int
    if (!folderName.startsWith(versionFolderPrefix))
        return std::nullopt;
    const auto parts =
        juce::StringArray::fromTokens(folderName.substring(versionFolderPrefix.length()), ".", "");
    if (parts.isEmpty())
        return std::nullopt;
    VersionNumbers numbers;
    for (const auto& part : parts)
    {
        if (part.isEmpty() || part.length() > longestNumber || !part.containsOnly("0123456789"))
            return std::nullopt;
        numbers.add(part.getIntValue());
    }
    return numbers;
}

// Number by number; a missing number counts as 0, so 1.0 equals 1.0.0.
bool isEarlier(const VersionNumbers& version, const VersionNumbers& other)
{
    for (int index = 0; index < juce::jmax(version.size(), other.size()); ++index)
        if (version[index] != other[index])
            return version[index] < other[index];
    return false;
}

bool hasAnyOf(const juce::File& folder, const juce::StringArray& entries)
{
    for (const auto& entry : entries)
        if (folder.getChildFile(entry).exists())
            return true;
    return false;
}

juce::File newestEarlierFolderWith(const juce::File& versionFolder, const juce::StringArray& entries)
{
    const auto current = versionOfFolder(versionFolder.getFileName());
    if (!current)
        return {};

    juce::File newest;
    VersionNumbers newestVersion;
    const auto siblings = versionFolder.getParentDirectory().findChildFiles(juce::File::findDirectories,
                                                                            false, versionFolderPrefix + "*");
    for (const auto& folder : siblings)
    {
        const auto version = versionOfFolder(folder.getFileName());
        if (!version || !isEarlier(*version, *current) || !hasAnyOf(folder, entries))
            continue;
        if (newest == juce::File() || isEarlier(newestVersion, *version))
        {
            newest = folder;
            newestVersion = *version;
        }
    }
    return newest;
}

// Copies what is missing at target from source, file by file. JUCE's own copy can report success
// for a file cut short by a full disk, so each copy is compared, and one that failed is not left
// half written. What already stands at target is kept: a later copy into a version folder the
// user already works in never overwrites what was saved since. False when anything is missing.
bool copyVerified(const juce::File& source, const juce::File& target)
{
    if (source.isDirectory())
    {
        if (!target.isDirectory() && !target.createDirectory())
            return false;
        bool complete = true;
        // Links are left behind: one pointing back up would never end.
        for (const auto& child : source.findChildFiles(juce::File::findFilesAndDirectories, false))
            if (!child.isSymbolicLink())
                complete = copyVerified(child, target.getChildFile(child.getFileName())) && complete;
        return complete;
    }
    if (target.exists())
        return true;
    if (source.copyFileTo(target) && target.hasIdenticalContentTo(source))
        return true;
    target.deleteFile();
    return false;
}

bool copyEntries(const juce::File& from, const juce::File& to, const juce::StringArray& entries)
{
    bool complete = true;
    for (const auto& entry : entries)
        if (const auto source = from.getChildFile(entry); source.exists())
            complete = copyVerified(source, to.getChildFile(entry)) && complete;
    return complete;
}

const juce::String pendingCopyMarker{".carry-forward-pending"};
const juce::String stagingSuffix{".incomplete"};

juce::StringArray userEntries()
{
    return {AppDataFolder::presetsFolderName, AppDataFolder::preferencesFileName};
}

// A version folder made while the copy from the earlier version failed is completed later.
void completePendingCarryForward(const juce::File& versionFolder)
{
    const auto marker = versionFolder.getChildFile(pendingCopyMarker);
    if (!marker.existsAsFile())
        return;
    const auto earlier = newestEarlierFolderWith(versionFolder, userEntries());
    if (earlier == juce::File() || copyEntries(earlier, versionFolder, userEntries()))
        marker.deleteFile();
}
} // namespace

namespace AppDataFolder
{
juce::File getRoot()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE reads only ~/.config/user-dirs.dirs; the XDG base-directory variable comes first.
    // A relative value is invalid by that standard and ignored.
    const auto xdgConfigHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath(xdgConfigHome))
        return juce::File(xdgConfigHome);
#endif

#if !JUCE_WINDOWS
    // Without a home folder of its own the user has no per-user settings folder either:
    // never fall back to the filesystem root.
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    if (home.getFullPathName().isEmpty() || home == home.getParentDirectory())
        return {};
#endif

    const auto folder = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
    if (folder.getFullPathName().isEmpty() || folder == folder.getParentDirectory())
        return {};
    return folder;
}

juce::File getVersionFolder(const ProductInfo& product)
{
    const auto root = getRoot();
    if (root == juce::File())
        return {};
    return root.getChildFile(product.makerFolder)
        .getChildFile(product.name)
        .getChildFile(versionFolderPrefix + product.version);
}

bool carryForwardFromEarlierVersion(const juce::File& versionFolder, const juce::StringArray& entries)
{
    if (versionFolder == juce::File() || versionFolder.exists())
        return true;
    const auto earlier = newestEarlierFolderWith(versionFolder, entries);
    if (earlier == juce::File())
        return true;

    // A hidden name that no version folder can have; the rename into place is one step.
    const auto staging = versionFolder.getParentDirectory().getNonexistentChildFile(
        "." + versionFolder.getFileName() + stagingSuffix, {}, false);
    if (staging.createDirectory() && copyEntries(earlier, staging, entries) &&
        staging.moveFileTo(versionFolder))
        return true;
    staging.deleteRecursively();
    return false;
}

bool createVersionFolder(const juce::File& versionFolder)
{
    if (versionFolder == juce::File())
        return false;
    // A copy that a crash cut short leaves its hidden staging folder behind.
    FileReplacement::removeAbandoned(versionFolder.getParentDirectory(),
                                     "." + versionFolder.getFileName() + stagingSuffix + "*",
                                     juce::File::findDirectories);
    if (versionFolder.isDirectory())
    {
        completePendingCarryForward(versionFolder);
        return true;
    }
    if (carryForwardFromEarlierVersion(versionFolder, userEntries()))
        return versionFolder.isDirectory() || versionFolder.createDirectory();

    // The copy failed: the user can still save, and the copy is completed at a later start.
    if (versionFolder.createDirectory())
        versionFolder.getChildFile(pendingCopyMarker).create();
    return versionFolder.isDirectory();
}
} // namespace AppDataFolder
