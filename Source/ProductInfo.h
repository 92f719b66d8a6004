#pragma once

#include <juce_core/juce_core.h>

// The product's identity and the editor's base geometry. Every holder keeps its own copy.
struct ProductInfo
{
    juce::String name{"Sorvia"};
    juce::String version{JucePlugin_VersionString}; // from the VERSION file
    juce::String makerName{"Tolvar Audio"};
    juce::String makerFolder{"TolvarAudio"}; // the maker's name as a folder name

    float defaultWidth = 1200.0f;
    float defaultHeight = 800.0f;
    float menuBarHeightRatio = 0.09f;
    float minWidth = 400.0f;
    float maxWidth = 1200.0f;
};
