#pragma once

#include "ProductInfo.h"

#include <juce_core/juce_core.h>

namespace AppDataFolder
{
// The per-user application-data folder: $XDG_CONFIG_HOME when it names an absolute folder,
// otherwise what JUCE reports (~/.config on Linux, the roaming AppData folder on Windows).
// Returns an empty File when no such folder can be determined; callers then write nothing.
juce::File getRoot();

// <root>/<makerFolder>/<name>/version_<version>, or an empty File when there is no root.
juce::File getVersionFolder(const ProductInfo& product);

// What a version folder holds of the user's: the preset files' folder and the preferences file.
inline const juce::String presetsFolderName{"Presets"};
inline const juce::String preferencesFileName{"preferences.xml"};

// Makes versionFolder, as the first start of a version does, carrying the user's presets and
// preferences forward from an earlier version first (carryForwardFromEarlierVersion). When that
// copy fails the folder is made anyway, so the user can save, and later calls complete the copy
// with what is missing, never overwriting what was saved since. Staging folders that a crash left
// are removed. False only when there is no folder.
bool createVersionFolder(const juce::File& versionFolder);

// Lets an upgrade show what the user kept with the version before. When versionFolder does not
// exist yet, it is made as a copy of the named entries (files or folders) of the newest earlier
// version_* folder beside it that has any of them; versions compare number by number, names that
// are not versions and newer versions are passed over. The earlier folder is only read. The copy
// is built under another name and renamed into place when complete, so a failure leaves no
// version folder behind and the next call tries again. False only when a copy was due and failed.
bool carryForwardFromEarlierVersion(const juce::File& versionFolder, const juce::StringArray& entries);
} // namespace AppDataFolder
