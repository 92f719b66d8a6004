/*
 * Drives the processor's audio path through ProcessorDriver and a local ChordPlayer to check the
 * engine's transitions. Power and mode requests fade out over a length that scales with the sample
 * rate, apply at the dry moment, reset voices where the voicing changes, and fade back in with no
 * jump in gain. Further tests cover bit-exact pass-through when off, bypassed or unprepared, the
 * width of the dry signal at zero mix, empty and non-finite buffers, and output that ignores block
 * size and repeated prepares. With chord input, they check that no switch clicks.
 * getEngineSnapshot exposes gain, transition, voicing, reset count and LFO phases between renders.
 */
#include "support/AudioChecks.h"
#include "support/ProcessorDriver.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

using Transition = ChorusEngine::Transition;

namespace
{
// Renders one sample at a time and records the transition gain after each.
std::vector<float> gainTrace(ProcessorDriver& d, int numSamples)
{
    std::vector<float> gains;
    d.render(numSamples, 2, 1,
             [&](int start)
             {
                 // The callback receives each block's start. Skipping start 0 and reading once
                 // more after the render gives one gain per sample, with gains[k] holding the gain
                 // after k + 1 samples.
                 if (start > 0)
                     gains.push_back(d.processor.getEngineSnapshot().gain);
             });
    gains.push_back(d.processor.getEngineSnapshot().gain);
    return gains;
}

// Steps one sample at a time and returns how many samples passed until the engine reports idle,
// counting the sample that got there. It returns -1 if the engine is still busy at limit. An
// engine that is already idle still returns 1.
int samplesUntilIdle(ProcessorDriver& d, int limit = 5000)
{
    for (int n = 1; n <= limit; ++n)
    {
        d.render(1, 2, 1);
        if (d.processor.getEngineSnapshot().transition == Transition::idle)
            return n;
    }
    return -1;
}
} // namespace

TEST(ProcessingChain, FadeLengthsFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int fadeOut, fadeIn;
    };
    // 352/44100 and 384/48000 are both about 8 ms, and 529/44100 and 576/48000 both about 12 ms,
    // so the fades scale with the rate.
    for (const auto& c : {Case{44100.0, 352, 529}, Case{48000.0, 384, 576}})
    {
        ProcessorDriver d(c.rate);
        // Renders first so the engine is running steadily before power is switched.
        d.render(1000);
        d.processor.setParameterValue("power", 0.0f);
        EXPECT_EQ(samplesUntilIdle(d), c.fadeOut) << c.rate;
        d.processor.setParameterValue("power", 1.0f);
        EXPECT_EQ(samplesUntilIdle(d), c.fadeIn) << c.rate;
    }
}

TEST(ProcessingChain, PowerOffGlidesToBitExactPassThroughAndSilentBands)
{
    ProcessorDriver d;
    d.render(4096);
    d.processor.setParameterValue("power", 0.0f);
    const auto r = d.render(4096);
    // Samples up to 350 still carry wet signal while the gain falls. From 351 on, the output
    // equals the input bit for bit.
    EXPECT_FALSE(isDry(r, 0, 350));
    EXPECT_TRUE(isDry(r, 351, 4096));

    SpectrumAnalyser::Bands bands;
    // With power off, the bands read exactly zero, not merely small values.
    d.processor.copySpectrumBands(bands);
    for (float b : bands)
        EXPECT_EQ(b, 0.0f);
}

// Without a display the analysis is off: the audio is the same, the bands stay zero.
TEST(ProcessingChain, SpectrumAnalysisOffLeavesTheAudioAndSilencesTheBands)
{
    ProcessorDriver analysed, unanalysed;
    // Only this driver turns analysis on. The other keeps its default, which this test expects to
    // be off.
    analysed.processor.setSpectrumAnalysisEnabled(true); // as an open display does
    const auto expected = analysed.render(8192);
    const auto r = unanalysed.render(8192);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ(r.output.getSample(c, i), expected.output.getSample(c, i)) << c << ", " << i;

    SpectrumAnalyser::Bands with, without;
    analysed.processor.copySpectrumBands(with);
    unanalysed.processor.copySpectrumBands(without);
    EXPECT_GT(*std::max_element(with.begin(), with.end()), 0.0f);
    for (float b : without)
        EXPECT_EQ(b, 0.0f);
}

