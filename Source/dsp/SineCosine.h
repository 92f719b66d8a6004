#pragma once

// Sine and cosine of a float angle in [0, 2pi] (a few turns either way still work), written
// without branches or library calls so that a loop over many angles runs as vector code.
// Reduction to the nearest multiple of pi/2 and short polynomials on [-pi/4, pi/4], all in
// double and rounded to float once at the end: the float results are those of the library's
// sinf and cosf (which also work in double) in all but rare last-place ties.
struct SineCosine
{
    float sin, cos;
};

inline SineCosine sineCosine(float angle) noexcept
{
    constexpr double twoOverPi = 0.63661977236758134308;
    constexpr double halfPi1 = 1.57079632673412561417;     // pi/2 in two parts: the first times a
    constexpr double halfPi2 = 6.07710050650619224932e-11; // small quadrant count is exact

    const double x = angle;
    const int quarterTurns = (int)(x * twoOverPi + 0.5); // nearest, for angles >= -pi/4
    const double q = (double)quarterTurns;
    const double r = (x - q * halfPi1) - q * halfPi2;
    const double z = r * r;

    // Taylor series economised over [-pi/4, pi/4] (Chebyshev), degrees 9 and 10: within 2e-12
    // of the true values there, far below half a float step.
    const double s =
        r * (0.99999999997624478 +
             z * (-0.16666666589609325 +
                  z * (0.0083333263328600523 + z * (-0.00019838672804572413 + z * 2.7135316888270388e-06))));
    const double c =
        0.99999999999994449 +
        z * (-0.49999999999351497 +
             z * (0.041666666543960687 +
                  z * (-0.0013888880396022915 + z * (2.4798929171425936e-05 + z * -2.7173456814114604e-07))));

    const int quadrant = quarterTurns & 3;
    const bool swap = (quadrant & 1) != 0;
    const double sinMagnitude = swap ? c : s;
    const double cosMagnitude = swap ? s : c;
    const bool sinNegative = (quadrant & 2) != 0;
    const bool cosNegative = ((quadrant + 1) & 2) != 0;
    return {(float)(sinNegative ? -sinMagnitude : sinMagnitude),
            (float)(cosNegative ? -cosMagnitude : cosMagnitude)};
}
