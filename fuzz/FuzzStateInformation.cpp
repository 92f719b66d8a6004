// Any bytes a host hands back as saved state: restoring them never crashes, leaves every
// parameter usable, and whatever was restored saves and restores again to the same settings.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace FuzzSupport;
    environment();

    SorviaAudioProcessor processor;
    processor.prepareToPlay(sampleRate, blockSize);
    processor.setStateInformation(data, (int)size);
    requireParametersInRange(processor);
    requireFiniteOutput(processor);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    SorviaAudioProcessor restored;
    restored.setStateInformation(saved.getData(), (int)saved.getSize());
    require(settingsOf(restored).isCloseTo(settingsOf(processor)),
            "a saved state restores the same settings");
    return 0;
}