TEST(ProcessingChain, PowerOnFadesInWithoutClearingTheVoices)
{
    ProcessorDriver d;
    d.render(4096);
    d.processor.setParameterValue("power", 0.0f);
    // 1024 samples complete the fade-out, leaving the engine idle and off.
    d.render(1024);
    const auto before = d.processor.getEngineSnapshot();
    d.processor.setParameterValue("power", 1.0f);
    // Power-on goes straight into fadingIn. gains[0] is already 1/529 after one sample, and
    // gains[528] reaches exactly 1 after 529 samples.
    const auto gains = gainTrace(d, 600);
    EXPECT_EQ(d.processor.getEngineSnapshot().transition, Transition::idle);
    // Power-on keeps the voices, so the reset count is unchanged, unlike a mode switch.
    EXPECT_EQ(d.processor.getEngineSnapshot().voiceResets, before.voiceResets);
    EXPECT_NEAR(gains[0], 1.0f / 529.0f, 1e-6f) << "no fade-out first";
    EXPECT_EQ(gains[528], 1.0f);
}

TEST(ProcessingChain, ModeSwitchFadesOutResetsAndFadesInWithTheNewVoicing)
{
    ProcessorDriver d;
    d.render(4096);
    // Here the change is only requested. The voicing switches once the fade-out reaches gain zero.
    d.processor.setParameterValue("mode", 0.0f);
    EXPECT_EQ(d.processor.getEngineSnapshot().activeVoicing, VoicingMode::modern)
        << "the voicing waits for the dry moment";

    // 352 one-sample blocks reach the end of the fade-out. There the voicing switches, the voices
    // reset once, and the fade-in starts from gain 0.
    d.render(352, 2, 1);
    const auto atDryMoment = d.processor.getEngineSnapshot();
    EXPECT_EQ(atDryMoment.activeVoicing, VoicingMode::classic);
    EXPECT_EQ(atDryMoment.transition, Transition::fadingIn);
    EXPECT_EQ(atDryMoment.gain, 0.0f);
    EXPECT_EQ(atDryMoment.voiceResets, 1);
    // Reset to 0 and a quarter cycle, then advanced by the one sample that followed.
    EXPECT_NEAR(atDryMoment.lfoPhaseA, 0.0f, 1e-3f);
    EXPECT_NEAR(atDryMoment.lfoPhaseB, juce::MathConstants<float>::halfPi, 1e-3f);

    // The fade-in then takes 529 samples and ends at exact unity.
    EXPECT_EQ(samplesUntilIdle(d), 529);
    EXPECT_EQ(d.processor.getEngineSnapshot().gain, 1.0f);
}

TEST(ProcessingChain, ModeSwitchWhilePoweredOffHappensAtOnce)
{
    ProcessorDriver d;
    d.processor.setParameterValue("power", 0.0f);
    // With power off and the fade finished, the mode change needs no dip: the voicing switches in
    // the next block and the output stays dry.
    d.render(1024);
    d.processor.setParameterValue("mode", 0.0f);
    const auto r = d.render(512);
    EXPECT_TRUE(isDry(r, 0, 512));
    EXPECT_EQ(d.processor.getEngineSnapshot().activeVoicing, VoicingMode::classic);
}

TEST(ProcessingChain, RequestsDuringAFadeNeverMakeTheGainJump)
{
    // The largest allowed change per sample is the fade-out step 1/352 plus a small tolerance. The
    // fade-in step of 1/529 is smaller.
    const float maxStep = 1.0f / 352.0f + 1e-5f;
    // 100 reverses the request during the fade-out. 351 + 200 lands past the dry moment, about 200
    // samples into the fade-in.
    for (const int samplesIntoFade : {100, 351 + 200})
    {
        ProcessorDriver d;
        d.render(2048);
        d.processor.setParameterValue("mode", 0.0f);
        auto gains = gainTrace(d, samplesIntoFade);
        // Switching back mid-fade must continue from the current gain rather than restart from 1
        // or 0.
        d.processor.setParameterValue("mode", 1.0f);
        const auto after = gainTrace(d, 2000);
        gains.insert(gains.end(), after.begin(), after.end());
        // gains joins both traces, so the check also covers the step across the second request.
        for (size_t i = 1; i < gains.size(); ++i)
            ASSERT_LE(std::abs(gains[i] - gains[i - 1]), maxStep) << samplesIntoFade << " at " << i;
        // After both requests, the engine ends in the mode the parameter now holds, at full gain.
        EXPECT_EQ(d.processor.getEngineSnapshot().activeVoicing, VoicingMode::modern);
        EXPECT_EQ(gains.back(), 1.0f);
    }
}

