#include "HostEnvironment.h"
#include "WindowGrab.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

// Usage: SorviaHostTests <path to Sorvia.vst3> [GoogleTest options]
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2)
    {
        std::cerr << "usage: SorviaHostTests <path to Sorvia.vst3> [GoogleTest options]\n";
        return 2;
    }

    // The plug-in creates its preset folder as soon as it is instantiated: point HOME and
    // XDG_CONFIG_HOME at a throw-away folder before anything is loaded.
    TempAppData appData;
    HostEnvironment::setUp(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]),
                           appData.presetsFolder());

    WindowGrab::prepareBareServer();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
