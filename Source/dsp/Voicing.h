#pragma once

#include <juce_core/juce_core.h>

// The two voicings are two sets of constants for the same chorus structure.
// Times are in milliseconds.
struct Voicing
{
    float baseA;          // voice A base delay
    float sweepAAtZero;   // voice A sweep at depth 0 ...
    float sweepAPerDepth; // ... plus this times depth (0..1)
    float sweepBAtZero;
    float sweepBPerDepth;
    float lfoBRatio;   // LFO B frequency / rate
    float wetTrim;     // share of the wet path in the voice output
    float toneFactor;  // applied to the tone cutoff
    float widthAtFull; // width scale at width 100 %
    bool saturates;    // tanh on the wet signal

    static const Voicing& forMode(int mode);
};

namespace VoicingConstants
{
inline constexpr float voiceBBaseRatio = 0.82f;
inline constexpr float widthAtZero = 0.65f;
inline constexpr float saturationDrive = 1.08f;
inline constexpr float wetOutputTrim = 0.96f;

// Phase offsets of the right taps grow with width; the left B tap has a fixed offset.
inline constexpr float rightAOffsetAtZero = 0.2f; // times pi
inline constexpr float rightAOffsetPerWidth = 0.3f;
inline constexpr float leftBOffset = 0.40840703f; // 0.13 pi
inline constexpr float rightBOffsetAtZero = 0.35f;
inline constexpr float rightBOffsetPerWidth = 0.45f;
} // namespace VoicingConstants

inline constexpr Voicing classicVoicing{15.0f, 1.8f, 6.5f, 1.2f, 4.0f, 0.51f, 0.92f, 0.92f, 1.35f, true};
inline constexpr Voicing modernVoicing{11.0f, 1.2f, 9.0f, 1.0f, 7.0f, 0.73f, 1.0f, 1.12f, 1.65f, false};

inline const Voicing& Voicing::forMode(int mode)
{
    return mode >= 1 ? modernVoicing : classicVoicing;
}