TEST(ProcessingChain, MixZeroKeepsOnlyTheWidthOfTheDrySignal)
{
    struct Case
    {
        float mode, widthScale;
    };
    // At zero mix, mode 0 scales the side by 1.14 and mode 1 by 1.35.
    for (const auto& c : {Case{0.0f, 1.14f}, Case{1.0f, 1.35f}})
    {
        ProcessorDriver d;
        d.processor.setParameterValue("mix", 0.0f);
        d.processor.setParameterValue("mode", c.mode);
        d.render(2048);
        // A single-sample block with full left and silent right, sent after 2048 samples of
        // settling at zero mix.
        juce::AudioBuffer<float> buffer(2, 1);
        buffer.setSample(0, 0, 1.0f);
        buffer.setSample(1, 0, 0.0f);
        juce::MidiBuffer midi;
        d.processor.processBlock(buffer, midi);
        // mid 0.5, side 0.5: left = 0.5 + ws * 0.5
        EXPECT_NEAR(buffer.getSample(0, 0), 0.5f + c.widthScale * 0.5f, 1e-5f) << c.mode;
        EXPECT_NEAR(buffer.getSample(1, 0), 0.5f - c.widthScale * 0.5f, 1e-5f) << c.mode;
    }
}

TEST(ProcessingChain, MonoBuffersWriteMidPlusScaledSide)
{
    ProcessorDriver d;
    d.processor.setParameterValue("mix", 0.0f);
    // The driver renders one channel, which gives both voices the same input.
    d.render(1024, 1);
    juce::AudioBuffer<float> buffer(1, 1);
    buffer.setSample(0, 0, 0.4f);
    juce::MidiBuffer midi;
    // With identical voice inputs the side is zero, so 0.4 comes back unchanged.
    d.processor.processBlock(buffer, midi);
    EXPECT_FLOAT_EQ(buffer.getSample(0, 0), 0.4f) << "both voices see the same input: no side";
}

TEST(ProcessingChain, BufferWithoutChannelsLeavesARequestPending)
{
    ProcessorDriver d;
    d.render(1024);
    d.processor.setParameterValue("power", 0.0f);
    juce::AudioBuffer<float> empty(0, 512);
    juce::MidiBuffer midi;
    // A buffer with no channels returns without taking up the pending power request.
    d.processor.processBlock(empty, midi);
    EXPECT_EQ(d.processor.getEngineSnapshot().transition, Transition::idle);
    // The next real sample picks the request up and starts the fade-out.
    d.render(1);
    EXPECT_EQ(d.processor.getEngineSnapshot().transition, Transition::fadingOut);
}

