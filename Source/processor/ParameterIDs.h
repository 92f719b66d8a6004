#pragma once

#include <array>

// The eight automatable parameters, in the order the host sees them.
namespace ParameterIDs
{
inline constexpr const char* power = "power";
inline constexpr const char* mode = "mode";
inline constexpr const char* rate = "rate";
inline constexpr const char* depth = "depth";
inline constexpr const char* mix = "mix";
inline constexpr const char* tone = "tone";
inline constexpr const char* width = "width";
inline constexpr const char* voice = "voice";

inline constexpr std::array<const char*, 8> all{power, mode, rate, depth, mix, tone, width, voice};

inline constexpr int classicMode = 0;
inline constexpr int modernMode = 1;
inline constexpr float powerOnThreshold = 0.5f;
} // namespace ParameterIDs
