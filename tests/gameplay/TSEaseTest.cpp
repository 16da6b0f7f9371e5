/*
 * Checks the float easing functions of TSEase against double-precision formulas written out here.
 * Cases() ties a name, an enum value, a function and a reference formula together, and the first
 * two tests walk that table, one at five fixed points and the other along a dense sweep. The
 * remaining tests cover what the table does not: exact end values, arguments outside 0 to 1, NaN,
 * enum values that have no shape, and easing by an AnimationCurve instead of a formula.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "gameplay/motion/TSEase.h"

namespace {

using TSGameplay::TSEase;
using Type = TSEase::Type;

// Reference shapes in double precision, built from the "in" shapes: out(x) = 1 - in(1 - x), and
// the in-out shapes are the in shape on the first half and the out shape on the second.
using Ref = double (*)(double);

// Quad to Quint below each fix n, because a Ref takes a single argument.
double InPow(double x, int n) {
    return std::pow(x, n);
}
// With Quad at x = 0.25 this gives 1 - 0.75 * 0.75 = 0.4375.
double OutOf(Ref in, double x) {
    return 1.0 - in(1.0 - x);
}
// With Quad at x = 0.75 this gives 1 - 0.5 * 0.5 / 2 = 0.875. Exactly 0.5 takes the second branch
// and gives 1 - in(1) / 2, so the halves join at 0.5 as long as in(1) is 1.
double InOutOf(Ref in, double x) {
    return x < 0.5 ? in(2.0 * x) / 2.0 : 1.0 - in(2.0 - 2.0 * x) / 2.0;
}

double Sine(double x) {
    return 1.0 - std::cos(x * M_PI / 2.0);
}
// Dips below zero before it rises: at 0.5 it is 0.25 * (1.35079 - 1.70158) = -0.0877, the value
// NamedValuesAndExactEnds expects.
double Back(double x) {
    const double s = 1.70158;
    return x * x * ((s + 1.0) * x - s);
}
// The in-out form has a larger constant, 1.70158 * 1.525 = 2.5949, so InOutOf(&Back, x) would be a
// different curve. The lambda captures s and so cannot convert to a Ref, which is why the two
// halves are spelled out again.
double BackInOut(double x) {
    const double s = 1.70158 * 1.525;
    auto in = [s](double u) { return u * u * ((s + 1.0) * u - s); };
    return x < 0.5 ? in(2.0 * x) / 2.0 : 1.0 - in(2.0 - 2.0 * x) / 2.0;
}
double Quad(double x) {
    return InPow(x, 2);
}
double Cubic(double x) {
    return InPow(x, 3);
}
double Quart(double x) {
    return InPow(x, 4);
}
double Quint(double x) {
    return InPow(x, 5);
}
// Without the case for 0 the curve would start at 2^-10, about 0.00098, far outside the 1e-5
// tolerance. The other end needs no case, since the exponent is 0 there.
double Expo(double x) {
    return x == 0.0 ? 0.0 : std::exp2(10.0 * (x - 1.0));
}
// Real only for x from -1 to 1. Beyond that the root of a negative number is NaN.
double Circ(double x) {
    return 1.0 - std::sqrt(1.0 - x * x);
}
double Elastic(double x) {
    if (x == 0.0 || x == 1.0) return x;
    // Period 0.3 with the phase that makes the curve start flat.
    const double p = 0.3;
    // Close to x = 1 the sine's argument nears -0.075 * 2 pi / 0.3 = -pi / 2, so the product nears
    // 1 and joins the guarded end. At x = 0 the formula alone would give about -0.0005.
    return -std::exp2(10.0 * (x - 1.0)) * std::sin((x - 1.0 - p / 4.0) * 2.0 * M_PI / p);
}
double ElasticInOut(double x) {
    if (x == 0.0 || x == 1.0) return x;
    const double p = 0.45;
    // u runs from -1 to 1, so one wave spans both halves. At u = 0 the sine is -1, and the halves
    // meet: -0.5 * -1 = 0.5 on the left and 0.5 * -1 + 1 = 0.5 on the right.
    const double u = 2.0 * x - 1.0;
    const double wave = std::sin((u - p / 4.0) * 2.0 * M_PI / p);
    return x < 0.5 ? -0.5 * std::exp2(10.0 * u) * wave : 0.5 * std::exp2(-10.0 * u) * wave + 1.0;
}
// Bounces as four parabolas of a ball dropped from height 1, each hop a quarter of the last.
double BounceOut(double x) {
    // 121/16 is (11/4) squared, which brings the first parabola to exactly 1 at x = 4/11. For x =
    // 0.5 the second piece applies: 7.5625 * (1/22)^2 + 0.75 = 0.765625.
    const double n = 121.0 / 16.0;
    if (x < 4.0 / 11.0) return n * x * x;
    if (x < 8.0 / 11.0) return n * (x - 6.0 / 11.0) * (x - 6.0 / 11.0) + 3.0 / 4.0;
    if (x < 10.0 / 11.0) return n * (x - 9.0 / 11.0) * (x - 9.0 / 11.0) + 15.0 / 16.0;
    return n * (x - 21.0 / 22.0) * (x - 21.0 / 22.0) + 63.0 / 64.0;
}
double BounceIn(double x) {
    return 1.0 - BounceOut(1.0 - x);
}

// Both members are plain function pointers, so a lambda in the table must not capture anything.
struct EaseCase {
    const char* name;
    Type type;
    float (*function)(float);
    double (*reference)(double);
};

// Rows stand in enum order: row i must hold the type whose value is i, and the first test compares
// the two. A new shape needs its row at that index and a higher count in that test. The table is
// built on the first call and shared from then on.
const std::vector<EaseCase>& Cases() {
    static const std::vector<EaseCase> cases = {
        {"Linear", Type::LINEAR, &TSEase::Linear, [](double x) { return x; }},
        {"InSine", Type::IN_SINE, &TSEase::EaseInSine, &Sine},
        {"OutSine", Type::OUT_SINE, &TSEase::EaseOutSine, [](double x) { return OutOf(&Sine, x); }},
        {"InOutSine", Type::IN_OUT_SINE, &TSEase::EaseInOutSine,
         [](double x) { return (1 - std::cos(M_PI * x)) / 2; }},
        {"InBack", Type::IN_BACK, &TSEase::EaseInBack, &Back},
        {"OutBack", Type::OUT_BACK, &TSEase::EaseOutBack, [](double x) { return OutOf(&Back, x); }},
        {"InOutBack", Type::IN_OUT_BACK, &TSEase::EaseInOutBack, &BackInOut},
        {"InQuad", Type::IN_QUAD, &TSEase::EaseInQuad, &Quad},
        {"OutQuad", Type::OUT_QUAD, &TSEase::EaseOutQuad, [](double x) { return OutOf(&Quad, x); }},
        {"InOutQuad", Type::IN_OUT_QUAD, &TSEase::EaseInOutQuad, [](double x) { return InOutOf(&Quad, x); }},
        {"InCubic", Type::IN_CUBIC, &TSEase::EaseInCubic, &Cubic},
        {"OutCubic", Type::OUT_CUBIC, &TSEase::EaseOutCubic, [](double x) { return OutOf(&Cubic, x); }},
        {"InOutCubic", Type::IN_OUT_CUBIC, &TSEase::EaseInOutCubic,
         [](double x) { return InOutOf(&Cubic, x); }},
        {"InQuart", Type::IN_QUART, &TSEase::EaseInQuart, &Quart},
        {"OutQuart", Type::OUT_QUART, &TSEase::EaseOutQuart, [](double x) { return OutOf(&Quart, x); }},
        {"InOutQuart", Type::IN_OUT_QUART, &TSEase::EaseInOutQuart,
         [](double x) { return InOutOf(&Quart, x); }},
        {"InQuint", Type::IN_QUINT, &TSEase::EaseInQuint, &Quint},
        {"OutQuint", Type::OUT_QUINT, &TSEase::EaseOutQuint, [](double x) { return OutOf(&Quint, x); }},
        {"InOutQuint", Type::IN_OUT_QUINT, &TSEase::EaseInOutQuint,
         [](double x) { return InOutOf(&Quint, x); }},
        {"InExpo", Type::IN_EXPO, &TSEase::EaseInExpo, &Expo},
        {"OutExpo", Type::OUT_EXPO, &TSEase::EaseOutExpo,
         [](double x) { return x == 1.0 ? 1.0 : OutOf(&Expo, x); }},
        {"InOutExpo", Type::IN_OUT_EXPO, &TSEase::EaseInOutExpo,
         [](double x) { return x == 0.0 || x == 1.0 ? x : InOutOf(&Expo, x); }},
        {"InCirc", Type::IN_CIRC, &TSEase::EaseInCirc, &Circ},
        {"OutCirc", Type::OUT_CIRC, &TSEase::EaseOutCirc, [](double x) { return OutOf(&Circ, x); }},
        {"InOutCirc", Type::IN_OUT_CIRC, &TSEase::EaseInOutCirc, [](double x) { return InOutOf(&Circ, x); }},
        {"InElastic", Type::IN_ELASTIC, &TSEase::EaseInElastic, &Elastic},
        {"OutElastic", Type::OUT_ELASTIC, &TSEase::EaseOutElastic,
         [](double x) { return OutOf(&Elastic, x); }},
        {"InOutElastic", Type::IN_OUT_ELASTIC, &TSEase::EaseInOutElastic, &ElasticInOut},
        {"InBounce", Type::IN_BOUNCE, &TSEase::EaseInBounce, &BounceIn},
        {"OutBounce", Type::OUT_BOUNCE, &TSEase::EaseOutBounce, &BounceOut},
        {"InOutBounce", Type::IN_OUT_BOUNCE, &TSEase::EaseInOutBounce,
         [](double x) { return InOutOf(&BounceIn, x); }},
    };
    return cases;
}

TEST(TSEaseTest, EveryShapeMatchesItsReferenceAndItsTypeGivesIt) {
    ASSERT_EQ(Cases().size(), 31u);
    for (size_t i = 0; i < Cases().size(); ++i) {
        const EaseCase& c = Cases()[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.type), static_cast<int>(i));
        const TSEase::EaseFunction byType = TSEase::GetEase(c.type);
        for (float x : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(x);
            EXPECT_NEAR(c.function(x), c.reference(x), 1e-5);
            // Exact equality, unlike the line above: the type must lead to the same computation as
            // the named function, not merely to a close one.
            EXPECT_EQ(byType(x), c.function(x));
        }
    }
}

// Every float between 0 and 1 on a fine grid, plus the neighbours of the points where a shape
// changes formula or its wave turns, so a fault between the five checked points shows too.
TEST(TSEaseTest, EveryShapeStaysOnItsReferenceOverADenseSweep) {
    std::vector<float> xs;
    constexpr int STEPS = 20000;
    for (int i = 0; i <= STEPS; ++i) xs.push_back(static_cast<float>(i) / STEPS);
    // 1/2.75, 2/2.75 and 2.5/2.75 are 4/11, 8/11 and 10/11, where BounceOut changes parabola. One
    // float to either side of an edge exercises both branches.
    for (float edge : {0.0f, 0.5f, 1.0f, 1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
        xs.push_back(std::nextafter(edge, 0.0f));
        xs.push_back(std::nextafter(edge, 1.0f));
    }
    for (const EaseCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        double worst = 0.0;
        float worstAt = 0.0f;
        for (float x : xs) {
            if (x < 0.0f || x > 1.0f) continue;
            // Both sides get the same float x, and widening it to double is exact, so the
            // difference holds no error from the argument.
            const double error = std::fabs(static_cast<double>(c.function(x)) - c.reference(x));
            if (!(error <= worst)) {
                worst = error;
                worstAt = x;
            }
        }
        EXPECT_LE(worst, 1e-5) << "at x = " << worstAt;
    }
}

// The exponential values follow from the exponent 10 * (0.5 - 1) = -5: 2^-5 is 0.03125 for the in
// shape, and 1 minus that is 0.96875 for the out shape.
TEST(TSEaseTest, NamedValuesAndExactEnds) {
    EXPECT_NEAR(TSEase::EaseOutBack(0.5f), 1.0877f, 1e-4);
    EXPECT_NEAR(TSEase::EaseInBack(0.5f), -0.0877f, 1e-4);
    EXPECT_FLOAT_EQ(TSEase::EaseOutBounce(0.5f), 0.765625f);
    EXPECT_FLOAT_EQ(TSEase::EaseInOutQuad(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(TSEase::GetEase(Type::OUT_EXPO)(0.5f), 0.96875f);
    EXPECT_FLOAT_EQ(TSEase::GetEase(Type::IN_EXPO)(0.5f), 0.03125f);
    // The guarded branches answer the ends exactly, not 2^-10 away from them.
    for (auto f : {&TSEase::EaseInExpo, &TSEase::EaseInOutExpo, &TSEase::EaseInElastic,
                   &TSEase::EaseOutElastic, &TSEase::EaseInOutElastic}) {
        EXPECT_EQ(f(0.0f), 0.0f);
        EXPECT_EQ(f(1.0f), 1.0f);
    }
    EXPECT_EQ(TSEase::EaseOutExpo(1.0f), 1.0f);
    // The two back constants belong together as s and s + 1 do in Back above; changing one alone
    // would move the curve's end away from 1.
    EXPECT_FLOAT_EQ(TSEase::IN_BACK_C3, TSEase::IN_BACK_C1 + 1.0f);
    EXPECT_FLOAT_EQ(TSEase::IN_OUT_BACK_C2, TSEase::IN_OUT_BACK_C1 * 1.525f);
}

TEST(TSEaseTest, ArgumentsOutsideTheRangeExtrapolate) {
    EXPECT_FLOAT_EQ(TSEase::EaseInQuad(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(TSEase::Linear(-0.5f), -0.5f);
    EXPECT_TRUE(std::isnan(TSEase::EaseInCirc(1.5f)));
    // The elastic waves go on past the ends as their formulas do, growing where the decay grows.
    const struct {
        float (*function)(float);
        double (*reference)(double);
    } elastic[] = {{&TSEase::EaseInElastic, &Elastic},
                   {&TSEase::EaseOutElastic, [](double x) { return OutOf(&Elastic, x); }},
                   {&TSEase::EaseInOutElastic, &ElasticInOut}};
    for (const auto& e : elastic) {
        // Out to where the decay is 2^120 or 2^-130, so a fault in building the power shows.
        for (float x : {-12.0f, -0.4f, -0.1f, 1.1f, 1.4f, 13.0f}) {
            const double expected = e.reference(x);
            // The tolerance is absolute up to 1 and relative above it. At 2^120, about 1.3e36,
            // neighbouring floats lie much further apart than 1e-5.
            EXPECT_NEAR(e.function(x), expected, 1e-5 * std::max(1.0, std::fabs(expected))) << x;
        }
        EXPECT_TRUE(std::isnan(e.function(std::numeric_limits<float>::quiet_NaN())));
        // Far out the value means nothing, but its arithmetic stays defined (the sanitizer build
        // stops on any that is not).
        for (float far : {-2e6f, -1e30f, 1e30f, -std::numeric_limits<float>::infinity()})
            (void)e.function(far);
    }
}

// The shapes have the values 0 to 30, so 31 is the first one past them. The argument 1.4 coming
// back unchanged shows that the fallback does not clamp.
TEST(TSEaseTest, UndefinedTypesGiveLinear) {
    for (int value : {31, -1, 1000}) {
        const TSEase::EaseFunction f = TSEase::GetEase(static_cast<Type>(value));
        for (float x : {0.0f, 0.3f, 0.9f, 1.4f}) EXPECT_EQ(f(x), x) << value;
    }
}

TEST(TSEaseTest, ACurveStandsInForAFormulaAndOutlivesItsOwner) {
    TSEase::EaseFunction f;
    {
        const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
        // The curve is destroyed at the closing brace, before f is first called, so f must not
        // depend on the caller's object. Its value of 2 at the end also shows that results are not
        // capped at 1.
        f = TSEase::GetEase(&curve);
    }
    EXPECT_FLOAT_EQ(f(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(f(1.0f), 2.0f);
    // No curve, or one without keys, is the straight line.
    const engine::AnimationCurve empty;
    EXPECT_FLOAT_EQ(TSEase::GetEase(nullptr)(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(TSEase::GetEase(&empty)(0.7f), 0.7f);
}

}  // namespace
