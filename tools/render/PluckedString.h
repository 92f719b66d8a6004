#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Karplus-Strong: a noise burst circulating in a delay line one period long, averaged on each
// trip, rings and darkens like a plucked string. Adds one string, plucked at startSample with the
// burst scaled by velocity, to mono until its end.
void addPluckedString(std::vector<float>& mono, double frequency, double sampleRate, int startSample,
                      float velocity, juce::Random& random);
