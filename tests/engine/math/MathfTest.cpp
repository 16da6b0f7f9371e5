/*
 * Checks the scalar helpers of Mathf: clamping, interpolation, wrapping, angles, rounding and
 * noise. Cases are mostly tables or single calls with results worked out by hand, chosen around
 * range ends, negative input, ties and overflow. The noise test instead samples a grid and checks
 * properties that hold for the whole surface.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/Mathf.h"

namespace {

using engine::Mathf;

TEST(Mathf, ClampLerpAndInverseLerp) {
    // A static_assert makes this a compile-time check, so Clamp has to stay constexpr for float
    // and int.
    static_assert(Mathf::Clamp(5.0f, 0.0f, 1.0f) == 1.0f && Mathf::Clamp(-3, 0, 10) == 0);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 3), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 3), 8.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
    // The range may run downwards: (3.5 - 4) / (2 - 4) = 0.25. An empty range, as in the next
    // line, gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180.0f);
}

// The inputs a and b are value and length in one test, and start and target angle in the next.
struct Case {
    float a, b, expected;
};

TEST(Mathf, RepeatAndPingPong) {
    // The result stays at or above 0 and below the length: -1 gives 2, where std::fmod would give
    // -1, and 3 gives 0.
    for (const Case& c : std::vector<Case>{{7, 3, 1}, {-1, 3, 2}, {3, 3, 0}, {0.5f, 3, 0.5f}, {-6, 3, 0}}) {
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f) << c.a;
    }
    // The value runs up to the length and back with a period of 6 here: 4 is one past the top, so
    // it gives 3 - 1 = 2.
    for (const Case& c : std::vector<Case>{{1, 3, 1}, {4, 3, 2}, {6, 3, 0}, {7.5f, 3, 1.5f}, {-1, 3, 1}}) {
        EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f) << c.a;
    }
}

TEST(Mathf, AnglesWrapTheShortWay) {
    // From 10 to 350 is +340, or -20 the short way. A half turn comes out as +180, not -180.
    for (const Case& c :
         std::vector<Case>{{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 190, -170}, {720, 5, 5}}) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
    }
    // The result is not wrapped: 350 + 0.5 * 20 is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
    // t is clamped to 1, so the end of the short way is reached: 10 - 20 = -10.
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 2), -10.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 20, 10), 360.0f, 1e-4f);
}

TEST(Mathf, MoveTowardsSmoothStepAndSign) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 2, 3), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // With t = 0.25 the curve t * t * (3 - 2 * t) gives 0.0625 * 2.5 = 0.15625, times 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
}

TEST(Mathf, IntegerRoundingHalvesToEvenAndSaturates) {
    struct IntCase {
        float in;
        int round, floor, ceil;
    };
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Converting 1e20 straight
    // to int is undefined in C++, so the limits have to be applied before the cast.
    const std::vector<IntCase> cases = {
        {2.5f, 2, 2, 3},
        {3.5f, 4, 3, 4},
        {-2.5f, -2, -3, -2},
        {-0.5f, 0, -1, 0},
        {1.4f, 1, 1, 2},
        {-1.6f, -2, -2, -1},
        {0, 0, 0, 0},
        {1e20f, INT_MAX, INT_MAX, INT_MAX},
        {-1e20f, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
    }
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the values: a gap of about 1e-4 passes at 1000, while 1e-6 next to
    // zero fails below.
    EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

TEST(Mathf, PerlinNoiseIsBoundedSmoothAndVaried) {
    // Each bound starts at the opposite end of the range, so the samples have to move both.
    float lo = 1, hi = 0;
    // The uneven steps make the samples fall on many different places inside the cells, on both
    // sides of zero.
    for (float x = -20.3f; x < 20; x += 0.37f) {
        for (float y = -15.1f; y < 15; y += 0.41f) {
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::fmin(lo, n);
            hi = std::fmax(hi, n);
            EXPECT_NEAR(Mathf::PerlinNoise(x + 1e-3f, y), n, 0.01f) << "not continuous at " << x << "," << y;
        }
    }
    // A constant function would pass the range and continuity checks; these two lines demand real
    // variation.
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    // Gradient noise is zero (0.5 here) on lattice points and differs between cells.
    EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, -7), 0.5f);
    EXPECT_NE(Mathf::PerlinNoise(0.5f, 0.5f), Mathf::PerlinNoise(1.5f, 0.5f));
    EXPECT_EQ(Mathf::PerlinNoise(1.7f, 2.3f), Mathf::PerlinNoise(1.7f, 2.3f));
    // Repeats with period 256 and survives values far outside int range.
    EXPECT_NEAR(Mathf::PerlinNoise(1.25f, 2.5f), Mathf::PerlinNoise(257.25f, 2.5f), 1e-5f);
    // Coordinates that are huge or infinite give the middle value 0.5.
    EXPECT_EQ(Mathf::PerlinNoise(1e30f, -1e30f), 0.5f);
    EXPECT_EQ(Mathf::PerlinNoise(std::numeric_limits<float>::infinity(), 0), 0.5f);
}

}  // namespace
