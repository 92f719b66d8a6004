#include "DryPhrase.h"

#include "../render/PluckedString.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr double noteGapSeconds = 0.25;  // eighth notes at 120 beats a minute
constexpr double strumGapSeconds = 0.03; // between the strings of the closing strum
constexpr double closingRingSeconds = 1.6;
constexpr double fadeOutSeconds = 0.4;
constexpr float peakLevel = 0.5f;
constexpr int noiseSeed = 11; // the same phrase on every run

// Four notes of each chord, low to high: Cmaj7, Am7, Fmaj7, G6; then a Cmaj9 strummed.
constexpr std::array<std::array<int, 4>, 4> arpeggios{{{48, 55, 59, 64},   // C3 G3 B3 E4
                                                       {45, 52, 55, 60},   // A2 E3 G3 C4
                                                       {41, 48, 52, 57},   // F2 C3 E3 A3
                                                       {43, 50, 52, 59}}}; // G2 D3 E3 B3
constexpr std::array<int, 5> closingChord{48, 55, 62, 64, 71};             // C3 G3 D4 E4 B4

double hzOfMidiNote(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void pluck(std::vector<float>& mono, int note, double startSeconds, float velocity, juce::Random& random)
{
    addPluckedString(mono, hzOfMidiNote(note), DryPhrase::sampleRate,
                     juce::roundToInt(startSeconds * DryPhrase::sampleRate), velocity, random);
}
} // namespace

namespace DryPhrase
{
juce::AudioBuffer<float> synthesise(double tailSeconds)
{
    const double closingStart = (double)(arpeggios.size() * arpeggios[0].size()) * noteGapSeconds;
    const double phraseSeconds = closingStart + closingRingSeconds;
    const int phraseLength = juce::roundToInt(phraseSeconds * sampleRate);
    std::vector<float> mono((size_t)juce::roundToInt((phraseSeconds + tailSeconds) * sampleRate), 0.0f);

    juce::Random random(noiseSeed);
    double time = 0.0;
    for (const auto& chord : arpeggios)
        for (size_t i = 0; i < chord.size(); ++i, time += noteGapSeconds)
            pluck(mono, chord[i], time, i == 0 ? 1.0f : 0.7f, random); // the bass note leads
    for (size_t i = 0; i < closingChord.size(); ++i)
        pluck(mono, closingChord[i], closingStart + (double)i * strumGapSeconds, 0.8f, random);

    // The phrase fades to silence before the tail, so a chorus's echo is all the tail holds.
    const int fadeLength = juce::roundToInt(fadeOutSeconds * sampleRate);
    for (int i = phraseLength - fadeLength; i < (int)mono.size(); ++i)
        mono[(size_t)i] *= i >= phraseLength ? 0.0f : (float)(phraseLength - i) / (float)fadeLength;

    float peak = 0.0f;
    for (const float sample : mono)
        peak = std::max(peak, std::abs(sample));
    juce::AudioBuffer<float> stereo(2, (int)mono.size());
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < mono.size(); ++i)
            stereo.setSample(c, (int)i, peak > 0.0f ? mono[i] * peakLevel / peak : 0.0f);
    return stereo;
}
} // namespace DryPhrase
