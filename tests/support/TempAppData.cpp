/*
 * Points XDG_CONFIG_HOME and HOME at a fresh temporary folder while the object lives; the
 * destructor restores both and deletes the folder.
 */
#include "support/TempAppData.h"

#include <cstdlib>

namespace
{
juce::String getEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String(value) : juce::String();
}

void setEnv(const char* name, const juce::String& value)
{
    // An unset variable reads back as empty, so restoring an empty value unsets it again.
    if (value.isEmpty())
        ::unsetenv(name);
    else
        ::setenv(name, value.toRawUTF8(), 1);
}
} // namespace

TempAppData::TempAppData()
    : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getNonexistentChildFile("sorvia-test-appdata", "", false)),
      previousXdg(getEnv("XDG_CONFIG_HOME")), previousHome(getEnv("HOME"))
{
    folder.createDirectory();
    setEnv("XDG_CONFIG_HOME", folder.getFullPathName());
    setEnv("HOME", folder.getFullPathName());
}

TempAppData::~TempAppData()
{
    setEnv("XDG_CONFIG_HOME", previousXdg);
    setEnv("HOME", previousHome);
    // Write permission comes back recursively first, so deletion also removes anything a test made
    // read-only.
    folder.setReadOnly(false, true);
    folder.deleteRecursively();
}

juce::File TempAppData::versionFolder() const
{
    return folder.getChildFile("TolvarAudio")
        .getChildFile("Sorvia")
        .getChildFile("version_" SORVIA_VERSION_STRING);
}

juce::File TempAppData::presetsFolder() const
{
    return versionFolder().getChildFile("Presets");
}
