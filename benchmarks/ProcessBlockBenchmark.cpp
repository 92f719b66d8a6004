// processBlock cost per stereo frame, side by side with JUCE's own chorus in the same run.
// Run: build/benchmarks/SorviaBenchmarks  (the ratio is printed as the "vsJuceChorus" counter)
#include "PeerChorusSettings.h"
#include "gui/SorviaGUI.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void fillSignal(juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(c, i, 0.5f * std::sin(0.01f * (float)i + (float)c));
}

void juceChorus(benchmark::State& state)
{
    juce::dsp::Chorus<float> chorus;
    preparePeerChorus(chorus, sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    fillSignal(buffer);
    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> block(buffer);
        chorus.process(juce::dsp::ProcessContextReplacing<float>(block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

void sorvia(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SorviaAudioProcessor processor;
    processor.setParameterValue("mode", (float)state.range(0));
    processor.setParameterValue("voice", (float)state.range(1));
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    fillSignal(buffer);
    for (auto _ : state)
    {
        processor.processBlock(buffer, midi);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
// One full repaint of the main panel (with its knobs and buttons) as the editor shows it at
// 1200 x 800, background cached. The 33 ms poll itself repaints only the display area.
void panelPaint(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SorviaAudioProcessor processor;
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i) // a live spectrum for the display
    {
        fillSignal(buffer);
        processor.processBlock(buffer, midi);
    }
    SorviaGUI panel(processor);
    panel.setSize(1200, 728);
    juce::Image frame(juce::Image::ARGB, 1200, 728, true, juce::SoftwareImageType());
    {
        juce::Graphics g(frame);
        panel.paintEntireComponent(g, false); // builds the cached background
    }
    for (auto _ : state)
    {
        juce::Graphics g(frame);
        panel.paintEntireComponent(g, false);
    }
}
} // namespace

BENCHMARK(panelPaint)->Name("SorviaGUI paint 1200x728")->Unit(benchmark::kMillisecond);
BENCHMARK(juceChorus)->Name("juce::dsp::Chorus");
BENCHMARK(sorvia)
    ->Name("Sorvia")
    ->ArgNames({"mode", "voice"})
    ->Args({1, 30})
    ->Args({1, 0})
    ->Args({0, 30})
    ->Args({0, 0});

// Prints each run's cost per frame and its ratio to JUCE's chorus: per repetition, and for the
// mean and median when --benchmark_repetitions asks for several (spread figures get no ratio).
// CPU time, so a busy machine's waits do not count.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (auto run : runs)
        {
            const bool isSpread = run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean" &&
                                  run.aggregate_name != "median";
            if (!isSpread)
                addCounters(run);
            ConsoleReporter::ReportRuns({run});
        }
    }

private:
    void addCounters(Run& run)
    {
        const double nsPerFrame = run.GetAdjustedCPUTime() / blockSize;
        auto& juceChorusNsPerFrame = juceChorusByKind[run.aggregate_name];
        if (run.benchmark_name().rfind("juce::dsp::Chorus", 0) == 0)
            juceChorusNsPerFrame = nsPerFrame;
        run.counters["nsPerFrame"] = nsPerFrame;
        if (juceChorusNsPerFrame > 0.0 && run.benchmark_name().rfind("Sorvia/", 0) == 0)
            run.counters["vsJuceChorus"] = nsPerFrame / juceChorusNsPerFrame;
    }

    std::map<std::string, double> juceChorusByKind; // by aggregate: "" for single runs
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
