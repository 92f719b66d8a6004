/*
 * Checks the processor against a plain sample-by-sample float model in three ways: under fixed
 * settings across sample rates and block sizes, through scheduled power, voicing, preset and rate
 * switches, and for the spectrum bands against a full-size FFT. The same programMaterial input is
 * fed to both the processor and ReferenceChorus, and the largest per-sample difference must stay
 * under 2e-5. ReferenceChorus is a small state machine. A request is taken at a block's start. If
 * the output is audible it first fades out while holding the old settings. At the dry moment it
 * carries out the request, resetting the voices where needed, and then fades in or rests.
 */
#include "presets/FactoryPresets.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>

// The engine is organised for speed (batched sines, a rational tanh, a half-size FFT). These
// tests hold it to a plain, sample-by-sample float model written from the documented
// arithmetic with the standard library's sin and tanh and JUCE's own filter and FFT.
namespace
{
// Fields follow the parameter ids mode, rate, depth, mix, tone, width, voice; depth, mix, tone,
// width and voice are percentages that the model divides by 100.
struct Settings
{
    // 1 selects the modern voicing; any other value gives the classic one, with saturation.
    int mode;
    float rate, depth, mix, tone, width, voice;
};

// Part of the model: the chorus of one voicing at a time, plus the transitions around it: the
// request intake at a block's start, the fades, the voice reset at the dry moment, the idle
// pass-through whose input still goes into the delay lines. A fade-out plays on with the settings
// of the last processed block; the current ones take over after the dry moment.
class ReferenceChorus
{
public:
    // Starts in steady state: gain sits at 1 with power on or 0 with power off, with no fade and
    // no pending request.
    ReferenceChorus(const Settings& s, double sampleRate, bool powerOn = true)
        : current(s), remembered(s), playing(s), sampleRate(sampleRate), fs((float)sampleRate),
          power(powerOn), activeMode(s.mode)
    {
        // Each line holds 80 ms plus two samples, so 3842 samples at 48 kHz and 66 at 800 Hz.
        const int length = (int)std::ceil(sampleRate * (double)0.08f) + 2;
        for (auto& line : lines)
            line.assign((size_t)length, 0.0f);
        setVoicing(activeMode, playing);
        setToneFilter(playing.tone, activeMode);
        gain.setCurrentAndTargetValue(power ? 1.0f : 0.0f);
    }

    int getActiveMode() const { return activeMode; }

    // What the processor posts; taken up at the start of the next block.
    void request(int requestedPower, bool voiceReset, int mode)
    {
        pending = {requestedPower, voiceReset, mode};
        hasRequest = true;
    }
    // Only the idle test in processBlock reads this; the power level of a fade is carried by the
    // request itself.
    void setPowerParameter(bool on) { power = on; }
    void setSettings(const Settings& s) { current = s; }

    void processBlock(float* left, float* right, int numSamples)
    {
        takeUpRequest();
        // Idle means power off, no transition and silent gain. The block then passes through dry,
        // but the input is still written into the lines, so they hold recent audio when power
        // returns. The phases stay put.
        if (!power && state == 0 && gain.getCurrentValue() <= 0.0001f)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                lines[0][(size_t)writeIndex] = left[i];
                lines[1][(size_t)writeIndex] = right[i];
                writeIndex = (writeIndex + 1) % (int)lines[0].size();
            }
            return;
        }
        // While a fade-out holds, the block plays with the settings of the last processed block;
        // otherwise the newest ones. The filter and voicing are rebuilt for every block from
        // these.
        playing = holding ? remembered : current;
        setToneFilter(playing.tone, activeMode);
        setVoicing(activeMode, playing);
        for (int i = 0; i < numSamples; ++i)
            processSample(left[i], right[i]);
        // remembered freezes during a hold, so a control moved mid-fade-out cannot reach the old
        // sound.
        if (!holding)
            remembered = current;
    }

