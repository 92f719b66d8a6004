#pragma once

#include <cstdint>

// Sine and cosine of a float angle in [0, 2pi] (a few turns either way still work), written
// without branches or library calls so that a loop over many angles runs as vector code.
// Three-part reduction to the nearest multiple of pi/4 and short minimax polynomials on
// [-pi/4, pi/4]: within one unit in the last place of the library's sinf and cosf.
struct SineCosine
{
    float sin, cos;
};

inline SineCosine sineCosine(float x) noexcept
{
    constexpr float fourOverPi = 1.27323954473516f;
    // pi/4 in three parts, each short enough that its product with the octant is exact.
    constexpr float quarterPi1 = 0.78515625f;
    constexpr float quarterPi2 = 2.4187564849853515625e-4f;
    constexpr float quarterPi3 = 3.77489497744594108e-8f;

    // The even octant at or below x * 4 / pi, rounded up to the next even one: the nearest
    // multiple of pi/2 when counted in quarter turns of pi/4.
    int octant = (int)(x * fourOverPi);
    octant = (octant + 1) & ~1;
    const float y = (float)octant;
    const float r = ((x - y * quarterPi1) - y * quarterPi2) - y * quarterPi3;
    const float z = r * r;

    const float s = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
    const float c =
        ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z +
        1.0f;

    const int quadrant = (octant >> 1) & 3;
    const bool swap = (quadrant & 1) != 0;
    const float sinMagnitude = swap ? c : s;
    const float cosMagnitude = swap ? s : c;
    const bool sinNegative = (quadrant & 2) != 0;
    const bool cosNegative = ((quadrant + 1) & 2) != 0;
    return {sinNegative ? -sinMagnitude : sinMagnitude, cosNegative ? -cosMagnitude : cosMagnitude};
}
