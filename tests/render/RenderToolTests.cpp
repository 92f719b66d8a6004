/*
 * Drives the built render tool as a child process and checks what it writes: the output's length,
 * rate, channels and bit depth, bit-exact agreement with the processor run in this process, preset
 * lookup by name and by file, three input formats read alike, overwriting only with --force,
 * one-line refusals that leave the work folder as it was, the preset listing and the demo folder.
 * Each test gets a fresh temporary work folder, deleted afterwards, beside a TempAppData whose
 * presets folder is where saved user presets land. Expected audio comes from renderDirectly, which
 * feeds the same samples through the processor block by block.
 */
#include "support/ProcessorDriver.h"
#include "support/TempAppData.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <optional>

// Runs the built sorvia-render as a user would and compares what it writes with the
// processor driven directly, block by block, as a host plays a restored project.
namespace
{
// The block size the tool is expected to use when --block is not given; the default case of the
// bit-exact test relies on it.
constexpr int defaultBlockSize = 512;
// Tail length expected when --tail is absent: the length test then counts two seconds of extra
// samples.
constexpr double pluginTailSeconds = 2.0;
// Exit codes the refusal test expects: 2 for a malformed command line, 1 for a well-formed request
// that cannot be carried out.
constexpr int usageExitCode = 2;
constexpr int failedExitCode = 1;

struct ToolRun
{
    int exitCode;
    juce::String output; // standard output and standard error together
};

// What readAudio gives back: the decoded samples with the rate and bit depth stored in the file.
struct AudioFile
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
};

// Each sample comes from ProcessorDriver::signal by channel, index and rate, so files written with
// the same arguments hold identical samples.
juce::AudioBuffer<float> testSignal(int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> audio(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample(c, i, ProcessorDriver::signal(c, i, sampleRate));
    return audio;
}

// 32-bit float files: the tool reads back exactly the samples written here.
void writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // Deleted first, since a FileOutputStream opened on an existing file would append rather than
    // replace.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        stream.get(), sampleRate, (unsigned int)audio.getNumChannels(), 32, {}, 0));
    ASSERT_NE(writer, nullptr);
    // The writer owns the stream once created; it is released from the unique_ptr only after that
    // check, so a failed creation still frees it. The writer completes the file when destroyed at
    // the end of this function.
    stream.release();
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()));
}

std::optional<AudioFile> readAudio(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    // Nullopt when no registered format recognises the file, as with the text file in the refusal
    // test.
    if (reader == nullptr)
        return std::nullopt;
    AudioFile result{juce::AudioBuffer<float>((int)reader->numChannels, (int)reader->lengthInSamples),
                     reader->sampleRate, (int)reader->bitsPerSample};
    reader->read(&result.audio, 0, result.audio.getNumSamples(), 0, true, true);
    return result;
}

// Processes input followed by tailSamples of silence; the processor is configured beforehand.
juce::AudioBuffer<float> renderDirectly(SorviaAudioProcessor& processor,
                                        const juce::AudioBuffer<float>& input, double sampleRate,
                                        int blockSize, int tailSamples)
{
    const int numChannels = input.getNumChannels();
    // The output buffer already has room for the tail; the input is copied to its start, so the
    // processor works in place and the tail is silence fed through it.
    juce::AudioBuffer<float> output(numChannels, input.getNumSamples() + tailSamples);
    output.clear();
    for (int c = 0; c < numChannels; ++c)
        output.copyFrom(c, 0, input, c, 0, input.getNumSamples());

    // Prepared only now, after the caller has configured the processor; every block then gets the
    // same empty MIDI buffer.
    processor.prepareToPlay(sampleRate, blockSize);
    juce::MidiBuffer midi;
    // Blocks are views onto the output, not copies, and the last one is short: 22050 input plus
    // 88200 tail samples at 512 give 215 full blocks and one of 170.
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), numChannels, start,
                                       std::min(blockSize, output.getNumSamples() - start));
        processor.processBlock(block, midi);
    }
    return output;
}

// Index of the first sample that differs (any channel), or -1 when both are identical.
int firstDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // A mismatch in channel count or length counts as differing at sample 0.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return 0;
    // Sample-major order, so the index found is the earliest moment any channel differs.
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int c = 0; c < a.getNumChannels(); ++c)
            if (a.getSample(c, i) != b.getSample(c, i))
                return i;
    return -1;
}

juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names; // hidden ones too: a temporary file left behind would be hidden
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
        names.add(file.getFileName());
    // Sorted case-sensitively so listings taken at different times compare equal as arrays.
    names.sort(false);
    return names;
}
} // namespace

class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(work.createDirectory().wasOk()); }
    void TearDown() override { work.deleteRecursively(); }

    // Output is read to the end before waiting, so the tool cannot stall on a full pipe; the wait
    // is capped at 60 seconds, and a tool that cannot start reports exit code -1.
    ToolRun run(const juce::StringArray& arguments) const
    {
        juce::StringArray command{SORVIA_RENDER_PATH};
        command.addArray(arguments);
        juce::ChildProcess process;
        if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {-1, "could not start " + command[0]};
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish(60000);
        return {(int)process.getExitCode(), output};
    }

    juce::String path(const char* name) const { return work.getChildFile(name).getFullPathName(); }

    // Half a second unless told otherwise, which the length test relies on for its expected sample
    // counts.
    juce::File writeInput(const char* name, int numChannels, double sampleRate, double seconds = 0.5) const
    {
        const auto file = work.getChildFile(name);
        writeWav(file, testSignal(numChannels, juce::roundToInt(seconds * sampleRate), sampleRate),
                 sampleRate);
        return file;
    }

    TempAppData appData;
    // A child name not yet taken in the temp folder; created in SetUp and removed with its
    // contents in TearDown.
    juce::File work{juce::File::getSpecialLocation(juce::File::tempDirectory)
                        .getNonexistentChildFile("sorvia-render-test", "", false)};
};

TEST_F(RenderTool, OutputHasInputLengthPlusTailAtTheInputRateAndChannels)
{
    struct Case
    {
        int channels;
        double sampleRate;
        juce::StringArray extraArguments;
        double tailSeconds;
        int bits;
    };
    // Every case feeds 0.5 s of input, so the first expects 22050 + 88200 = 110250 samples and the
    // third 48000 + 0; without --bits the output is expected at 24 bits.
    const Case cases[] = {
        {1, 44100.0, {}, pluginTailSeconds, 24},
        {2, 44100.0, {"--tail", "0.5", "--bits", "16"}, 0.5, 16},
        {1, 96000.0, {"--tail", "0", "--bits", "32f"}, 0.0, 32},
        {2, 96000.0, {"--block", "333"}, pluginTailSeconds, 24},
    };
    for (const auto& c : cases)
    {
        const auto input = writeInput("in.wav", c.channels, c.sampleRate);
        const auto output = work.getChildFile("out.wav");
        // The previous case's output is removed so this run needs no --force.
        output.deleteFile();
        juce::StringArray arguments{input.getFullPathName(), output.getFullPathName()};
        arguments.addArray(c.extraArguments);
        SCOPED_TRACE(arguments.joinIntoString(" "));

        const auto result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        // Nothing may be printed on success; here the child's output goes to pipes.
        EXPECT_EQ(result.output, "") << "quiet when standard error is no terminal";

        const auto rendered = readAudio(output);
        ASSERT_TRUE(rendered.has_value());
        EXPECT_EQ(rendered->sampleRate, c.sampleRate);
        EXPECT_EQ(rendered->bitsPerSample, c.bits);
        EXPECT_EQ(rendered->audio.getNumChannels(), c.channels);
        EXPECT_EQ(rendered->audio.getNumSamples(),
                  juce::roundToInt(0.5 * c.sampleRate) + juce::roundToInt(c.tailSeconds * c.sampleRate));
    }
}

