/*
 * Keeps the graphics-mode preference as one attribute on the root element of an XML file in the
 * product's version folder, and creates that folder on construction if it is missing. Reading
 * falls back to the given default whenever there is no folder, no file, unparsable XML or a root
 * with the wrong tag. Every value read or written passes through sanitiseGraphicsMode, so only a
 * known mode name or fallbackMode enters the file or comes out of it.
 */
#include "editor/PreferencesStore.h"

#include "AppDataFolder.h"

PreferencesStore::PreferencesStore(ProductInfo productInfo)
    : product(std::move(productInfo)), makerFolderName(product.makerFolder), productFolderName(product.name)
{
    const auto folder = getVersionFolder();
    if (folder != juce::File() && !folder.isDirectory())
        folder.createDirectory(); // a failure shows up later as a failed write
}

juce::File PreferencesStore::getVersionFolder() const
{
    auto layout = product;
    layout.makerFolder = makerFolderName;
    layout.name = productFolderName;
    return AppDataFolder::getVersionFolder(layout);
}

juce::File PreferencesStore::getPreferencesFile() const
{
    const auto folder = getVersionFolder();
    if (folder == juce::File())
        return {};
    return folder.getChildFile(fileName);
}

juce::String PreferencesStore::sanitiseGraphicsMode(const juce::String& mode)
{
    static const juce::StringArray knownModes{"auto", "low", "medium", "high"};
    // The match is case-sensitive: "Low" is not "low" and becomes fallbackMode.
    return knownModes.contains(mode, false) ? mode : fallbackMode;
}

juce::String PreferencesStore::getGraphicsMode(const juce::String& defaultMode) const
{
    const auto file = getPreferencesFile();
    if (file == juce::File() || !file.existsAsFile())
        return sanitiseGraphicsMode(defaultMode);

    juce::XmlDocument document(file);
    const auto root = document.getDocumentElement();
    if (root == nullptr || !root->hasTagName(rootTag))
        return sanitiseGraphicsMode(defaultMode);

    // A root without the attribute yields defaultMode, which is sanitised like a stored value.
    return sanitiseGraphicsMode(root->getStringAttribute(graphicsModeAttribute, defaultMode));
}

bool PreferencesStore::setGraphicsMode(const juce::String& mode) const
{
    const auto file = getPreferencesFile();
    if (file == juce::File() || file.isDirectory())
        return false;

    // A fresh root with only the mode replaces the whole file, so other attributes an existing
    // file held are not carried over.
    juce::XmlElement root(rootTag);
    root.setAttribute(graphicsModeAttribute, sanitiseGraphicsMode(mode));
    // writeTo goes through a temporary file that then replaces the old one, so a failed write
    // never costs the stored mode.
    return root.writeTo(file);
}
