#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// Side-by-side spectrograms with a stereo strip under each: the chorus shows as smeared,
// shimmering partials above and as side signal (stereo width) below.
namespace DemoPicture
{
struct Track
{
    juce::String title;
    juce::AudioBuffer<float> audio; // stereo
};

juce::Image draw(const std::vector<Track>& tracks, double sampleRate);
// The same picture at another width; with no heading, the heading and legend lines are left out
// (a page that shows the picture explains it in its own words).
juce::Image draw(const std::vector<Track>& tracks, double sampleRate, const juce::String& heading, int width);
bool writePng(const juce::Image& image, const juce::File& file);
} // namespace DemoPicture