private:
    struct Request
    {
        int power;
        bool voiceReset;
        int mode;
    };

    // Example: modern at depth 50 gives base 11 ms with sweeps of 5.7 and 4.5 ms; classic gives 15
    // ms with sweeps of 5.05 and 3.2 ms. widthScale runs from 0.65 at width 0 to 1.65 (modern) or
    // 1.35 (classic) at 100. At width 70, modern gives 1.35.
    void setVoicing(int mode, const Settings& s)
    {
        const bool modern = mode == 1;
        baseA = modern ? 11.0f : 15.0f;
        sweepA = modern ? 1.2f + 9.0f * s.depth / 100.0f : 1.8f + 6.5f * s.depth / 100.0f;
        sweepB = modern ? 1.0f + 7.0f * s.depth / 100.0f : 1.2f + 4.0f * s.depth / 100.0f;
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        incA = s.rate * twoPi / fs;
        incB = (modern ? 0.73f : 0.51f) * s.rate * twoPi / fs;
        const float w = s.width / 100.0f;
        widthScale = ((modern ? 1.65f : 1.35f) - 0.65f) * w + 0.65f;
        offsetRightA = juce::MathConstants<float>::pi * (0.2f + 0.3f * w);
        offsetRightB = juce::MathConstants<float>::pi * (0.35f + 0.45f * w);
        saturates = !modern;
        wetTrim = modern ? 1.0f : 0.92f;
    }

    void setToneFilter(float tone, int mode)
    {
        // Example: tone 60 modern gives (7860 + 900) * 1.12 = 9811.2 Hz. The result is clamped to
        // at least 300 Hz and at most 0.45 of the rate, so at 800 Hz it is capped at 360 Hz.
        float cutoff = (tone * 13100.0f / 100.0f + 900.0f) * (mode == 1 ? 1.12f : 0.92f);
        cutoff = cutoff < 300.0f ? 300.0f : std::min(cutoff, (float)(sampleRate * 0.45));
        const auto coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass(sampleRate, cutoff);
        // Both channels share one coefficient object.
        for (auto& filter : filters)
            filter.coefficients = coefficients;
    }

    // The delay lines keep their contents and write position.
    void resetVoices()
    {
        phaseA = 0.0f;
        // Voice B starts a quarter cycle ahead of voice A.
        phaseB = juce::MathConstants<float>::halfPi;
        for (auto& filter : filters)
            filter.reset();
    }

    // A new voicing always starts from cleared voices.
    void carryOut()
    {
        // A mode change clears the voices even when the request did not ask for a reset.
        if (pending.voiceReset || pending.mode != activeMode)
            resetVoices();
        activeMode = pending.mode;
        holding = false;
        // Ends any hold and adopts the newest settings; the filter is rebuilt because the cutoff
        // depends on the mode.
        remembered = current;
        setToneFilter(current.tone, activeMode);
    }

    void carryOutThenFadeInOrRest()
    {
        carryOut();
        // A request with power fades in over 12 ms from silence; a request without power rests at
        // zero gain, which the idle path in processBlock then picks up.
        state = pending.power != 0 ? 2 : 0;
        if (state == 2)
            startFade(0.0f, 1.0f, 0.012);
        else
            gain.setCurrentAndTargetValue(0.0f);
    }

    void startFade(float from, float to, double seconds)
    {
        // Setting the value before reset makes the ramp start exactly at from; at 48 kHz an 8 ms
        // fade takes 384 steps.
        gain.setCurrentAndTargetValue(from);
        gain.reset(sampleRate, seconds);
        gain.setTargetValue(to);
    }

    void takeUpRequest()
    {
        if (!hasRequest)
            return;
        hasRequest = false;
        // An audible output first fades down from wherever the gain is, even partway through a
        // fade-in. A silent one, for example after power off, takes the request at once.
        if (gain.getCurrentValue() > 0.001f)
        {
            state = 1;
            holding = true;
            startFade(gain.getCurrentValue(), 0.0f, 0.008);
            return;
        }
        carryOutThenFadeInOrRest();
    }

    // Returns the gain to apply to this sample.
    float completeTransition(float g)
    {
        if (state == 0 || gain.isSmoothing())
            return g;
        if (state == 2)
        {
            state = 0;
            return g;
        }
        carryOutThenFadeInOrRest();
        return 0.0f;
    }

    void processSample(float& left, float& right)
    {
        const float xL = left, xR = right;
        const float yL = voice(0, xL, std::sin(phaseA), std::sin(phaseB + 0.40840703f));
        const float yR = voice(1, xR, std::sin(phaseA + offsetRightA), std::sin(phaseB + offsetRightB));
        // Mid/side widening: with widthScale 1 the outputs equal yL and yR; larger values push the
        // channels apart.
        const float mid = (yR + yL) * 0.5f, side = (yL - yR) * 0.5f;
        const float outL = widthScale * side + mid, outR = mid - widthScale * side;

        // The state is captured before completeTransition changes it, so a change from 1 to
        // anything else marks the dry moment.
        const int stateOfThisSample = state;
        const float g = completeTransition(gain.getNextValue());
        const bool dryMoment = stateOfThisSample == 1 && state != 1;
        // The gain crossfades between dry and wet, so a gain of 0 returns the input unchanged.
        left = (outL - xL) * g + xL;
        right = (outR - xR) * g + xR;

        // The step of the sample that reached the dry moment is still the old sound's.
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        phaseA += incA;
        if (phaseA >= twoPi)
            phaseA -= twoPi;
        phaseB += incB;
        if (phaseB >= twoPi)
            phaseB -= twoPi;
        // The write position moves on only after both voices have written at the same index, so
        // each read is measured from the current sample.
        writeIndex = (writeIndex + 1) % (int)lines[0].size();
        if (dryMoment)
        {
            // From the next sample on, the new settings drive the voicing, even in the middle of a
            // block.
            playing = current;
            setVoicing(activeMode, playing);
        }
    }

    float delayOf(float sine, float sweep, float base) const
    {
        // Maps the sine onto 0..1 of the sweep above the base and converts milliseconds to
        // samples. Example: sine 0, sweep 5.7, base 11 at 48 kHz gives 13.85 ms, or 664.8 samples.
        return ((sine * 0.5f + 0.5f) * sweep + base) * 0.001f * fs;
    }

    float read(const std::vector<float>& line, float delay) const
    {
        const float length = (float)line.size();
        // Example: writeIndex 10, delay 664.8 and length 3842 wrap to 3187.2. The value is
        // interpolated 0.2 of the way from sample 3187 to 3188, and the second index wraps at the
        // end.
        float pos = (float)writeIndex - delay;
        while (pos < 0.0f)
            pos += length;
        const int i = (int)std::floor(pos);
        const float frac = pos - (float)i;
        const float a = line[(size_t)i], b = line[(size_t)(i + 1) % line.size()];
        return (b - a) * frac + a;
    }

    float voice(int channel, float input, float sineA, float sineB)
    {
        auto& line = lines[channel];
        // The input is written before either tap reads, so the read positions are measured against
        // a line that already holds it.
        line[(size_t)writeIndex] = input;
        const float blend = playing.voice / 100.0f;
        const float tapA = read(line, delayOf(sineA, sweepA, baseA));
        float wet = tapA;
        // A voice of 0.05 gives a blend of 0.0005, so the second tap, set 0.82 of the base deep,
        // is skipped entirely.
        if (blend > 0.001f)
            wet = read(line, delayOf(sineB, sweepB, 0.82f * baseA)) * blend + (1.0f - blend) * tapA;
        float y = filters[channel].processSample(wet);
        if (saturates)
            y = std::tanh(1.08f * y);
        y = 0.96f * y;
        // Classic pulls the wet signal 8% back toward the input before the mix blend; modern
        // leaves it whole.
        const float t = (y - input) * wetTrim + input;
        return (t - input) * (playing.mix / 100.0f) + input;
    }

    // current is the newest settings, remembered is those of the last processed block, and playing
    // is those feeding the samples now.
    Settings current, remembered, playing;
    bool holding = false;
    double sampleRate;
    float fs;
    bool power;
    int activeMode;
    std::vector<float> lines[2];
    int writeIndex = 0;
    juce::dsp::IIR::Filter<float> filters[2];
    float phaseA = 0.0f, phaseB = juce::MathConstants<float>::halfPi;
    float baseA, sweepA, sweepB, incA, incB, widthScale, offsetRightA, offsetRightB, wetTrim;
    bool saturates;
    juce::SmoothedValue<float> gain;
    // 0 is steady or resting, 1 is fading out, and 2 is fading in.
    int state = 0;
    Request pending{};
    bool hasRequest = false;
};

