#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cmath>

// The engine is organised for speed (batched sines, a rational tanh, a half-size FFT). These
// tests hold it to a plain, sample-by-sample float model written from the documented
// arithmetic with the standard library's sin and tanh and JUCE's own filter and FFT.
namespace
{
struct Settings
{
    int mode;
    float rate, depth, mix, tone, width, voice;
};

class ReferenceChorus
{
public:
    ReferenceChorus(const Settings& s, double sampleRate) : s(s), fs((float)sampleRate)
    {
        const int length = (int)std::ceil(sampleRate * (double)0.08f) + 2;
        for (auto& line : lines)
            line.assign((size_t)length, 0.0f);
        const bool modern = s.mode == 1;
        float cutoff = (s.tone * 13100.0f / 100.0f + 900.0f) * (modern ? 1.12f : 0.92f);
        cutoff = cutoff < 300.0f ? 300.0f : std::min(cutoff, (float)(sampleRate * 0.45));
        for (auto& filter : filters)
            filter.coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass(sampleRate, cutoff);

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
    }

    void process(float& left, float& right)
    {
        const float xL = left, xR = right;
        const float yL = voice(0, xL, std::sin(phaseA), std::sin(phaseB + 0.40840703f));
        const float yR = voice(1, xR, std::sin(phaseA + offsetRightA), std::sin(phaseB + offsetRightB));
        const float mid = (yR + yL) * 0.5f, side = (yL - yR) * 0.5f;
        left = (widthScale * side + mid - xL) * 1.0f + xL;
        right = (mid - widthScale * side - xR) * 1.0f + xR;

        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        phaseA += incA;
        if (phaseA >= twoPi)
            phaseA -= twoPi;
        phaseB += incB;
        if (phaseB >= twoPi)
            phaseB -= twoPi;
        writeIndex = (writeIndex + 1) % (int)lines[0].size();
    }

private:
    float delayOf(float sine, float sweep, float base) const
    {
        return ((sine * 0.5f + 0.5f) * sweep + base) * 0.001f * fs;
    }

    float read(const std::vector<float>& line, float delay) const
    {
        const float length = (float)line.size();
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
        line[(size_t)writeIndex] = input;
        const float blend = s.voice / 100.0f;
        const float tapA = read(line, delayOf(sineA, sweepA, baseA));
        float wet = tapA;
        if (blend > 0.001f)
            wet = read(line, delayOf(sineB, sweepB, 0.82f * baseA)) * blend + (1.0f - blend) * tapA;
        float y = filters[channel].processSample(wet);
        if (s.mode == 0)
            y = std::tanh(1.08f * y);
        y = 0.96f * y;
        const float t = (y - input) * (s.mode == 0 ? 0.92f : 1.0f) + input;
        return (t - input) * (s.mix / 100.0f) + input;
    }

    Settings s;
    float fs;
    std::vector<float> lines[2];
    int writeIndex = 0;
    juce::dsp::IIR::Filter<float> filters[2];
    float phaseA = 0.0f, phaseB = juce::MathConstants<float>::halfPi;
    float baseA, sweepA, sweepB, incA, incB, widthScale, offsetRightA, offsetRightB;
};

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
    const double envelope = std::exp(-3.0 * std::fmod(t, 0.7));
    double s = 0.0;
    for (double f : {110.0, 164.8, 220.0, 277.2, 329.6})
        s += std::sin(juce::MathConstants<double>::twoPi * f * (channel == 0 ? 1.0 : 1.003) * t) / f;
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
    const int total = (int)(1.5 * c.sampleRate);
    juce::AudioBuffer<float> buffer(2, c.blockSize);
    juce::MidiBuffer midi;
    float worst = 0.0f;
    for (int start = 0; start < total; start += c.blockSize)
    {
        const int n = std::min(c.blockSize, total - start);
        buffer.setSize(2, n, false, false, true);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, programMaterial(ch, start + i, c.sampleRate));
        juce::AudioBuffer<float> expected(buffer);
        for (int i = 0; i < n; ++i)
            reference.process(expected.getWritePointer(0)[i], expected.getWritePointer(1)[i]);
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

// The band levels against JUCE's own full-size FFT of the same processed output.
TEST(ReferenceModel, SpectrumBandsMatchAFullSizeFrequencyOnlyTransform)
{
    SorviaAudioProcessor processor;
    constexpr double sampleRate = 48000.0;
    processor.prepareToPlay(sampleRate, 512);

    constexpr int order = 11, size = 1 << order;
    juce::dsp::FFT fft(order);
    juce::dsp::WindowingFunction<float> window((size_t)size, juce::dsp::WindowingFunction<float>::hann, true);
    std::vector<float> fifo, data((size_t)(2 * size));
    std::array<float, 32> bands{};

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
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
            const float avg = sum / (float)std::max(1, hi - lo) + 0.00001f;
            const float dB = std::max(-100.0f, 20.0f * std::log10(avg));
            bands[(size_t)k] =
                bands[(size_t)k] * 0.82f + juce::jlimit(0.0f, 1.0f, (dB + 80.0f) / 80.0f) * 0.18f;
        }
    }

    SpectrumAnalyser::Bands published{};
    processor.copySpectrumBands(published);
    for (size_t k = 0; k < published.size(); ++k)
        EXPECT_NEAR(published[k], bands[k], 1e-5f) << "band " << k;
}
} // namespace
