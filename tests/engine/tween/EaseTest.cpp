/*
 * Checks the easing functions against a table of known values, at both ends and outside the 0 to 1
 * range, and pins the default curve.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace ink;

namespace {

TEST(Ease, EveryCurveRunsFromZeroToOneThroughItsKnownShape) {
    // About 0.7071, the sine and cosine of 45 degrees, which is where the sine curves stand at p =
    // 0.5.
    const float kHalfSqrt2 = std::sqrt(2.0f) / 2;
    struct Case {
        Ease ease;
        float p, expected;
    };
    // The InOut rows sample at 0.25, because at 0.5 such symmetric curves give one half whatever
    // their shape. InOutQuad: 2 * 0.25 * 0.25 = 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 1 - kHalfSqrt2},
        {Ease::OutSine, 0.5f, kHalfSqrt2},
        {Ease::InOutSine, 0.25f, (1 - kHalfSqrt2) / 2},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InBack, 0.5f, -0.0876975f},   // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},   // runs past the end
        {Ease::InOutBack, 0.25f, -0.0996818f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 0), 0, 1e-6);
        EXPECT_NEAR(EaseValue(c.ease, 1), 1, 1e-6);
        EXPECT_NEAR(EaseValue(c.ease, c.p), c.expected, 1e-5);
        EXPECT_NEAR(EaseValue(c.ease, -3), 0, 1e-6);  // clamped
        EXPECT_NEAR(EaseValue(c.ease, 7), 1, 1e-6);
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
