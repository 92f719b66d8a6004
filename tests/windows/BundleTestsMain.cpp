/*
 * Entry point of the bundle test binary. GoogleTest first takes its own options out of the command
 * line. The arguments that remain name the bundle and, optionally, the files for the render
 * exchange. The files go to RenderExchange, and the bundle and a presets folder go to
 * HostEnvironment. Only then is the JUCE GUI runtime started and every test run. Any argument that
 * cannot be parsed prints the usage line and exits with 2.
 */
#include "HostEnvironment.h"
#include "RenderExchange.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if !JUCE_WINDOWS
#include "support/TempAppData.h"
#endif

#include <iostream>
#include <optional>

namespace
{
constexpr const char* usage = "usage: SorviaBundleTests <path to Sorvia.vst3> [--render=<file>] "
                              "[--reference=<file>] [GoogleTest options]\n";

struct Arguments
{
    juce::File bundle;
    RenderExchange::Files renders;
};

juce::File fileFromArgument(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

std::optional<Arguments> parseArguments(int argc, char** argv)
{
    Arguments arguments;
    for (int index = 1; index < argc; ++index)
    {
        const juce::String argument(argv[index]);
        // Only the two file options use this value. For a bare argument the whole argument is
        // resolved against the working directory below instead.
        const auto value = fileFromArgument(argument.fromFirstOccurrenceOf("=", false, false));
        if (argument.startsWith("--render="))
            arguments.renders.output = value;
        else if (argument.startsWith("--reference="))
            arguments.renders.reference = value;
        else if (arguments.bundle == juce::File() && !argument.startsWith("-"))
            arguments.bundle = fileFromArgument(argument);
        else
            return std::nullopt;
    }
    if (arguments.bundle == juce::File())
        return std::nullopt;
    return arguments;
}

#if JUCE_WINDOWS
// Under Wine the throw-away prefix holds the roaming AppData folder the plug-in writes into.
juce::File roamingPresetsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("TolvarAudio")
        .getChildFile("Sorvia")
        .getChildFile("version_" SORVIA_VERSION_STRING)
        .getChildFile("Presets");
}
#endif
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Runs after InitGoogleTest has removed its --gtest_ options from argc and argv, so those
    // options are not rejected here as unknown.
    const auto arguments = parseArguments(argc, argv);
    if (!arguments)
    {
        std::cerr << usage;
        return 2;
    }
    RenderExchange::setFiles(arguments->renders);

#if JUCE_WINDOWS
    HostEnvironment::setUp(arguments->bundle, roamingPresetsFolder());
#else
    // The plug-in creates its preset folder as soon as it is loaded: keep it off the real home.
    TempAppData appData;
    // appData is a local of main, so its temporary presets folder stays in place until
    // RUN_ALL_TESTS has returned.
    HostEnvironment::setUp(arguments->bundle, appData.presetsFolder());
#endif
    // The runtime is started only once the arguments are accepted, and it lives until every test
    // has finished.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
