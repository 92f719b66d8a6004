#pragma once

#include "RenderOptions.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

class ProgressBar;

// One input file through the processor into one WAV file. Construction checks everything that
// can be checked before any audio is processed; the output appears only once it is complete.
class AudioFileRender
{
public:
    explicit AudioFileRender(const RenderOptions& options);

    // Why the input or output cannot be used, or ok.
    const juce::Result& getStatus() const { return status; }

    double getInputSeconds() const;

    // Preset and values must already be set on the processor.
    juce::Result render(SorviaAudioProcessor& processor, double tailSeconds, ProgressBar& progress);

private:
    juce::Result checkFiles();
    juce::Result checkOutput() const;
    juce::Result openInput();

    const RenderOptions& options;
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::Result status{juce::Result::ok()};
};

// A WAV writer onto the file in the chosen sample format, or nullptr if the file cannot be opened.
std::unique_ptr<juce::AudioFormatWriter> openWavWriter(const juce::File& file, double sampleRate,
                                                       int numChannels, SampleFormat format);
