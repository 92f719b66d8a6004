/*
 * Fills a delay line one period long with scaled noise, then reads it out into the buffer, feeding
 * each sample back as a decayed average with its neighbour.
 */
#include "PluckedString.h"

namespace
{
constexpr float stringDecay = 0.996f; // loss per trip round the string
} // namespace

void addPluckedString(std::vector<float>& mono, double frequency, double sampleRate, int startSample,
                      float velocity, juce::Random& random)
{
    // At 44100 Hz, 440 Hz gives 100.2, rounded to 100 samples; the floor of 2 keeps next distinct
    // from position.
    const int period = juce::jmax(2, juce::roundToInt(sampleRate / frequency));
    std::vector<float> line((size_t)period);
    for (auto& sample : line)
        sample = velocity * (random.nextFloat() * 2.0f - 1.0f);

    size_t position = 0;
    for (size_t i = (size_t)juce::jmax(0, startSample); i < mono.size(); ++i)
    {
        const size_t next = (position + 1) % line.size();
        const float out = line[position];
        // Averaging neighbours dulls the highs each trip; stringDecay makes the whole string die
        // away.
        line[position] = stringDecay * 0.5f * (out + line[next]);
        mono[i] += out;
        position = next;
    }
}