// Goes through the host-notifying path, converting each plain value such as a rate of 0.8 into the
// parameter's normalised range.
void applySettings(SorviaAudioProcessor& p, const Settings& s)
{
    const std::pair<const char*, float> values[] = {
        {"mode", (float)s.mode}, {"rate", s.rate},   {"depth", s.depth}, {"mix", s.mix},
        {"tone", s.tone},        {"width", s.width}, {"voice", s.voice}};
    for (const auto& [id, value] : values)
    {
        auto* parameter = p.parameters.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
}

// Ordinary program material: a plucked-ish chord with a noise burst, louder than full scale
// at times so CLASSIC's saturation is exercised.
float programMaterial(int channel, int i, double sampleRate)
{
    const double t = i / sampleRate;
    // The envelope restarts every 0.7 s and decays to about 0.12 by the end of each cycle.
    const double envelope = std::exp(-3.0 * std::fmod(t, 0.7));
    double s = 0.0;
    // The right channel runs 0.3% sharp, so the channels differ. Sixty times the sum of 1/f can
    // reach about 1.58.
    for (double f : {110.0, 164.8, 220.0, 277.2, 329.6})
        s += std::sin(juce::MathConstants<double>::twoPi * f * (channel == 0 ? 1.0 : 1.003) * t) / f;
    // A hash noise: the fractional part of a large sine product, centred to -0.5..0.5 and scaled
    // down to 0.05.
    const double noise = std::sin(i * 12.9898 + channel * 78.233) * 43758.5453;
    return (float)(envelope * (60.0 * s + 0.05 * (noise - std::floor(noise) - 0.5)));
}

struct Case
{
    Settings settings;
    double sampleRate;
    int blockSize;
};

class ReferenceModel : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReferenceModel, EngineFollowsThePlainFloatModelSampleBySample)
{
    const auto& c = GetParam();
    SorviaAudioProcessor processor;
    processor.prepareToPlay(c.sampleRate, c.blockSize);
    applySettings(processor, c.settings);
    processor.prepareToPlay(c.sampleRate, c.blockSize); // steady state: no fade in flight

