#include "support/TempAppData.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's message manager must exist for parameters, timers and components.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A test that forgets its own TempAppData still never reaches the real user's folder.
    TempAppData sessionFolder;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
