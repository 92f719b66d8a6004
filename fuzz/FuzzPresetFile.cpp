// Any contents of a user preset file: loading it either applies a usable state and makes the
// preset current, or fails and changes nothing. The file itself is never rewritten.
#include "FuzzSupport.h"

namespace
{
const juce::String presetName{"Fuzzed"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace FuzzSupport;
    environment();

    SorviaAudioProcessor processor;
    processor.prepareToPlay(sampleRate, blockSize);
    const auto file = processor.presetStore.getPresetFile(presetName);
    require(writeFile(file, data, size), "the preset file can be written");

    const auto before = settingsOf(processor);
    const bool loaded = processor.loadUserPreset(presetName);
    const auto after = settingsOf(processor);

    require(!processor.isSuspended(), "processing resumes after a load");
    if (loaded)
        require(after.presetName == presetName && after.presetIsUser && !after.presetModified,
                "a loaded preset becomes current and unmodified");
    else
        require(after == before, "a preset that fails to load changes nothing");
    requireParametersInRange(processor);
    requireFiniteOutput(processor);

    require(fileHolds(file, data, size), "loading never rewrites the file");
    return 0;
}
