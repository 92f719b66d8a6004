#include "AppDataFolder.h"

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
        .getChildFile("version_" + product.version);
}
} // namespace AppDataFolder