TEST(ProcessingChain, BeforePrepareTheInputPassesThrough)
{
    SorviaAudioProcessor processor;
    juce::AudioBuffer<float> buffer(2, 256);
    for (int i = 0; i < 256; ++i)
    {
        buffer.setSample(0, i, std::sin(0.1f * (float)i));
        buffer.setSample(1, i, std::cos(0.1f * (float)i));
    }
    juce::AudioBuffer<float> input(buffer);
    juce::MidiBuffer midi;
    // No prepareToPlay has run, so the block must come back unchanged.
    processor.processBlock(buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(buffer.getSample(c, i), input.getSample(c, i));
}

TEST(ProcessingChain, HostAutomationOfPowerAndModeIsHeard)
{
    ProcessorDriver d;
    d.render(2048);
    auto* power = d.processor.parameters.getParameter("power");
    // setValueNotifyingHost takes normalised values. For power, 0 means off.
    power->setValueNotifyingHost(0.0f); // as the host's automation would
    auto r = d.render(2048);
    EXPECT_TRUE(isDry(r, 351, 2048));

    power->setValueNotifyingHost(1.0f);
    d.render(2048);
    // For mode, the normalised 0 is mode 0.
    d.processor.parameters.getParameter("mode")->setValueNotifyingHost(0.0f);
    d.render(352, 2, 1);
    EXPECT_EQ(d.processor.getEngineSnapshot().activeVoicing, VoicingMode::classic);
    // An LFO phase back near 0 after the dry moment shows the voices were cleared.
    EXPECT_NEAR(d.processor.getEngineSnapshot().lfoPhaseA, 0.0f, 1e-3f) << "the voices were reset";
}

// A host may send power and mode in either order within one block, by automation or through our
// own setter: the engine ends in the voicing the mode parameter holds, from cleared voices.
TEST(ProcessingChain, PowerAndModeInOneBlockEndInTheVoicingTheParameterHolds)
{
    struct Order
    {
        const char* name;
        bool modeFirst, byAutomation;
    };
    const Order orders[] = {{"mode first, automation", true, true},
                            {"power first, automation", false, true},
                            {"mode first, setParameterValue", true, false},
                            {"power first, setParameterValue", false, false}};
    for (const auto& order : orders)
    {
        // Each order starts from a fresh driver with power off and the fade finished, so
        // voiceResets starts at 0.
        ProcessorDriver d; // MODERN
        d.processor.setParameterValue("power", 0.0f);
        d.render(2048);
        auto set = [&](const char* id, float value)
        {
            auto* parameter = d.processor.parameters.getParameter(id);
            if (order.byAutomation)
                parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
            else
                d.processor.setParameterValue(id, value);
        };
        if (order.modeFirst)
            set("mode", 0.0f);
        set("power", 1.0f);
        if (!order.modeFirst)
            set("mode", 0.0f);
        // 4096 samples cover the fade-in. Whatever the order, the result must be mode 0, one reset
        // and full gain.
        d.render(4096);

        const auto s = d.processor.getEngineSnapshot();
        EXPECT_EQ(s.activeVoicing, VoicingMode::classic) << order.name;
        EXPECT_EQ(s.voiceResets, 1) << order.name;
        EXPECT_EQ(s.gain, 1.0f) << order.name;
    }
}

TEST(ProcessingChain, NonFiniteInputDoesNotPoisonLaterOutput)
{
    ProcessorDriver d;
    d.render(2048);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    // NaN on left sample 10 and infinity on right sample 20, in an otherwise silent block.
    buffer.setSample(0, 10, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample(1, 20, std::numeric_limits<float>::infinity());
    juce::MidiBuffer midi;
    d.processor.processBlock(buffer, midi);
    // Every later sample must be finite, so the bad values did not stay in the engine's state.
    const auto r = d.render(8192);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8192; ++i)
            ASSERT_TRUE(std::isfinite(r.output.getSample(c, i))) << c << " " << i;
    SpectrumAnalyser::Bands bands;
    d.processor.copySpectrumBands(bands);
    for (float b : bands)
        EXPECT_TRUE(std::isfinite(b));
}

TEST(ProcessingChain, PrepareStartsFromThePowerParameter)
{
    ProcessorDriver d;
    // Power goes off before prepare, so prepare reads the parameter and starts at gain 0 with no
    // fade.
    d.processor.parameters.getParameter("power")->setValueNotifyingHost(0.0f);
    d.processor.prepareToPlay(48000.0, 256);
    const auto s = d.processor.getEngineSnapshot();
    EXPECT_EQ(s.gain, 0.0f);
    EXPECT_EQ(s.delayLineLength, 3842);
    // Dry from the very first sample, because there is nothing to fade out.
    EXPECT_TRUE(isDry(d.render(1024), 0, 1024));
}

// Hosts prepare more than once and send blocks of any size up to (and, carelessly, beyond)
// what they announced: the output depends on neither.
TEST(ProcessingChain, OutputIgnoresRepeatedPreparesAndBlockSizes)
{
    ProcessorDriver reference(48000.0, 512);
    const auto expected = reference.render(12288);

    ProcessorDriver d(48000.0, 64);
    // A second prepare with the same settings must not change later output.
    d.processor.prepareToPlay(48000.0, 64);
    // Sizes run from 1 up to 4096, far beyond the announced 64. They sum to the reference's 12288
    // samples.
    const int blocks[] = {1, 7, 64, 511, 4096, 4096, 3513};
    ASSERT_EQ(std::accumulate(std::begin(blocks), std::end(blocks), 0), 12288);
    int done = 0;
    juce::AudioBuffer<float> output(2, 12288);
    for (int block : blocks)
    {
        // Each render is copied in at offset done, building one continuous buffer to compare
        // exactly.
        const auto r = d.render(block, 2, block);
        for (int c = 0; c < 2; ++c)
            output.copyFrom(c, done, r.output, c, 0, block);
        done += block;
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < done; ++i)
            ASSERT_EQ(output.getSample(c, i), expected.output.getSample(c, i))
                << "channel " << c << " sample " << i;
}

namespace
{
// A sustained two-note chord per channel.
float chord(int channel, long long i, double sampleRate)
{
    // The sample index is absolute, so consecutive blocks and play calls continue one waveform
    // with no seam.
    const double t = (double)i / sampleRate;
    // Two tones at 0.3 peak at no more than 0.6. The channels differ in pitch, so the signal
    // carries side content.
    const double low = channel == 0 ? 220.0 : 277.2, high = channel == 0 ? 330.0 : 415.3;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    return (float)(0.3 * std::sin(twoPi * low * t) + 0.3 * std::sin(twoPi * high * t));
}

// Plays a signal through the processor block by block, as a host does: through processBlock, or
// through processBlockBypassed while the host's bypass is on.
class ChordPlayer
{
public:
    ChordPlayer(SorviaAudioProcessor& p, double rate, int block)
        : processor(p), sampleRate(rate), blockSize(block)
    {
        // Starts empty; each play call grows the buffer.
        output.setSize(2, 0);
    }

    void play(double seconds, bool silentInput = false)
    {
        // Seconds are truncated to whole samples.
        const int total = (int)(seconds * sampleRate);
        const int first = output.getNumSamples();
        // Input and output grow while keeping what earlier play calls recorded, so positions count
        // from the first call.
        output.setSize(2, first + total, true);
        input.setSize(2, first + total, true);
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min(blockSize, total - start);
            // Shrinks the final block without reallocating. Its contents are overwritten below.
            buffer.setSize(2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample(c, i, silentInput ? 0.0f : chord(c, first + start + i, sampleRate));
            // The input is stored before processing, because the processor overwrites the buffer
            // in place.
            for (int c = 0; c < 2; ++c)
                input.copyFrom(c, first + start, buffer, c, 0, n);
            // hostBypass is read per block, so changing it between play calls switches at a block
            // boundary.
            if (hostBypass)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom(c, first + start, buffer, c, 0, n);
        }
    }

    // Samples played so far, used as the position where the next switch takes effect.
    int position() const { return output.getNumSamples(); }

    float largestSecondDifference(int from, int to) const
    {
        // The leading :: picks the free function from the shared checks over this member of the
        // same name.
        return ::largestSecondDifference(output, from, to);
    }

    float peak(int from, int to) const
    {
        // Returns the largest magnitude over both channels in [from, to).
        float largest = 0.0f;
        for (int c = 0; c < 2; ++c)
            largest = std::max(largest, output.getMagnitude(c, from, to - from));
        return largest;
    }

    bool allFinite() const
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < output.getNumSamples(); ++i)
                if (!std::isfinite(output.getSample(c, i)))
                    return false;
        return true;
    }

    // True when [from, to) of the output equals the input bit for bit.
    bool isDry(int from, int to) const
    {
        for (int c = 0; c < 2; ++c)
            for (int i = from; i < to; ++i)
                if (output.getSample(c, i) != input.getSample(c, i))
                    return false;
        return true;
    }

    SorviaAudioProcessor& processor;
    bool hostBypass = false;

private:
    double sampleRate;
    int blockSize;
    juce::AudioBuffer<float> input, output;
};

