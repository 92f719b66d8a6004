// Sorvia against the peers a user could pick instead, best run against best run.
//
// The chorus comparison: each side (Sorvia in MODERN and in CLASSIC, the library's chorus) is
// measured in many fresh processes, in process and through VST3 hosting (Sorvia.vst3 and a bare
// plug-in of the library's chorus, loaded by the test host's code), at 44.1, 48 and 96 kHz; the
// fastest run of each side makes the ratio, because a run only ever comes out slower than the
// code allows, never faster. The render comparison: sorvia-render against sox's chorus on a
// three-minute file, CPU time of the fastest of five runs each. Calf Multi Chorus, the LV2 chorus
// Linux users have, is timed through JUCE's LV2 hosting beside them (hosted path only, at two
// voices, when it is installed).
//
// Usage: SorviaSpeedComparison [--runs N] [--rates 44100,48000,96000] [--paths host,in-process]
//                              [--render-runs N] [--no-render]
#include "HostEnvironment.h"
#include "Lv2Host.h"
#include "SpeedMeasurement.h"
#include "SpeedRunSides.h"
#include "support/TempAppData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>

namespace
{
constexpr int defaultRuns = 15;
constexpr int defaultRenderRuns = 5;
constexpr int childTimeoutMs = 300000;
constexpr double peerTarget = 1.0, calfTarget = 0.5, renderTarget = 1.5;

const char* const sorviaBundle = SORVIA_VST3_BUNDLE;
const char* const peerBundle = PEER_CHORUS_VST3_BUNDLE;
const char* const inProcessRunner = IN_PROCESS_SPEED_RUN;
const char* const sorviaRender = SORVIA_RENDER;

const char* const calfMultiChorusUri = "http://calf.sourceforge.net/plugins/MultiChorus";
constexpr int calfVoices = 2;
// The library's chorus runs at about 20 ns per frame here in its fast state and about 30 in its
// slow one, from process to process: a comparison in which it never came below this flatters us.
constexpr double peerFastStateNs = 23.0;

// JUCE 7.0.5's LV2 host drops values set before prepareToPlay: they are set after it.
bool setCalfVoices(juce::AudioProcessor& calf)
{
    for (auto* parameter : calf.getParameters())
        if (parameter->getName(64) == "Voices")
        {
            parameter->setValueNotifyingHost(parameter->getValueForText(juce::String(calfVoices)));
            return parameter->getText(parameter->getValue(), 16).getIntValue() == calfVoices;
        }
    return false;
}

//== One hosted run (in a child process) ==========================================================
double measureHosted(const juce::String& side, double sampleRate)
{
    const bool sorvia = SpeedRunSides::isSorvia(side);
    const bool calf = side == SpeedRunSides::calf;
    if (!calf)
        HostEnvironment::setUp(juce::File(sorvia ? sorviaBundle : peerBundle), {});
    auto plugin = calf ? Lv2Host::loadInstalled(calfMultiChorusUri, sampleRate, SpeedMeasurement::blockSize)
                       : HostEnvironment::loadSorvia(sampleRate, SpeedMeasurement::blockSize);
    if (plugin == nullptr)
        return -1.0;
    if (sorvia)
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName(64) == "Mode")
                parameter->setValueNotifyingHost(SpeedRunSides::modeValue(side));

    plugin->prepareToPlay(sampleRate, SpeedMeasurement::blockSize);
    if (calf && !setCalfVoices(*plugin))
        return -1.0;
    juce::MidiBuffer midi;
    const double ns = SpeedMeasurement::nanosecondsPerFrame(sampleRate, [&](juce::AudioBuffer<float>& buffer)
                                                            { plugin->processBlock(buffer, midi); });
    plugin->releaseResources();
    return ns;
}

//== Child processes ==============================================================================
struct ChildRun
{
    juce::String output;
    double cpuSeconds = 0.0;
    bool ok = false;
};

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return (double)t.tv_sec + (double)t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs one child at a time, so the change in the reaped children's CPU time is this child's.
ChildRun runChild(const juce::StringArray& command)
{
    ChildRun run;
    const double cpuBefore = childrenCpuSeconds();
    juce::ChildProcess child;
    if (!child.start(command, juce::ChildProcess::wantStdOut))
        return run;
    run.output = child.readAllProcessOutput();
    run.ok = child.waitForProcessToFinish(childTimeoutMs) && child.getExitCode() == 0;
    run.cpuSeconds = childrenCpuSeconds() - cpuBefore;
    return run;
}

