// What an open Sorvia window costs a host: the built Sorvia.vst3 is loaded through the VST3 host
// test's loader, its editor opened at 1200 x 800 in a real X window, and the process's CPU time
// (getrusage) over a fixed time is set against the same host showing a plain parameter editor.
// No audio plays. Each figure is the fastest of several fresh processes.
//
// Run under an X server, with the bundle as its argument:
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/benchmarks/SorviaEditorCpuBenchmark_artefacts/Release/
//     SorviaEditorCpuBenchmark build/Source/Sorvia_artefacts/Release/VST3/Sorvia.vst3
// Options: --seconds S (each measurement, default 12), --runs N (processes per case, default 3).

#include "host/HostEnvironment.h"
#include "host/WindowGrab.h"
#include "support/TempAppData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>

#include <iostream>
#include <map>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int editorWidth = 1200, editorHeight = 800;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int settleMilliseconds = 1000;
constexpr int defaultSeconds = 12, defaultRuns = 3;

struct Case
{
    const char* name;
    bool sorviaEditor, powered;
};
constexpr Case cases[] = {
    {"plain", false, true},
    {"powered", true, true},
    {"unpowered", true, false},
};

double cpuSecondsSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return (double)t.tv_sec + 1.0e-6 * (double)t.tv_usec; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The host's message loop as a DAW runs it: it sleeps until an event, a timer or a repaint is due.
void runMessageLoop(int milliseconds)
{
    struct Wake : juce::Timer
    {
        void timerCallback() override {}
    } wake;
    wake.startTimer(100); // so the loop notices the deadline even when nothing else happens
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;
    while (juce::Time::getMillisecondCounter() < deadline)
        juce::dispatchNextMessageOnSystemQueue(false);
}

void setPower(juce::AudioProcessor& plugin, bool on)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName(64) == "Power")
            parameter->setValueNotifyingHost(on ? 1.0f : 0.0f);
}

// One case in this process: prints the CPU seconds the process spent with the editor open.
int measure(const Case& which, int seconds)
{
    auto plugin = HostEnvironment::loadSorvia(sampleRate, blockSize);
    if (plugin == nullptr)
        return 1;
    plugin->prepareToPlay(sampleRate, blockSize);
    setPower(*plugin, which.powered);

    std::unique_ptr<juce::AudioProcessorEditor> editor(
        which.sorviaEditor ? plugin->createEditorIfNeeded() : new juce::GenericAudioProcessorEditor(*plugin));
    if (editor == nullptr)
        return 1;
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->setSize(editorWidth, editorHeight);
    runMessageLoop(settleMilliseconds);

    const double before = cpuSecondsSoFar();
    runMessageLoop(seconds * 1000);
    std::cout << (cpuSecondsSoFar() - before) << std::endl;

    editor = nullptr;
    plugin->releaseResources();
    return 0;
}

// Runs every case in fresh processes and prints the fastest of each, in percent of one core.
int compareCases(const juce::String& self, const juce::String& bundle, int seconds, int runs)
{
    std::map<std::string, double> fastest;
    for (int run = 0; run < runs; ++run)
        for (const auto& which : cases)
        {
            juce::ChildProcess child;
            if (!child.start(juce::StringArray{self, bundle, "--case", which.name, "--seconds",
                                               juce::String(seconds)}))
                return 1;
            const auto output = child.readAllProcessOutput().trim();
            if (child.getExitCode() != 0 || output.isEmpty())
            {
                std::cerr << which.name << " failed: " << output << "\n";
                return 1;
            }
            const double cpu = output.getDoubleValue();
            auto [entry, isNew] = fastest.emplace(which.name, cpu);
            if (!isNew)
                entry->second = std::min(entry->second, cpu);
            std::cout << "run " << run + 1 << " " << which.name << ": " << cpu << " s\n" << std::flush;
        }

    const auto percent = [seconds](double cpu) { return 100.0 * cpu / seconds; };
    const double plain = fastest["plain"];
    std::cout << "\nCPU of the host process over " << seconds << " s, fastest of " << runs
              << " (percent of one core):\n";
    for (const auto& which : cases)
    {
        const double cpu = fastest[which.name];
        std::cout << "  " << juce::String(which.name).paddedRight(' ', 10) << juce::String(percent(cpu), 2)
                  << " %";
        if (which.sorviaEditor)
            std::cout << "   Sorvia editor costs " << juce::String(percent(cpu - plain), 2) << " %";
        std::cout << "\n";
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 0; i < argc; ++i)
        args.add(argv[i]);
    if (args.size() < 2)
    {
        std::cerr << "usage: SorviaEditorCpuBenchmark <path to Sorvia.vst3> [--seconds S] [--runs N]\n";
        return 2;
    }

    const auto option = [&args](const char* name, const juce::String& fallback)
    {
        const int index = args.indexOf(name);
        return index > 0 && index + 1 < args.size() ? args[index + 1] : fallback;
    };
    const int seconds = juce::jmax(1, option("--seconds", juce::String(defaultSeconds)).getIntValue());
    const int runs = juce::jmax(1, option("--runs", juce::String(defaultRuns)).getIntValue());
    const auto caseName = option("--case", {});
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile(args[1]);

    if (caseName.isEmpty())
        return compareCases(
            juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName(),
            bundle.getFullPathName(), seconds, runs);

    for (const auto& which : cases)
    {
        if (caseName != which.name)
            continue;
        TempAppData appData;
        HostEnvironment::setUp(bundle, appData.presetsFolder());
        WindowGrab::prepareBareServer();
        juce::ScopedJuceInitialiser_GUI juce;
        return measure(which, seconds);
    }
    std::cerr << "unknown case " << caseName << "\n";
    return 2;
}
