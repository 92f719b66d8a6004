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

// Lets an upgrade show what the user kept with the version before. When versionFolder does not
// exist yet, it is made as a copy of the named entries (files or folders) of the newest earlier
// version_* folder beside it that has any of them; versions compare number by number, names that
// are not versions and newer versions are passed over. The earlier folder is only read. The copy
// is built under another name and renamed into place when complete, so a failure leaves no
// version folder behind and the next call tries again.
void carryForwardFromEarlierVersion(const juce::File& versionFolder, const juce::StringArray& entries);
} // namespace AppDataFolder
