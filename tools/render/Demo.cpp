/*
 * Synthesises a five-string plucked chord and renders it through two factory presets. It writes
 * the dry version and both processed versions as 24-bit WAV files, followed by one PNG that draws
 * all three side by side. A fixed noise seed makes every run produce the same audio. Each file is
 * written through a hidden temporary and moved into place only once it is complete.
 */
#include "Demo.h"

#include "AudioFileRender.h"
#include "DemoPicture.h"
#include "HostLikeRun.h"
#include "PluckedString.h"

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double clipSeconds = 4.0;
constexpr double fadeOutSeconds = 0.5;   // the clip ends in silence, so renders need no tail
constexpr double strumGapSeconds = 0.03; // between successive strings, low to high
constexpr float peakLevel = 0.5f;        // about -6 dBFS
constexpr int noiseSeed = 7;             // the same clip on every run
constexpr std::array<double, 5> chordHz{130.81, 196.00, 293.66, 329.63, 493.88}; // C3 G3 D4 E4 B4

struct RenderedPreset
{
    const char* preset;
    const char* fileName;
};
constexpr std::array<RenderedPreset, 2> presets{
    {{"Dream Wash", "dream-wash.wav"}, {"Classic Clean", "classic-clean.wav"}}};
constexpr const char* dryFileName = "dry.wav";
constexpr const char* pictureFileName = "demo.png";

void fadeOutAndNormalise(std::vector<float>& mono)
{
    // At 48000 Hz the fade covers the last 24000 of the clip's 192000 samples. The gain falls
    // linearly from 1 at sample 168000 to 1/24000 on the final sample.
    const int fadeLength = juce::roundToInt(fadeOutSeconds * sampleRate);
    const int fadeStart = (int)mono.size() - fadeLength;
    for (int i = fadeStart; i < (int)mono.size(); ++i)
        mono[(size_t)i] *= (float)(mono.size() - (size_t)i) / (float)fadeLength;

    float peak = 0.0f;
    for (const float sample : mono)
        peak = std::max(peak, std::abs(sample));
    // Scaling brings the loudest sample to 0.5; an all-silent buffer is left unchanged, which
    // avoids dividing by zero.
    if (peak > 0.0f)
        for (auto& sample : mono)
            sample *= peakLevel / peak;
}

// A centred (mono) guitar on both channels: all the width in the renders is the chorus's.
juce::AudioBuffer<float> synthesisePluckedChord()
{
    std::vector<float> mono((size_t)juce::roundToInt(clipSeconds * sampleRate), 0.0f);
    juce::Random random(noiseSeed);
    // Successive strings start 30 ms apart, which is 1440 samples at 48000 Hz, so the fifth string
    // starts at sample 5760.
    for (size_t note = 0; note < chordHz.size(); ++note)
        addPluckedString(mono, chordHz[note], sampleRate,
                         juce::roundToInt((double)note * strumGapSeconds * sampleRate), 1.0f, random);
    fadeOutAndNormalise(mono);

    juce::AudioBuffer<float> stereo(2, (int)mono.size());
    for (int c = 0; c < 2; ++c)
        stereo.copyFrom(c, 0, mono.data(), (int)mono.size());
    return stereo;
}

juce::AudioBuffer<float> renderPreset(const juce::AudioBuffer<float>& dry, const juce::String& preset)
{
    // Each preset gets a fresh processor, so no state from one render reaches the next.
    SorviaAudioProcessor processor;
    processor.loadFactoryPreset(preset);
    return renderThroughProcessor(processor, dry, sampleRate, RenderOptions::defaultBlockSize, 0);
}

juce::Result writeWav(const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    const juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    auto writer = openWavWriter(temporary.getFile(), sampleRate, audio.getNumChannels(), SampleFormat::int24);
    const bool written =
        writer != nullptr && writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    // The writer is closed before the move so that the WAV is complete on disk.
    writer.reset();
    if (!written || !temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("cannot write " + file.getFullPathName());
    return juce::Result::ok();
}
} // namespace

namespace Demo
{
juce::Result run(const juce::File& folder, juce::Array<juce::File>& written)
{
    if (!folder.isDirectory() && folder.createDirectory().failed())
        return juce::Result::fail("cannot create the folder " + folder.getFullPathName());

    const auto dry = synthesisePluckedChord();
    std::vector<DemoPicture::Track> tracks{{"Dry: a plucked chord", dry}};
    for (const auto& entry : presets)
        tracks.push_back({juce::String("\"") + entry.preset + "\"", renderPreset(dry, entry.preset)});

    // These names follow the order in which tracks were built: dry first, then the presets in
    // array order.
    const std::array<const char*, 3> fileNames{dryFileName, presets[0].fileName, presets[1].fileName};
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        const auto file = folder.getChildFile(fileNames[i]);
        // Stops at the first failure; files already written stay on disk and stay listed in
        // written.
        if (auto result = writeWav(tracks[i].audio, file); result.failed())
            return result;
        written.add(file);
    }

    // The picture is drawn from the same buffers that were written, so it shows the audio of those
    // files.
    const auto picture = folder.getChildFile(pictureFileName);
    if (!DemoPicture::writePng(DemoPicture::draw(tracks, sampleRate), picture))
        return juce::Result::fail("cannot write " + picture.getFullPathName());
    written.add(picture);
    return juce::Result::ok();
}
} // namespace Demo
