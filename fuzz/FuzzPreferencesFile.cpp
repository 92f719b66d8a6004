// Any contents of preferences.xml: the stored mode reads back as one of the four modes, and a
// damaged file never stands in the way of saving a new one.
#include "FuzzSupport.h"

#include "preferences/PreferencesStore.h"

namespace
{
const juce::StringArray knownModes{"auto", "low", "medium", "high"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace FuzzSupport;
    const auto& appData = environment();

    const PreferencesStore store(ProductInfo{}, appData.versionFolder());
    const auto file = store.getPreferencesFile();
    require(writeFile(file, data, size), "the preferences file can be written");

    for (const auto& defaultMode : knownModes)
        require(knownModes.contains(store.getGraphicsMode(defaultMode)), "the stored mode is a known mode");

    require(store.setGraphicsMode("medium"), "a new mode can be saved over any file");
    require(store.getGraphicsMode("auto") == "medium", "the saved mode reads back");
    return 0;
}