juce::String selfPath()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
}

double measureInChild(const juce::String& path, const juce::String& side, double sampleRate)
{
    const juce::String rate(sampleRate, 0);
    const auto run = path == "host" ? runChild({selfPath(), "--run-hosted", side, rate})
                                    : runChild({inProcessRunner, side, rate});
    const double ns = run.output.trim().getDoubleValue();
    return run.ok && ns > 0.0 ? ns : -1.0;
}

//== Figures ======================================================================================
struct Spread
{
    double best, median, worst;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return {0.0, 0.0, 0.0};
    return {values.front(), values[values.size() / 2], values.back()};
}

juce::String describe(const Spread& s)
{
    return juce::String(s.best, 1) + "  (" + juce::String(s.median, 1) + ", " + juce::String(s.worst, 1) +
           ")";
}

std::string cell(const juce::String& text, int width)
{
    return text.paddedRight(' ', width).toStdString();
}

//== Chorus comparison ============================================================================
juce::String machineLoad()
{
    return juce::File("/proc/loadavg").loadFileAsString().upToFirstOccurrenceOf(" ", false, false);
}

juce::String ratioCell(double ours, double theirs)
{
    return theirs > 0.0 && ours > 0.0 ? juce::String(ours / theirs, 2) : juce::String("-");
}

bool compareChorus(const juce::StringArray& paths, const juce::Array<double>& rates, int runs)
{
    std::cout << "Cost per stereo frame (ns): best of " << runs
              << " fresh processes (median, worst); 512-sample blocks of fresh white noise. Targets: "
              << peerTarget << "x juce::dsp::Chorus, " << calfTarget << "x Calf Multi Chorus at "
              << calfVoices << " voices (hosted)\n\n"
              << cell("path", 12) << cell("rate", 8) << cell("voicing", 9) << cell("Sorvia", 22)
              << cell("juce::dsp::Chorus", 22) << cell("ratio", 7) << cell("Calf Multi Chorus", 22)
              << "ratio\n";

    bool allMet = true;
    for (const auto& path : paths)
        for (const double rate : rates)
        {
            const bool hosted = path == "host";
            auto sides = SpeedRunSides::names;
            if (hosted)
                sides.add(SpeedRunSides::calf);

            const auto loadBefore = machineLoad();
            std::map<juce::String, std::vector<double>> results;
            for (int run = 0; run < runs; ++run)
                for (const auto& side : sides)
                    if (const double ns = measureInChild(path, side, rate); ns > 0.0)
                        results[side].push_back(ns);

            for (const auto& side : sides)
                if ((int)results[side].size() < runs)
                    std::cout << "(" << runs - (int)results[side].size() << " " << side << " runs failed at "
                              << rate << " Hz, " << path << ")\n";

            const auto peer = spreadOf(results["peer"]);
            const auto calf = spreadOf(results[SpeedRunSides::calf]);
            for (const juce::String side : {"modern", "classic"})
            {
                const auto sorvia = spreadOf(results[side]);
                const bool peerMet =
                    peer.best > 0.0 && sorvia.best > 0.0 && sorvia.best <= peerTarget * peer.best;
                const bool calfMet = !hosted || calf.best <= 0.0 || sorvia.best <= calfTarget * calf.best;
                allMet = allMet && peerMet && calfMet;
                std::cout << cell(path, 12) << cell(juce::String(rate, 0), 8) << cell(side.toUpperCase(), 9)
                          << cell(describe(sorvia), 22) << cell(describe(peer), 22)
                          << cell(ratioCell(sorvia.best, peer.best), 7)
                          << cell(hosted ? describe(calf) : juce::String("-"), 22)
                          << (hosted ? ratioCell(sorvia.best, calf.best) : juce::String("-")).toStdString()
                          << std::endl;
            }
            std::cout << "  load average " << loadBefore << " before, " << machineLoad() << " after";
            if (peer.best > peerFastStateNs)
                std::cout
                    << "; juce::dsp::Chorus never reached its fast state (about 20 ns): the ratios flatter "
                       "Sorvia, run again";
            if (hosted && calf.best <= 0.0)
                std::cout << "; Calf Multi Chorus is not installed (calf-plugins)";
            std::cout << std::endl;
        }
    return allMet;
}

