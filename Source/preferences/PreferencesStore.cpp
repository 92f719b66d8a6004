#include "preferences/PreferencesStore.h"

#include "AppDataFolder.h"
#include "FileReplacement.h"
#include "WellFormedXml.h"

PreferencesStore::PreferencesStore(ProductInfo productInfo)
    : PreferencesStore(productInfo, AppDataFolder::getVersionFolder(productInfo))
{
}

PreferencesStore::PreferencesStore(ProductInfo productInfo, juce::File versionFolderToUse)
    : product(std::move(productInfo)), versionFolder(std::move(versionFolderToUse))
{
    AppDataFolder::createVersionFolder(versionFolder); // a failure shows up later as a failed write
}

juce::File PreferencesStore::getPreferencesFile() const
{
    // Never a bare file name: that would land in the working directory.
    if (versionFolder == juce::File())
        return {};
    return versionFolder.getChildFile(fileName);
}

juce::String PreferencesStore::sanitiseGraphicsMode(const juce::String& mode)
{
    static const juce::StringArray knownModes{"auto", "low", "medium", "high"};
    return knownModes.contains(mode, false) ? mode : fallbackMode;
}

juce::String PreferencesStore::getGraphicsMode(const juce::String& defaultMode) const
{
    const auto file = getPreferencesFile();
    if (file == juce::File() || !file.existsAsFile())
        return sanitiseGraphicsMode(defaultMode);

    const auto root = WellFormedXml::parse(file);
    // The tag's letter case is forgiven (hasTagName would also complain about it in the log).
    if (root == nullptr || !root->getTagName().equalsIgnoreCase(rootTag))
        return sanitiseGraphicsMode(defaultMode);

    return sanitiseGraphicsMode(root->getStringAttribute(graphicsModeAttribute, defaultMode));
}

bool PreferencesStore::setGraphicsMode(const juce::String& mode) const
{
    const auto file = getPreferencesFile();
    if (file == juce::File() || file.isDirectory() || !AppDataFolder::createVersionFolder(versionFolder))
        return false;

    juce::XmlElement root(rootTag);
    root.setAttribute(graphicsModeAttribute, sanitiseGraphicsMode(mode));
    // A failed or short write never costs the stored mode.
    return FileReplacement::writeXml(root, file) == FileReplacement::Outcome::written;
}