    ReferenceChorus reference(c.settings, c.sampleRate);
    // 1.5 s of audio; the last block may be shorter than blockSize.
    const int total = (int)(1.5 * c.sampleRate);
    juce::AudioBuffer<float> buffer(2, c.blockSize);
    juce::MidiBuffer midi;
    float worst = 0.0f;
    for (int start = 0; start < total; start += c.blockSize)
    {
        const int n = std::min(c.blockSize, total - start);
        // Resizes for the short last block; with avoidReallocating set, the buffer keeps its
        // memory.
        buffer.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, programMaterial(ch, start + i, c.sampleRate));
        // Copied before processing, so the model and the processor start from identical input.
        juce::AudioBuffer<float> expected(buffer);
        reference.processBlock(expected.getWritePointer(0), expected.getWritePointer(1), n);
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                worst = std::max(worst, std::abs(buffer.getSample(ch, i) - expected.getSample(ch, i)));
    }
    EXPECT_LT(worst, 2e-5f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(VoicingsRatesAndBlocks, ReferenceModel, ::testing::Values(
    Case{{1, 0.8f, 50.0f, 50.0f, 60.0f, 70.0f, 30.0f}, 48000.0, 512},
    Case{{0, 0.8f, 50.0f, 50.0f, 60.0f, 70.0f, 30.0f}, 48000.0, 512},
    Case{{0, 4.7f, 100.0f, 100.0f, 0.0f, 100.0f, 100.0f}, 44100.0, 37},
    Case{{1, 0.05f, 0.0f, 100.0f, 100.0f, 0.0f, 0.0f}, 96000.0, 1},
    Case{{0, 2.0f, 30.0f, 80.0f, 45.0f, 35.0f, 0.05f}, 22050.0, 4096},
    // lines so short that the engine must shorten its chunks
    Case{{0, 3.0f, 100.0f, 100.0f, 50.0f, 100.0f, 60.0f}, 800.0, 512}));
// clang-format on

Settings settingsOfPreset(const char* name)
{
    // Indices 1 to 7 map to mode through voice; index 0 is not read here.
    const auto& v = FactoryPresets::find(name)->values;
    return {(int)v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

// Power, voicing and preset switches, and a control moved while a fade-out holds the old sound,
// with the input still running while the engine idles: the model takes each request at the start
// of the next block, as the engine does.
TEST(ReferenceModel, SwitchesFollowThePlainFloatModelSampleBySample)
{
    const Settings settings{1, 1.3f, 70.0f, 100.0f, 55.0f, 80.0f, 40.0f};
    struct Switch
    {
        double atSeconds;
        const char* parameter; // or a factory preset's name when value is negative
        float value;
    };
    constexpr float preset = -1.0f;
    const Switch switches[] = {
        {0.3, "mode", 0.0f},           {0.6, "power", 0.0f},  {1.0, "power", 1.0f},
        {1.3, "mode", 1.0f},           {1.5, "power", 0.0f},  {1.6, "mode", 0.0f},
        {1.8, "power", 1.0f},          {1.8, "mode", 1.0f},   {2.0, "80s Shine", preset},
        {2.3, "Slow Bloom", preset},   {2.302, "rate", 5.0f}, {2.304, "Dream Wash", preset},
        {2.6, "Classic Clean", preset}};
    constexpr double totalSeconds = 2.9;

    for (const double sampleRate : {44100.0, 96000.0})
        for (const int blockSize : {37, 512, 4096})
        {
            SorviaAudioProcessor processor;
            processor.prepareToPlay(sampleRate, blockSize);
            applySettings(processor, settings);
            processor.prepareToPlay(sampleRate, blockSize);
            ReferenceChorus reference(settings, sampleRate);
            Settings parameters = settings;

            const int total = (int)(totalSeconds * sampleRate);
            juce::AudioBuffer<float> buffer(2, blockSize);
            juce::MidiBuffer midi;
            float worst = 0.0f;
            for (int start = 0; start < total; start += blockSize)
            {
                const int n = std::min(blockSize, total - start);
                for (const auto& sw : switches)
                {
                    // A switch is applied before the block that contains its time, so engine and
                    // model both react from that block's start.
                    const int at = (int)(sw.atSeconds * sampleRate);
                    if (at < start || at >= start + n)
                        continue;
                    const juce::String id = sw.parameter;
                    if (sw.value == preset)
                    {
                        processor.loadFactoryPreset(id);
                        parameters = settingsOfPreset(sw.parameter);
                    }
                    else
                    {
                        processor.setParameterValue(id, sw.value);
                        if (id == "mode")
                            parameters.mode = (int)sw.value;
                        else if (id == "rate")
                            parameters.rate = sw.value;
                    }
                    // The model takes the power state from the processor instead of tracking it
                    // itself.
                    const bool on = processor.isPowerOn();
                    reference.setPowerParameter(on);
                    reference.setSettings(parameters);
                    // Power requests keep the voices; mode and preset requests ask for a reset. A
                    // rate change posts no request and only updates the settings, which a running
                    // hold keeps out until the dry moment.
                    if (id == "power")
                        reference.request(on ? 1 : 0, false, parameters.mode);
                    else if (id == "mode" || sw.value == preset)
                        reference.request(on ? 1 : 0, true, parameters.mode);
                }

                buffer.setSize(2, n, false, false, true);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample(ch, i, programMaterial(ch, start + i, sampleRate));
                juce::AudioBuffer<float> expected(buffer);
                reference.processBlock(expected.getWritePointer(0), expected.getWritePointer(1), n);
                processor.processBlock(buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        worst =
                            std::max(worst, std::abs(buffer.getSample(ch, i) - expected.getSample(ch, i)));
            }
            EXPECT_LT(worst, 2e-5f) << sampleRate << " Hz, blocks of " << blockSize;
        }
}

// The band levels against JUCE's own full-size FFT of the same processed output.
TEST(ReferenceModel, SpectrumBandsMatchAFullSizeFrequencyOnlyTransform)
{
    SorviaAudioProcessor processor;
    constexpr double sampleRate = 48000.0;
    // Enabled before prepareToPlay, matching an open display.
    processor.setSpectrumAnalysisEnabled(true); // as an open display does
    processor.prepareToPlay(sampleRate, 512);

    // A 2048-point FFT; JUCE's frequency-only transform needs twice that many floats of workspace.
    constexpr int order = 11, size = 1 << order;
    juce::dsp::FFT fft(order);
    juce::dsp::WindowingFunction<float> window((size_t)size, juce::dsp::WindowingFunction<float>::hann, true);
    std::vector<float> fifo, data((size_t)(2 * size));
    std::array<float, 32> bands{};

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // 16384 samples in 32 blocks of 512 give eight frames, one every four blocks, so the FIFO
    // holds exactly 2048 at each copy.
    for (int start = 0; start < 8 * size; start += 512)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(ch, i, programMaterial(ch, start + i, sampleRate) * 0.05f);
        processor.processBlock(buffer, midi);
        for (int i = 0; i < 512; ++i)
            fifo.push_back((buffer.getSample(1, i) + buffer.getSample(0, i)) * 0.5f);
        if ((int)fifo.size() < size)
            continue;
        std::fill(data.begin(), data.end(), 0.0f);
        std::copy(fifo.begin(), fifo.end(), data.begin());
        fifo.clear();
        window.multiplyWithWindowingTable(data.data(), (size_t)size);
        fft.performFrequencyOnlyForwardTransform(data.data());
        for (int k = 0; k < 32; ++k)
        {
            const auto [lo, hi] = SpectrumAnalyser::binRangeOfBand(k);
            float sum = 0.0f;
            for (int j = lo; j < hi; ++j)
                sum += data[(size_t)j];
            // The 1e-5 floor keeps log10 finite on silence; max(1, ...) keeps an empty band from
            // dividing by zero.
            const float avg = sum / (float)std::max(1, hi - lo) + 0.00001f;
            const float dB = std::max(-100.0f, 20.0f * std::log10(avg));
            // Maps -80..0 dB onto 0..1 and smooths with 0.82 of the old value. Example: an average
            // of 0.01 is -40 dB and contributes 0.5 * 0.18 on top of the old value.
            bands[(size_t)k] =
                bands[(size_t)k] * 0.82f + juce::jlimit(0.0f, 1.0f, (dB + 80.0f) / 80.0f) * 0.18f;
        }
    }

    SpectrumAnalyser::Bands published{};
    // The published bands are read once, after all eight frames, and must match within 1e-5.
    processor.copySpectrumBands(published);
    for (size_t k = 0; k < published.size(); ++k)
        EXPECT_NEAR(published[k], bands[k], 1e-5f) << "band " << k;
}
} // namespace
