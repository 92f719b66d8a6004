/*
 * Checks the input file and the output path once, at construction, and keeps the first failure as
 * the status that render returns. When the checks pass, render streams the input in blocks through
 * the processor via renderInBlocks. It pads the end with silence for the tail and writes each
 * processed block into a hidden temporary WAV beside the output. The temporary replaces the output
 * only when every block was written, so a failed render leaves any existing output as it was.
 */
#include "AudioFileRender.h"

#include "HostLikeRun.h"
#include "ProgressBar.h"

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
constexpr int maxChannels = 2;

// Any format not listed, as well as int24, gets 24 bits.
int bitsFor(SampleFormat format)
{
    switch (format)
    {
    case SampleFormat::int16:
        return 16;
    case SampleFormat::float32:
        return 32; // JUCE's WAV writer stores 32-bit samples as floats
    case SampleFormat::int24:
    default:
        return 24;
    }
}

// Also catches two paths to one file (a link, "./a.wav" beside "a.wav").
bool isSameFile(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
#if !JUCE_WINDOWS
    // Outside Windows, two paths name one file when device and inode match; if either stat fails,
    // as it does for an output that does not exist yet, the files count as different.
    struct stat statA, statB;
    if (stat(a.getFullPathName().toRawUTF8(), &statA) == 0 &&
        stat(b.getFullPathName().toRawUTF8(), &statB) == 0)
        return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
#endif
    return false;
}

juce::String pathOf(const juce::File& file)
{
    return file.getFullPathName();
}
} // namespace

std::unique_ptr<juce::AudioFormatWriter> openWavWriter(const juce::File& file, double sampleRate,
                                                       int numChannels, SampleFormat format)
{
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (stream->failedToOpen())
        return nullptr;
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        stream.get(), sampleRate, (unsigned int)numChannels, bitsFor(format), {}, 0));
    // Ownership passes to the writer only on success; otherwise the unique_ptr still deletes the
    // stream on return.
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}

AudioFileRender::AudioFileRender(const RenderOptions& renderOptions) : options(renderOptions)
{
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
    // The status is computed once here and never re-checked, so render reports the same failure on
    // every call.
    status = checkFiles();
}

juce::Result AudioFileRender::checkFiles()
{
    // openInput must run before checkOutput and succeed for an ok status, which is what lets
    // render use reader without a null check.
    if (isSameFile(options.input, options.output))
        return juce::Result::fail(pathOf(options.output) + " is the input file; choose another output");
    if (auto opened = openInput(); opened.failed())
        return opened;
    return checkOutput();
}

juce::Result AudioFileRender::openInput()
{
    const auto& input = options.input;
    if (!input.existsAsFile())
        return juce::Result::fail("cannot read " + pathOf(input) + ": no such file");
    if (!input.hasReadAccess())
        return juce::Result::fail("cannot read " + pathOf(input) + ": permission denied");

    reader.reset(formats.createReaderFor(input));
    if (reader == nullptr)
        return juce::Result::fail("cannot read " + pathOf(input) + ": not a WAV, AIFF or FLAC file");
    // Only 1 or 2 channels pass, the counts HostLikeRun turns into mono and stereo buses.
    if (reader->numChannels < 1 || reader->numChannels > maxChannels)
        return juce::Result::fail(pathOf(input) + " has " + juce::String(reader->numChannels) +
                                  " channels; only mono and stereo files can be rendered");
    // getInputSeconds divides by the rate and render scales the tail by it, so it must be
    // positive.
    if (reader->sampleRate <= 0.0)
        return juce::Result::fail("cannot read " + pathOf(input) + ": no sample rate");
    return juce::Result::ok();
}

juce::Result AudioFileRender::checkOutput() const
{
    const auto& output = options.output;
    if (output.isDirectory())
        return juce::Result::fail(pathOf(output) + " is a folder");
    // With force an existing file is accepted, and it is replaced only after a render succeeds.
    if (output.exists() && !options.force)
        return juce::Result::fail(pathOf(output) + " already exists (--force replaces it)");
    if (!output.getParentDirectory().isDirectory())
        return juce::Result::fail("cannot write " + pathOf(output) + ": no such folder");
    return juce::Result::ok();
}

double AudioFileRender::getInputSeconds() const
{
    // For example, 96000 samples at 48000 Hz give 2.0 seconds; with no reader the result is 0.
    return reader != nullptr ? (double)reader->lengthInSamples / reader->sampleRate : 0.0;
}

juce::Result AudioFileRender::render(SorviaAudioProcessor& processor, double tailSeconds,
                                     ProgressBar& progress)
{
    if (status.failed())
        return status;

    const int numChannels = (int)reader->numChannels;
    const double sampleRate = reader->sampleRate;
    const juce::int64 inputLength = reader->lengthInSamples;
    // For example, a 96000-sample input with a 1.5 s tail at 48000 Hz renders 96000 + 72000 =
    // 168000 samples.
    const juce::int64 totalLength = inputLength + juce::roundToInt(tailSeconds * sampleRate);

    // If the temporary is never moved onto the output, TemporaryFile deletes it when it goes out
    // of scope.
    const juce::TemporaryFile temporary(options.output, juce::TemporaryFile::useHiddenFile);
    auto writer = openWavWriter(temporary.getFile(), sampleRate, numChannels, options.format);
    if (writer == nullptr)
        return juce::Result::fail("cannot write " + pathOf(options.output) + ": permission denied");

    bool written = true;
    processor.setSpectrumAnalysisEnabled(false); // nothing displays it
    HostLikeRun run(processor, sampleRate, numChannels, options.blockSize);
    renderInBlocks(
        run, numChannels, totalLength,
        [&](juce::AudioBuffer<float>& block, juce::int64 start)
        {
            block.clear();
            // Blocks past the input end stay silent: a 512-sample block starting at 95744 in a
            // 96000-sample input reads only 256 samples and leaves the other 256 at zero. The
            // clear is needed because renderInBlocks resizes the buffer without keeping or
            // clearing its samples.
            const auto available = std::min((juce::int64)block.getNumSamples(), inputLength - start);
            if (available > 0)
                reader->read(&block, 0, (int)available, start, true, true);
        },
        [&](const juce::AudioBuffer<float>& block, juce::int64 start)
        {
            // After the first failed write the && skips further writes, while progress keeps
            // advancing.
            written = written && writer->writeFromAudioSampleBuffer(block, 0, block.getNumSamples());
            // The fraction counts the samples finished so far and reaches exactly 1.0 with the
            // last block.
            progress.update((double)(start + block.getNumSamples()) / (double)totalLength);
        });
    writer.reset(); // flushes and closes the temporary file

    if (!written)
        return juce::Result::fail("cannot write " + pathOf(options.output) + ": write failed (disk full?)");
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("cannot move the finished file to " + pathOf(options.output));
    return juce::Result::ok();
}
