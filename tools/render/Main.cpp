/*
 * Entry point of the command-line renderer: it turns argv into options, then prints help, lists
 * presets, writes the demo or renders a file. Parsing runs before the JUCE runtime is created, so
 * usage errors return exit code 2 without starting it, and later failures print to standard error
 * and return 1. A file render opens the input first, then applies the preset and then the explicit
 * values to a fresh processor, so explicit values override the preset's.
 */
#include "AudioFileRender.h"
#include "Demo.h"
#include "ProcessorSettings.h"
#include "ProgressBar.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
constexpr int failedExitCode = 1;
constexpr int usageExitCode = 2;

// Prefixes the message with the tool name and returns the code, so callers can write return
// fail(...).
int fail(const juce::String& message, int exitCode = failedExitCode)
{
    std::cerr << "sorvia-render: " << message << std::endl;
    return exitCode;
}

int listPresets()
{
    SorviaAudioProcessor processor;
    std::cout << ProcessorSettings::describePresets(processor);
    return 0;
}

int runDemo(const juce::File& folder)
{
    juce::Array<juce::File> written;
    if (const auto result = Demo::run(folder, written); result.failed())
        return fail(result.getErrorMessage());

    std::cout << "Demo written to " << folder.getFullPathName() << ":\n";
    for (const auto& file : written)
        std::cout << "  " << file.getFileName() << "\n";
    return 0;
}

int renderFile(const RenderOptions& options)
{
    AudioFileRender render(options);
    if (render.getStatus().failed())
        return fail(render.getStatus().getErrorMessage());

    // Created only after the input opened, so a bad input file is reported before any preset work.
    SorviaAudioProcessor processor;
    if (const auto preset = ProcessorSettings::applyPreset(processor, options); preset.failed())
        return fail(preset.getErrorMessage());
    // Applied after the preset so that explicit values replace what the preset set.
    if (const auto values = ProcessorSettings::applyOverrides(processor, options.overrides); values.failed())
        return fail(values.getErrorMessage());

    // Without --tail the render gets as much silence as the processor reports as its tail.
    const double tailSeconds = options.tailSeconds.value_or(processor.getTailLengthSeconds());
    juce::Result result = juce::Result::ok();
    {
        ProgressBar progress(ProgressBar::isWanted(render.getInputSeconds() + tailSeconds));
        result = render.render(processor, tailSeconds, progress);
    }
    return result.wasOk() ? 0 : fail(result.getErrorMessage());
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray arguments;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    const auto parsed = parseRenderOptions(arguments);
    if (!parsed.ok())
        return fail(parsed.error, usageExitCode);

    // The processor's parameter tree expects JUCE's message manager to exist.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto& options = parsed.options;
    switch (options.command)
    {
    case RenderOptions::Command::help:
        std::cout << renderUsage();
        return 0;
    case RenderOptions::Command::listPresets:
        return listPresets();
    case RenderOptions::Command::demo:
        return runDemo(options.demoFolder);
    case RenderOptions::Command::render:
    // Any other command value falls through to rendering a file.
    default:
        return renderFile(options);
    }
}
