// The library's chorus as a bare VST3 plug-in, so that it can be timed through the same host
// code as Sorvia.vst3.
#include "PeerChorusSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A stereo-in, stereo-out processor with no parameters, no editor and no saved state, so hosted
// timing measures the chorus plus the host's own overhead.
class PeerChorusProcessor : public juce::AudioProcessor
{
public:
    PeerChorusProcessor()
        : AudioProcessor(BusesProperties()
                             .withInput("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "PeerChorus"; }
    // The chorus gets the same settings as the in-process run, with the host's rate and block
    // size.
    void prepareToPlay(double sampleRate, int blockSize) override
    {
        preparePeerChorus(chorus, sampleRate, blockSize);
    }
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        juce::ScopedNoDenormals noDenormals;
        juce::dsp::AudioBlock<float> block(buffer);
        chorus.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
    // Only stereo in and out is accepted, matching the two channels the chorus is prepared for;
    // the host cannot choose any other layout.
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo() &&
               layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    juce::dsp::Chorus<float> chorus;
};

// The plug-in wrapper calls this to create the instance; the caller owns the returned object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PeerChorusProcessor();
}
