#pragma once

#include <algorithm>

// tanh as a 13/6 odd/even rational polynomial: within 4e-7 of the exact value over the whole
// float range, and a handful of multiplies instead of the library's exp-based tanhf, which
// would be the costliest step of the saturating voicing.
inline float fastTanh(float x) noexcept
{
    // Beyond this the rational form stops rising; tanh is 1 to float precision there anyway.
    constexpr float saturatesAt = 7.90531110763549805f;
    x = std::min(saturatesAt, std::max(-saturatesAt, x));
    const float x2 = x * x;

    float numerator = -2.76076847742355e-16f;
    numerator = numerator * x2 + 2.00018790482477e-13f;
    numerator = numerator * x2 - 8.60467152213735e-11f;
    numerator = numerator * x2 + 5.12229709037114e-08f;
    numerator = numerator * x2 + 1.48572235717979e-05f;
    numerator = numerator * x2 + 6.37261928875436e-04f;
    numerator = numerator * x2 + 4.89352455891786e-03f;
    numerator *= x;

    float denominator = 1.19825839466702e-06f;
    denominator = denominator * x2 + 1.18534705686654e-04f;
    denominator = denominator * x2 + 2.26843463243900e-03f;
    denominator = denominator * x2 + 4.89352518554385e-03f;
    return numerator / denominator;
}
