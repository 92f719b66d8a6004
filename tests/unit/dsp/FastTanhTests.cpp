/*
 * Sweeps fastTanh over -30 to 30 in steps of 0.00037 against double-precision tanh, requiring a
 * worst error under 4e-7, then checks an exact zero and saturation at the largest float and at
 * minus infinity.
 */
#include "dsp/FastTanh.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(FastTanh, StaysWithinFourTenthsOfAMillionthOfTanhEverywhere)
{
    double worst = 0.0;
    for (float x = -30.0f; x <= 30.0f; x += 0.00037f)
        worst = std::max(worst, std::abs((double)fastTanh(x) - std::tanh((double)x)));
    EXPECT_LT(worst, 4e-7);

    EXPECT_EQ(fastTanh(0.0f), 0.0f);
    EXPECT_NEAR(fastTanh(std::numeric_limits<float>::max()), 1.0f, 4e-7f);
    EXPECT_NEAR(fastTanh(-std::numeric_limits<float>::infinity()), -1.0f, 4e-7f);
}