// Bit for bit what the plug-in gives at the same block size, the last block short.
TEST_F(RenderTool, SoundsLikeTheProcessorDrivenDirectly)
{
    struct Case
    {
        const char* label;
        int channels;
        double sampleRate;
        juce::StringArray arguments;
        int blockSize;
        std::function<void(SorviaAudioProcessor&)> configure;
    };
    const Case cases[] = {
        {"defaults", 2, 44100.0, {}, defaultBlockSize, [](SorviaAudioProcessor&) {}},
        {"factory preset",
         2,
         44100.0,
         {"--preset", "Dream Wash"},
         defaultBlockSize,
         [](SorviaAudioProcessor& p) { p.loadFactoryPreset("Dream Wash"); }},
        {"preset with overrides, odd block",
         2,
         96000.0,
         {"--preset", "Classic Clean", "--mix", "80", "--mode", "modern", "--rate=2.5", "--block", "100"},
         100,
         [](SorviaAudioProcessor& p)
         {
             p.loadFactoryPreset("Classic Clean");
             p.setParameterValue("mix", 80.0f);
             p.setParameterValue("mode", 1.0f);
             p.setParameterValue("rate", 2.5f);
         }},
        {"mono, every value",
         1,
         44100.0,
         {"--depth", "10", "--tone", "0", "--width", "100", "--voice", "100", "--mode", "classic"},
         defaultBlockSize,
         [](SorviaAudioProcessor& p)
         {
             p.setParameterValue("depth", 10.0f);
             p.setParameterValue("tone", 0.0f);
             p.setParameterValue("width", 100.0f);
             p.setParameterValue("voice", 100.0f);
             p.setParameterValue("mode", 0.0f);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto input = writeInput("in.wav", c.channels, c.sampleRate);
        const auto output = work.getChildFile("out.wav");
        // 32-bit float keeps rendered samples unrounded so they can be compared exactly; --force
        // because out.wav remains from the previous case.
        juce::StringArray arguments{input.getFullPathName(), output.getFullPathName(), "--bits", "32f",
                                    "--force"};
        arguments.addArray(c.arguments);

        const auto result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto rendered = readAudio(output);
        ASSERT_TRUE(rendered.has_value());

        SorviaAudioProcessor processor;
        c.configure(processor);
        // The input is read back from the file rather than regenerated, so both sides start from
        // the samples the tool decoded; the tail is the default two seconds since no case passes
        // --tail.
        const auto expected = renderDirectly(processor, readAudio(input)->audio, c.sampleRate, c.blockSize,
                                             juce::roundToInt(pluginTailSeconds * c.sampleRate));
        EXPECT_EQ(firstDifference(rendered->audio, expected), -1);
    }
}

TEST_F(RenderTool, AppliesUserPresetsByNameAndByFile)
{
    {
        SorviaAudioProcessor author;
        author.loadFactoryPreset("80s Shine");
        author.setParameterValue("depth", 91.0f);
        author.setParameterValue("mode", 1.0f);
        ASSERT_TRUE(author.saveUserPreset("My Shine"));
    }
    // The saved preset lands in the temporary presets folder; a copy outside it serves the
    // --preset-file case.
    const auto presetFile = appData.presetsFolder().getChildFile("My Shine.xml");
    const auto copiedFile = work.getChildFile("elsewhere.xml");
    ASSERT_TRUE(presetFile.copyFileTo(copiedFile));
    // A listed name the sanitiser would change (a file put there by hand) loads its own file.
    ASSERT_TRUE(presetFile.copyFileTo(appData.presetsFolder().getChildFile("Pad (wide).xml")));

    const auto input = writeInput("in.wav", 2, 44100.0);
    SorviaAudioProcessor processor;
    ASSERT_TRUE(processor.loadUserPreset("My Shine"));
    // One reference render: the plain name, the hand-placed file and the copied file must each
    // reproduce it exactly.
    const auto expected = renderDirectly(processor, readAudio(input)->audio, 44100.0, defaultBlockSize,
                                         juce::roundToInt(pluginTailSeconds * 44100.0));

    const juce::StringArray presetArguments[] = {{"--preset", "My Shine"},
                                                 {"--preset", "Pad (wide)"},
                                                 {"--preset-file", copiedFile.getFullPathName()}};
    for (const auto& presetArgument : presetArguments)
    {
        SCOPED_TRACE(presetArgument.joinIntoString(" "));
        juce::StringArray arguments{input.getFullPathName(), path("out.wav"), "--bits", "32f", "--force"};
        arguments.addArray(presetArgument);
        const auto result = run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(firstDifference(readAudio(work.getChildFile("out.wav"))->audio, expected), -1);
    }
}

// The same 24-bit samples in each container decode alike, so the renders must match exactly.
TEST_F(RenderTool, ReadsWavAiffAndFlacAlike)
{
    const auto audio = testSignal(2, 22050, 44100.0);
    std::unique_ptr<juce::AudioFormat> formats[] = {std::make_unique<juce::WavAudioFormat>(),
                                                    std::make_unique<juce::AiffAudioFormat>(),
                                                    std::make_unique<juce::FlacAudioFormat>()};
    std::vector<juce::AudioBuffer<float>> renders;
    for (auto& format : formats)
    {
        SCOPED_TRACE(format->getFormatName());
        // The first extension includes its dot, giving names such as in.wav.
        const auto input = work.getChildFile("in" + format->getFileExtensions()[0]);
        {
            // This scope destroys the writer before the tool runs, so each file is complete and
            // closed when it is read.
            auto stream = std::make_unique<juce::FileOutputStream>(input);
            std::unique_ptr<juce::AudioFormatWriter> writer(
                format->createWriterFor(stream.get(), 44100.0, 2, 24, {}, 0));
            ASSERT_NE(writer, nullptr);
            stream.release();
            ASSERT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()));
        }
        const auto result = run({input.getFullPathName(), path("out.wav"), "--force", "--bits", "32f"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        renders.push_back(readAudio(work.getChildFile("out.wav"))->audio);
    }
    // The WAV render is the reference; AIFF and FLAC must match it sample for sample.
    EXPECT_EQ(firstDifference(renders[0], renders[1]), -1);
    EXPECT_EQ(firstDifference(renders[0], renders[2]), -1);
}

TEST_F(RenderTool, ForceReplacesAnExistingOutput)
{
    const auto input = writeInput("in.wav", 2, 44100.0);
    const auto output = work.getChildFile("out.wav");
    ASSERT_TRUE(output.replaceWithText("old"));

    const auto result = run({input.getFullPathName(), output.getFullPathName(), "--force"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(readAudio(output).has_value());
    // Exactly these two names: replacing the output must leave no temporary file behind.
    EXPECT_EQ(namesIn(work), juce::StringArray({"in.wav", "out.wav"}));
}

// Every refusal: one line naming the problem, a non-zero exit, and no file touched or left.
TEST_F(RenderTool, RefusesBadRequestsWithOneLineAndTouchesNothing)
{
    const auto input = writeInput("in.wav", 2, 44100.0);
    writeInput("three.wav", 3, 44100.0);
    ASSERT_TRUE(work.getChildFile("text.wav").replaceWithText("not audio at all"));
    ASSERT_TRUE(work.getChildFile("existing.wav").replaceWithText("keep me"));
    ASSERT_TRUE(work.getChildFile("broken.xml").replaceWithText("<PARAMETERS><PARAM id="));
    ASSERT_TRUE(work.getChildFile("sub").createDirectory().wasOk());
    // Snapshot of the folder listing and the input's contents, compared again after every case.
    const auto before = namesIn(work);
    const auto inputBytes = input.loadFileAsString();

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };
    const auto in = input.getFullPathName();
    // Exit 1 for requests that parse but name a bad file, preset or value; exit 2 for malformed
    // arguments. Each message fragment must appear within the single output line.
    const Case cases[] = {
        {{path("missing.wav"), path("out.wav")}, failedExitCode, "missing.wav: no such file"},
        {{path("text.wav"), path("out.wav")}, failedExitCode, "not a WAV, AIFF or FLAC file"},
        {{path("three.wav"), path("out.wav")}, failedExitCode, "has 3 channels; only mono and stereo"},
        {{in, path("out.wav"), "--preset", "classic clean"},
         failedExitCode,
         "unknown preset \"classic clean\"; did you mean \"Classic Clean\"?"},
        {{in, path("out.wav"), "--preset", "Nothing Like It At All"}, failedExitCode, "see --list-presets"},
        {{in, path("out.wav"), "--preset-file", path("broken.xml")},
         failedExitCode,
         "is not a Sorvia preset file"},
        {{in, path("out.wav"), "--preset-file", path("none.xml")}, failedExitCode, "none.xml: no such file"},
        {{in, path("out.wav"), "--depth", "120"},
         failedExitCode,
         "--depth 120 is out of range: Depth takes 0 to 100 %"},
        {{in, path("out.wav"), "--rate", "0.01"},
         failedExitCode,
         "--rate 0.01 is out of range: Rate takes 0.05 to 8 Hz"},
        {{in, path("existing.wav")}, failedExitCode, "existing.wav already exists (--force replaces it)"},
        {{in, in, "--force"}, failedExitCode, "is the input file"},
        {{in, work.getChildFile("sub/../in.wav").getFullPathName(), "--force"},
         failedExitCode,
         "is the input file"},
        {{in, path("sub")}, failedExitCode, "sub is a folder"},
        {{in, path("nowhere/out.wav")}, failedExitCode, "no such folder"},
        {{in, path("out.wav"), "--mix", "lots"}, usageExitCode, "--mix takes a number, not \"lots\""},
        {{in, path("out.wav"), "--mode", "vintage"}, usageExitCode, "--mode takes classic or modern"},
        {{in, path("out.wav"), "--bits", "20"}, usageExitCode, "--bits takes 16, 24 or 32f"},
        {{in, path("out.wav"), "--block", "0"}, usageExitCode, "--block takes a whole number"},
        {{in, path("out.wav"), "--tail", "-1"}, usageExitCode, "--tail takes seconds from 0 to 60"},
        {{in, path("out.wav"), "--tone"}, usageExitCode, "--tone needs a value"},
        {{in, path("out.wav"), "--shimmer", "3"}, usageExitCode, "unknown option --shimmer"},
        {{in}, usageExitCode, "needs an input file and an output file"},
        {{in, path("out.wav"), "--preset", "Dream Wash", "--preset-file", path("broken.xml")},
         usageExitCode,
         "cannot be used together"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        const auto result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.output.startsWith("sorvia-render: ")) << result.output;
        EXPECT_TRUE(result.output.contains(c.message)) << result.output;
        // Trailing newline trimmed first; any newline left means more than one line was printed.
        EXPECT_EQ(result.output.trimEnd().indexOfChar('\n'), -1) << result.output;
        // After every case the listing, the existing file's text and the input's contents must be
        // as they were before.
        EXPECT_EQ(namesIn(work), before);
        EXPECT_EQ(work.getChildFile("existing.wav").loadFileAsString(), "keep me");
        EXPECT_EQ(input.loadFileAsString(), inputBytes);
    }
}

TEST_F(RenderTool, ListsFactoryAndUserPresets)
{
    {
        SorviaAudioProcessor author;
        // Saved with the values a new processor starts with; only its name matters to the listing.
        ASSERT_TRUE(author.saveUserPreset("Late Night"));
    }
    const auto result = run({"--list-presets"});
    EXPECT_EQ(result.exitCode, 0);
    SorviaAudioProcessor processor;
    for (const auto& name : processor.getFactoryPresetNames())
        EXPECT_TRUE(result.output.contains("\n  " + name + "\n")) << name;
    EXPECT_TRUE(result.output.contains("\n  Late Night\n")) << result.output;
    // The listing also names the folder user presets are read from.
    EXPECT_TRUE(result.output.contains(appData.presetsFolder().getFullPathName()));
}

TEST_F(RenderTool, DemoWritesTheDryClipBothRendersAndThePicture)
{
    const auto folder = work.getChildFile("demo");
    const auto result = run({"--demo", folder.getFullPathName()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.output.contains(folder.getFullPathName()));
    EXPECT_EQ(namesIn(folder),
              juce::StringArray({"classic-clean.wav", "demo.png", "dream-wash.wav", "dry.wav"}));

    const auto dry = readAudio(folder.getChildFile("dry.wav"));
    ASSERT_TRUE(dry.has_value());
    ASSERT_EQ(dry->audio.getNumChannels(), 2);
    for (const char* name : {"dream-wash.wav", "classic-clean.wav"})
    {
        SCOPED_TRACE(name);
        const auto processed = readAudio(folder.getChildFile(name));
        ASSERT_TRUE(processed.has_value());
        EXPECT_EQ(processed->audio.getNumSamples(), dry->audio.getNumSamples());
        // Lengths were checked equal above, so any non-negative index, 0 included, is a real
        // difference in the samples.
        EXPECT_GE(firstDifference(dry->audio, processed->audio), 0) << "the chorus changed nothing";
    }

    const auto picture = juce::ImageFileFormat::loadFrom(folder.getChildFile("demo.png"));
    EXPECT_TRUE(picture.isValid());
    // Only checks that the picture decodes and is wider than it is tall.
    EXPECT_GT(picture.getWidth(), picture.getHeight());
}