// setUp runs before prepareToPlay, and beforeSwitch runs followed by 0.3 s of play. doSwitch is
// the change being measured. An empty setUp or beforeSwitch is skipped.
struct SwitchCase
{
    const char* name;
    std::function<void(ChordPlayer&)> setUp, beforeSwitch, doSwitch;
};

void setMode(ChordPlayer& h, int mode)
{
    h.processor.setParameterValue("mode", (float)mode);
}

// The preset's own settings, but the other voicing: loading it changes only the voicing.
void setUpBesideClassicClean(ChordPlayer& h)
{
    h.processor.loadFactoryPreset("Classic Clean");
    setMode(h, 1);
}

// Saves the state of a separate processor after setUp, so the block can later be restored into the
// processor under test.
juce::MemoryBlock stateOf(const std::function<void(SorviaAudioProcessor&)>& setUp)
{
    SorviaAudioProcessor source;
    setUp(source);
    juce::MemoryBlock block;
    source.getStateInformation(block);
    return block;
}

std::function<void(ChordPlayer&)> loadFactory(const char* name)
{
    return [name](ChordPlayer& h) { h.processor.loadFactoryPreset(name); };
}

std::function<void(ChordPlayer&)> restore(const juce::MemoryBlock& state)
{
    // The block is captured by value, so the returned switch keeps its own copy of the state.
    return [state](ChordPlayer& h)
    { h.processor.setStateInformation(state.getData(), (int)state.getSize()); };
}