//== Render comparison ============================================================================
double fastestCpuSeconds(const juce::StringArray& command, int runs)
{
    double fastest = 0.0;
    for (int i = 0; i < runs; ++i)
    {
        const auto run = runChild(command);
        if (!run.ok)
            return -1.0;
        fastest = i == 0 ? run.cpuSeconds : std::min(fastest, run.cpuSeconds);
    }
    return fastest;
}

bool compareRender(int runs)
{
    const juce::String sox = "sox";
    const juce::TemporaryFile input(".wav"), soxOutput(".wav"), sorviaOutput(".wav");
    const auto made = runChild({sox, "-n", "-r", "48000", "-b", "24", "-c", "2",
                                input.getFile().getFullPathName(), "synth", "180", "pinknoise"});
    if (!made.ok)
    {
        std::cout << "\nsox is not installed: no render comparison\n";
        return true;
    }

    const auto in = input.getFile().getFullPathName();
    const double soxSeconds =
        fastestCpuSeconds({sox, in, soxOutput.getFile().getFullPathName(), "chorus", "0.6", "0.9", "50",
                           "0.4", "0.25", "2", "-t", "60", "0.32", "0.4", "2.3", "-t"},
                          runs);
    const double sorviaSeconds = fastestCpuSeconds(
        {sorviaRender, in, sorviaOutput.getFile().getFullPathName(), "--preset", "Dream Wash", "--force"},
        runs);
    const double ratio = soxSeconds > 0.0 ? sorviaSeconds / soxSeconds : 0.0;

    std::cout << "\nThree minutes of 48 kHz 24-bit stereo pink noise, CPU seconds, fastest of " << runs
              << "\n"
              << cell("sox chorus (two voices per channel)", 40) << juce::String(soxSeconds, 3) << "\n"
              << cell("sorvia-render --preset \"Dream Wash\"", 40) << juce::String(sorviaSeconds, 3) << "\n"
              << cell("ratio (target " + juce::String(renderTarget, 1) + ")", 40) << juce::String(ratio, 2)
              << std::endl;
    return sorviaSeconds > 0.0 && ratio <= renderTarget;
}

juce::String option(const juce::StringArray& arguments, const juce::String& name,
                    const juce::String& fallback)
{
    const int index = arguments.indexOf(name);
    return index >= 0 && index + 1 < arguments.size() ? arguments[index + 1] : fallback;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(argv[i]);

    // The loaded plug-ins write their presets under the home folder: a throw-away one.
    TempAppData appData;
    juce::ScopedJuceInitialiser_GUI juce;

    if (arguments[0] == "--run-hosted")
    {
        const double ns = measureHosted(arguments[1], arguments[2].getDoubleValue());
        std::cout << ns << "\n";
        return ns > 0.0 ? 0 : 1;
    }

    const int runs = std::max(1, option(arguments, "--runs", juce::String(defaultRuns)).getIntValue());
    juce::StringArray paths, rateTexts;
    paths.addTokens(option(arguments, "--paths", "host,in-process"), ",", "");
    rateTexts.addTokens(option(arguments, "--rates", "44100,48000,96000"), ",", "");
    juce::Array<double> rates;
    for (const auto& rate : rateTexts)
        rates.add(rate.getDoubleValue());

    bool met = compareChorus(paths, rates, runs);
    if (!arguments.contains("--no-render"))
        met = compareRender(std::max(
                  1, option(arguments, "--render-runs", juce::String(defaultRenderRuns)).getIntValue())) &&
              met;
    std::cout << (met ? "\nAll targets met\n" : "\nTargets not met\n");
    return met ? 0 : 1;
}
