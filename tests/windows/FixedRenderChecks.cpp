// One fixed test signal through Sorvia with fixed parameters, including a voicing switch midway.
// Each platform's build writes its output; the other platform's output must agree within 1e-5,
// so the Windows build is heard to be the same plug-in as the Linux one.

#include "HostedSorvia.h"
#include "RenderExchange.h"

#include <cmath>
#include <optional>

namespace
{
// A process-wide copy of the files that main passes in before any test runs. Both exchange tests
// read it and skip when their file is empty.
RenderExchange::Files exchangeFiles;
} // namespace

void RenderExchange::setFiles(const Files& files)
{
    exchangeFiles = files;
}

const RenderExchange::Files& RenderExchange::files()
{
    return exchangeFiles;
}

namespace
{
// Serves two bounds: the smallest RMS change each channel must show against the input, and the
// largest difference allowed at any sample between the two platforms' renders.
constexpr float agreement = 1.0e-5f;

// Channel count, frame count, then each channel's samples: little-endian on every platform.
bool writeAudio(const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    // Deleted first because a JUCE FileOutputStream opened on an existing file writes after its
    // old contents instead of replacing them.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk())
        return false;
    stream.writeInt(audio.getNumChannels());
    stream.writeInt(audio.getNumSamples());
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            stream.writeFloat(audio.getSample(channel, i));
    stream.flush();
    return stream.getStatus().wasOk();
}

std::optional<juce::AudioBuffer<float>> readAudio(const juce::File& file)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return std::nullopt;
    constexpr int headerBytes = 2 * sizeof(int);
    const auto numChannels = stream.readInt();
    const auto numSamples = stream.readInt();
    // Example: 2 channels of 48000 frames give 8 + 2 × 48000 × 4 = 384008 bytes. A file of any
    // other length is refused, as is a non-positive count. The int64 casts keep the product from
    // overflowing int.
    const auto expectedBytes =
        headerBytes + juce::int64(numChannels) * numSamples * juce::int64(sizeof(float));
    if (numChannels <= 0 || numSamples <= 0 || stream.getTotalLength() != expectedBytes)
        return std::nullopt;
    juce::AudioBuffer<float> audio(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample(channel, i, stream.readFloat());
    return audio;
}

class FixedRender : public HostedSorvia
{
protected:
    static constexpr int totalSamples = 48000; // one second; the last block is a short one
    // 24064 is 94 × 256, a multiple of LoadedSorvia's block size of 256, so the mode change falls
    // between two whole blocks.
    static constexpr int switchToClassicAt = 24064;

    void SetUp() override
    {
        HostedSorvia::SetUp();
        // If the base SetUp failed fatally, no plug-in is loaded and nothing can be automated or
        // rendered.
        if (HasFatalFailure())
            return;
        // Normalised values on each parameter's grid, away from the defaults.
        const struct
        {
            const char* name;
            float value;
        } settings[] = {{"Rate", 0.6f}, {"Depth", 0.8f}, {"Mix", 0.5f},
                        {"Tone", 0.4f}, {"Width", 0.9f}, {"Voice", 0.6f}};
        for (const auto& setting : settings)
            automate(*plugin, setting.name, setting.value);

        play();
        // The six settings apply from the first sample. Mode goes to 0 only between the two
        // ranges, so the render holds both voicings and the switch between them.
        processRange(output, 0, switchToClassicAt);
        automate(*plugin, "Mode", 0.0f);
        processRange(output, switchToClassicAt, totalSamples);
    }

    // Members initialise in declaration order, so input is filled before output copies it. SetUp
    // then processes output in place.
    const juce::AudioBuffer<float> input = makeSines(2, totalSamples);
    juce::AudioBuffer<float> output = input;
};

TEST_F(FixedRender, ChangesTheSignalAndStaysFinite)
{
    EXPECT_TRUE(allFinite(output));
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        SCOPED_TRACE(channel);
        juce::AudioBuffer<float> difference(output);
        // Leaves output minus input in this channel. Its RMS has to exceed agreement, so a plug-in
        // that passed the sines through unchanged would fail here.
        difference.addFrom(channel, 0, input, channel, 0, totalSamples, -1.0f);
        EXPECT_GT(difference.getRMSLevel(channel, 0, totalSamples), agreement);
    }
}

TEST_F(FixedRender, IsWrittenForTheOtherPlatform)
{
    const auto& file = RenderExchange::files().output;
    if (file == juce::File())
        GTEST_SKIP() << "no --render file given";
    EXPECT_TRUE(writeAudio(output, file)) << file.getFullPathName();
}

TEST_F(FixedRender, AgreesWithTheOtherPlatformsRender)
{
    const auto& file = RenderExchange::files().reference;
    if (file == juce::File())
        GTEST_SKIP() << "no --reference file given";
    const auto reference = readAudio(file);
    ASSERT_TRUE(reference.has_value()) << file.getFullPathName();
    ASSERT_EQ(reference->getNumChannels(), output.getNumChannels());
    ASSERT_EQ(reference->getNumSamples(), output.getNumSamples());

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        SCOPED_TRACE(channel);
        float largestDifference = 0.0f;
        int where = 0;
        // Tracks the largest absolute difference and the first frame where it occurs, so a failure
        // reports where the two renders part.
        for (int i = 0; i < totalSamples; ++i)
        {
            const auto difference = std::abs(output.getSample(channel, i) - reference->getSample(channel, i));
            if (difference > largestDifference)
            {
                largestDifference = difference;
                where = i;
            }
        }
        // Checked per channel, after the sample counts have been asserted equal, so the loop never
        // reads past the reference.
        EXPECT_LE(largestDifference, agreement) << "at frame " << where;
    }
}
} // namespace
