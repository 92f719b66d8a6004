#include "HostEnvironment.h"
#include "Lv2Host.h"
#include "WindowGrab.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

// Usage: SorviaHostTests <path to Sorvia.vst3> [<path to Sorvia.lv2>] [GoogleTest options]
// Without the LV2 bundle, the LV2 tests are skipped.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2)
    {
        std::cerr
            << "usage: SorviaHostTests <path to Sorvia.vst3> [<path to Sorvia.lv2>] [GoogleTest options]\n";
        return 2;
    }

    // The plug-in creates its preset folder as soon as it is instantiated: point HOME and
    // XDG_CONFIG_HOME at a throw-away folder before anything is loaded.
    TempAppData appData;
    const auto here = juce::File::getCurrentWorkingDirectory();
    HostEnvironment::setUp(here.getChildFile(argv[1]), appData.presetsFolder());
    Lv2Host::setUp(argc > 2 ? here.getChildFile(argv[2]) : juce::File());

    WindowGrab::prepareBareServer();
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    Lv2Host::setUp({}); // the LV2 world goes while JUCE is still up
    return result;
}
