#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sorvia's LV2 bundle, loaded through JUCE's LV2 hosting (lilv with the URID map, options and
// block-length features a Linux LV2 host offers).
namespace Lv2Host
{
// The identity hosts store in their sessions: it must never change.
inline constexpr const char* sorviaUri = "https://tolvar-audio.example/plugins/sorvia";

// An empty File: no LV2 bundle under test (and the LV2 world, once used, is let go).
void setUp(const juce::File& sorviaLv2Bundle);
juce::File bundle();

// The descriptions JUCE's LV2 format gives for Sorvia's URI once the bundle's folder is scanned,
// and Sorvia loaded from it (a test failure is recorded when it does not load from this bundle).
juce::OwnedArray<juce::PluginDescription> describeSorvia();
std::unique_ptr<juce::AudioPluginInstance> loadSorvia(double sampleRate, int blockSize);

// Another LV2 plug-in, installed where hosts look for them; none when it is not installed.
std::unique_ptr<juce::AudioPluginInstance> loadInstalled(const juce::String& uri, double sampleRate,
                                                         int blockSize);

// The host's state is lilv's Turtle, which carries the plug-in's own state block base64-encoded
// under <URI>:StateString. These read it out of a saved state and write another one into it.
juce::MemoryBlock pluginStateIn(const juce::MemoryBlock& hostState);
juce::MemoryBlock withPluginState(const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState);
} // namespace Lv2Host