std::function<void(ChordPlayer&)> bypass(bool on)
{
    return [on](ChordPlayer& h) { h.hostBypass = on; };
}
} // namespace

// Every switch is a short cross-fade: the output's largest second difference in the 60 ms after
// a switch stays within a few times that of steady playing. A click is a step in mid-waveform:
// stale audio read after power-on, fresh input reaching silenced lines, taps jumping when the
// voicing's constants change while the fade-in already runs, or a preset's new settings heard
// while the fade-out has only begun. The preset pairs differ in every setting.
TEST(ProcessingChain, SwitchesDoNotClick)
{
    TempAppData appData;
    // Three saved states: mode 0 on otherwise default settings, and two factory presets.
    const auto savedClassic = stateOf([](auto& p) { p.setParameterValue("mode", 0.0f); });
    const auto saved80sShine = stateOf([](auto& p) { p.loadFactoryPreset("80s Shine"); });
    const auto savedSlowBloom = stateOf([](auto& p) { p.loadFactoryPreset("Slow Bloom"); });
    {
        // This source lives only in this scope. Its user presets are written to the shared presets
        // folder, so later processors can load them by name.
        SorviaAudioProcessor source;
        source.loadFactoryPreset("Liquid Motion");
        ASSERT_TRUE(source.saveUserPreset("Liquid User"));
        source.loadFactoryPreset("Slow Bloom");
        ASSERT_TRUE(source.saveUserPreset("Bloom User"));
    }
    // Returns a switch that loads the named user preset and fails the run if loading fails.
    const auto loadUser = [](const char* name)
    { return [name](ChordPlayer& h) { ASSERT_TRUE(h.processor.loadUserPreset(name)); }; };

    const SwitchCase cases[] = {
        {"power off then on",
         {},
         [](auto& h) { h.processor.setParameterValue("power", 0.0f); },
         [](auto& h) { h.processor.setParameterValue("power", 1.0f); }},
        {"MODERN to CLASSIC", {}, {}, [](auto& h) { setMode(h, 0); }},
        {"CLASSIC to MODERN", [](auto& h) { setMode(h, 0); }, {}, [](auto& h) { setMode(h, 1); }},
        {"preset with the other voicing", setUpBesideClassicClean, {}, loadFactory("Classic Clean")},
        {"state restore with the other voicing", {}, {}, restore(savedClassic)},
        {"factory preset, voicing kept", loadFactory("Classic Clean"), {}, loadFactory("80s Shine")},
        {"factory preset, voicing changed", loadFactory("Subtle Width"), {}, loadFactory("Dream Wash")},
        {"user preset, voicing kept", loadFactory("Wide Chorus"), {}, loadUser("Liquid User")},
        {"user preset, voicing changed", loadFactory("Modern Glass"), {}, loadUser("Bloom User")},
        {"state restore, voicing kept", loadFactory("Classic Clean"), {}, restore(saved80sShine)},
        {"state restore, voicing changed", loadFactory("Modern Glass"), {}, restore(savedSlowBloom)},
        {"host bypass on", {}, {}, bypass(true)},
        {"host bypass off", {}, bypass(true), bypass(false)},
    };
    // The window after a switch may be at most four times as rough as steady playing.
    constexpr float maxClickRatio = 4.0f;

    // 13 cases at 3 rates and 3 block sizes give 117 runs, each on a fresh processor.
    for (const auto& c : cases)
        for (const double sampleRate : {44100.0, 48000.0, 96000.0})
            for (const int blockSize : {37, 512, 4096})
            {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", " << sampleRate << " Hz, blocks of " << blockSize);
                SorviaAudioProcessor processor;
                ChordPlayer player(processor, sampleRate, blockSize);
                // setUp runs before prepareToPlay, so a preset or mode chosen there is in place
                // from the first sample.
                if (c.setUp)
                    c.setUp(player);
                processor.prepareToPlay(sampleRate, blockSize);

                player.play(0.3);
                // The first 0.1 s is skipped as settling; the rest of the 0.3 s sets the steady
                // baseline.
                const float steady =
                    player.largestSecondDifference((int)(0.1 * sampleRate), player.position());
                if (c.beforeSwitch)
                {
                    c.beforeSwitch(player);
                    player.play(0.3);
                }
                c.doSwitch(player);
                // The switch applies from the next block, so the measured window starts at the
                // current position.
                const int switchedAt = player.position();
                player.play(0.1);

                const float after =
                    player.largestSecondDifference(switchedAt, switchedAt + (int)(0.06 * sampleRate));
                EXPECT_LE(after / steady, maxClickRatio);
                EXPECT_TRUE(player.allFinite());
            }
}

