#pragma once

#include <juce_core/juce_core.h>

class TempAppData;

// What the host tests share: the bundle under test, named on the command line, and the
// throw-away application-data folder the loaded plug-in writes into.
namespace HostEnvironment
{
void setUp(const juce::File& sorviaBundle, const TempAppData& appData);

juce::File bundle();
juce::File moduleBinary(); // the shared object inside the bundle
const TempAppData& appData();
} // namespace HostEnvironment
