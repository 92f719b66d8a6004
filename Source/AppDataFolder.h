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
} // namespace AppDataFolder
