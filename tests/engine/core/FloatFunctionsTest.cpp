// The engine's own sinf, cosf, tanf, asinf, acosf, atan2f, hypotf and cbrtf
// (engine/core/FloatFunctions.cpp, which every build links in place of the C
// library's): each must give the double-precision result rounded to float, and
// the C standard's answers for zeros, infinities and NaN. Inputs go through a
// volatile so that the compiler cannot fold the calls away.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Comparing bits tells -0 from +0, which == on floats treats as equal.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float Opaque(float f) {
    volatile float v = f;
    return v;
}

TEST(FloatFunctions, GiveTheDoubleResultRoundedToFloat) {
    // The fixed seed gives the same inputs on each run, so a failure can be repeated.
    uint32_t state = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps modulo 2^32 by definition, which the generator relies on.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the largest result is 16777215/16777216 and
        // rounding never reaches 1.
        return static_cast<float>(state >> 8) / 16777216.0f;  // [0, 1)
    };
    int wrong = 0;
    // The limit is tested once per round, so a wholly broken build stops soon after five failures
    // instead of printing thousands.
    for (int i = 0; i < 50000 && wrong < 5; ++i) {
        // Angles to 2000 radians either side, ratios in [-1, 1), cube roots to 1e6.
        float x = Opaque((next() * 2 - 1) * (i % 4 == 0 ? 2000.0f : 7.0f));
        // Each round draws four numbers in a fixed order; one more draw would shift all later
        // inputs. The ratio u stays within [-1, 1), where asin and acos are defined.
        float y = Opaque((next() * 2 - 1) * 7.0f), u = Opaque(next() * 2 - 1), c = Opaque((next() * 2 - 1) * 1e6f);
        // The argument type picks the overload: a float calls the function under test, the cast to
        // double calls the reference.
        struct Case {
            const char* name;
            float got;
            double want;
        } cases[] = {
            {"sin", std::sin(x), std::sin(static_cast<double>(x))},
            {"cos", std::cos(x), std::cos(static_cast<double>(x))},
            {"tan", std::tan(x), std::tan(static_cast<double>(x))},
            {"asin", std::asin(u), std::asin(static_cast<double>(u))},
            {"acos", std::acos(u), std::acos(static_cast<double>(u))},
            {"atan2", std::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))},
            {"hypot", std::hypot(x, y), std::hypot(static_cast<double>(x), static_cast<double>(y))},
            {"cbrt", std::cbrt(c), std::cbrt(static_cast<double>(c))},
        };
        for (const Case& k : cases) {
            if (Bits(k.got) == Bits(static_cast<float>(k.want))) continue;
            ++wrong;
            // All four inputs are printed because the table does not record which of them a
            // function used.
            ADD_FAILURE() << k.name << " of " << x << ", " << y << ", " << u << ", " << c << ": got " << k.got
                          << ", want " << static_cast<float>(k.want);
        }
    }
}

TEST(FloatFunctions, AnswerZerosInfinitiesAndNaNAsTheCStandardSays) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The expected angles are the double constants rounded once to float, the same rule the
    // functions are held to.
    const float pi = static_cast<float>(M_PI), halfPi = static_cast<float>(M_PI / 2);
    // The sign of a zero carries meaning here: atan2(0, -0) is pi although both arguments equal
    // zero, and odd functions hand -0 back. For hypot an infinite side wins even over NaN.
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"sin(-0)", std::sin(Opaque(-0.0f)), -0.0f},
        {"tan(-0)", std::tan(Opaque(-0.0f)), -0.0f},
        {"cos(0)", std::cos(Opaque(0.0f)), 1.0f},
        {"asin(-0)", std::asin(Opaque(-0.0f)), -0.0f},
        {"asin(1)", std::asin(Opaque(1.0f)), halfPi},
        {"acos(1)", std::acos(Opaque(1.0f)), 0.0f},
        {"acos(-1)", std::acos(Opaque(-1.0f)), pi},
        {"atan2(-0, 1)", std::atan2(Opaque(-0.0f), Opaque(1.0f)), -0.0f},
        {"atan2(0, -0)", std::atan2(Opaque(0.0f), Opaque(-0.0f)), pi},
        {"atan2(-0, -1)", std::atan2(Opaque(-0.0f), Opaque(-1.0f)), -pi},
        {"atan2(1, 0)", std::atan2(Opaque(1.0f), Opaque(0.0f)), halfPi},
        {"atan2(-inf, inf)", std::atan2(Opaque(-inf), Opaque(inf)), static_cast<float>(-M_PI / 4)},
        {"atan2(inf, -inf)", std::atan2(Opaque(inf), Opaque(-inf)), static_cast<float>(3 * M_PI / 4)},
        {"atan2(1, -inf)", std::atan2(Opaque(1.0f), Opaque(-inf)), pi},
        {"atan2(-1, inf)", std::atan2(Opaque(-1.0f), Opaque(inf)), -0.0f},
        {"hypot(nan, -inf)", std::hypot(Opaque(nan), Opaque(-inf)), inf},
        {"hypot(3, 4)", std::hypot(Opaque(3.0f), Opaque(4.0f)), 5.0f},
        {"cbrt(-27)", std::cbrt(Opaque(-27.0f)), -3.0f},
        {"cbrt(-inf)", std::cbrt(Opaque(-inf)), -inf},
        {"cbrt(-0)", std::cbrt(Opaque(-0.0f)), -0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(c.got), Bits(c.want)) << c.what << " = " << c.got << ", want " << c.want;

    // Sine, cosine and tangent have no limit at infinity. NaN results are tested with isnan rather
    // than by bits, since a NaN has many bit patterns.
    for (float bad : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(std::sin(Opaque(bad)))) << "sin(" << bad << ")";
        EXPECT_TRUE(std::isnan(std::cos(Opaque(bad)))) << "cos(" << bad << ")";
        EXPECT_TRUE(std::isnan(std::tan(Opaque(bad)))) << "tan(" << bad << ")";
    }
    // 1.0001 lies just outside the domain of asin and acos, so a version that clamps its argument
    // to 1 would be caught.
    for (float bad : {1.0001f, -2.0f, nan}) {
        EXPECT_TRUE(std::isnan(std::asin(Opaque(bad)))) << "asin(" << bad << ")";
        EXPECT_TRUE(std::isnan(std::acos(Opaque(bad)))) << "acos(" << bad << ")";
    }
    EXPECT_TRUE(std::isnan(std::atan2(Opaque(nan), Opaque(1.0f))));
    float s = 0, c = 0;
    // This call returns both values at once and is a separate entry point, so agreement of sin and
    // cos above does not cover it.
    sincosf(Opaque(-0.0f), &s, &c);
    EXPECT_EQ(Bits(s), Bits(-0.0f));
    EXPECT_EQ(c, 1.0f);
}

}  // namespace