// The host's bypass fades the wet signal out, then passes the input through bit for bit; the
// power parameter and the current preset are left as they were.
TEST(ProcessingChain, HostBypassFadesToBitExactPassThroughWithoutTouchingPower)
{
    struct Case
    {
        double sampleRate;
        int fadeOut;
    };
    // 352 at 44100 Hz and 768 at 96000 Hz are the same duration, so the bypass fade scales with
    // the rate.
    for (const auto& c : {Case{44100.0, 352}, Case{96000.0, 768}})
    {
        SorviaAudioProcessor processor;
        processor.loadFactoryPreset("Dual Voice");
        processor.prepareToPlay(c.sampleRate, 512);
        ChordPlayer player(processor, c.sampleRate, 512);
        player.play(0.2);
        const int bypassedAt = player.position();
        // From here, blocks go through processBlockBypassed.
        player.hostBypass = true;
        player.play(0.2);
        // Wet signal is still heard until two samples before the fade length. From one sample
        // before it, the output is the input bit for bit.
        EXPECT_FALSE(player.isDry(bypassedAt, bypassedAt + c.fadeOut - 2)) << c.sampleRate;
        EXPECT_TRUE(player.isDry(bypassedAt + c.fadeOut - 1, player.position())) << c.sampleRate;
        // Bypass leaves both the power parameter and the preset record as they were.
        EXPECT_TRUE(processor.isPowerOn());
        EXPECT_FALSE(processor.isCurrentPresetModified());

        player.hostBypass = false;
        const int returnedAt = player.position();
        player.play(0.2);
        // Leaving bypass brings the wet signal back from the next sample on.
        EXPECT_FALSE(player.isDry(returnedAt + 1, player.position())) << "the chorus is back";
    }
}

TEST(ProcessingChain, PowerOnAfterTheInputFellSilentIsSilent)
{
    SorviaAudioProcessor processor;
    // At full mix, any leftover wet signal would be heard at full level.
    processor.setParameterValue("mix", 100.0f);
    processor.prepareToPlay(48000.0, 512);
    ChordPlayer player(processor, 48000.0, 512);
    player.play(0.5);
    processor.setParameterValue("power", 0.0f);
    // 0.05 s is 2400 samples at 48000 Hz, well past the 384-sample fade-out, so power is fully off
    // before the silence.
    player.play(0.05);
    // 0.3 s of silent input while the processor is off.
    player.play(0.3, true);
    processor.setParameterValue("power", 1.0f);
    const int switchedAt = player.position();
    player.play(0.1, true);
    // Over the 0.1 s after power-on, the output peak must stay at or below 1e-3, so no chord audio
    // stored before power-off is replayed.
    EXPECT_LE(player.peak(switchedAt, player.position()), 1e-3f) << "nothing from before the power-off";
}
