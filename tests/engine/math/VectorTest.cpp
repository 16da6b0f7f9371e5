/*
 * Checks the vector types' arithmetic, geometry helpers and conversions against values worked out
 * by hand. Vector3 gets the fullest coverage; Vector2 and Vector4 repeat the main rules for their
 * own dimensions. Vector3 equality has a small tolerance, so EXPECT_EQ on these vectors accepts
 * slight rounding. ExpectNear is used where a result needs a wider, stated tolerance.
 */
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Compares by component with an absolute tolerance and prints both whole vectors on failure, so
// one bad component can be seen in context.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}

TEST(Vector3, ConstantsAreLeftHanded) {
    // A compile-time check, so the constants must stay constexpr or this file no longer builds.
    static_assert(Vector3::forward().z == 1.0f && Vector3::up().y == 1.0f && Vector3::right().x == 1.0f);
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(-Vector3::forward(), Vector3::back());
    EXPECT_EQ(-Vector3::left(), Vector3::right());
    EXPECT_EQ(-Vector3::down(), Vector3::up());
}

TEST(Vector3, ArithmeticAndScale) {
    constexpr Vector3 a(1, 2, 3), b(4, -5, 6);
    static_assert(a + b == Vector3(5, -3, 9));
    EXPECT_EQ(a - b, Vector3(-3, 7, -3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(b / 2.0f, Vector3(2, -2.5f, 3));
    // The static Scale returns a new vector, while the member Scale below changes its object in
    // place. Both multiply component by component.
    EXPECT_EQ(Vector3::Scale(a, b), Vector3(4, -10, 18));
    Vector3 c = a;
    c.Scale(b);
    EXPECT_EQ(c, Vector3(4, -10, 18));
    c += a;
    EXPECT_EQ(c, Vector3(5, -8, 21));
    EXPECT_EQ(Vector3::Min(a, b), Vector3(1, -5, 3));
    EXPECT_EQ(Vector3::Max(a, b), Vector3(4, 2, 6));
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 12.0f);
}

TEST(Vector3, EqualityToleratesRoundingOnly) {
    // Together these place the tolerance between 1e-6 and 2e-5. Widening it would weaken the
    // vector comparisons in the other tests as well.
    EXPECT_EQ(Vector3(1, 0, 0), Vector3(1 + 1e-6f, 0, 0));
    EXPECT_NE(Vector3(1, 0, 0), Vector3(1 + 1e-4f, 0, 0));
    EXPECT_NE(Vector3(0, 0, 0), Vector3(0, 0, 2e-5f));
}

TEST(Vector3, MagnitudeAndNormalization) {
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).sqrMagnitude(), 49.0f);
    EXPECT_EQ(Vector3(0, 0, 5).normalized(), Vector3::forward());
    // Too short to have a direction.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    Vector3 v(3, 0, 4);
    v.Normalize();
    ExpectNear(v, Vector3(0.6f, 0, 0.8f));
}

TEST(Vector3, AngleInDegrees) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // A zero vector has no direction and gives 0 degrees. The last pair is 1e-5 radians apart,
    // about 5.73e-4 degrees; its cosine rounds to 1 in float, so a plain arccosine would give 0
    // and miss the 1e-4 tolerance.
    const std::vector<Case> cases = {
        {Vector3::right(), Vector3::up(), 90},   {Vector3::forward(), Vector3::back(), 180},
        {Vector3(1, 2, 3), Vector3(2, 4, 6), 0}, {Vector3(1, 1, 0), Vector3(5, 0, 0), 45},
        {Vector3::zero(), Vector3::up(), 0},     {Vector3(1, 0, 0), Vector3(1, 1e-5f, 0), 5.7295779e-4f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f) << c.from << " " << c.to;
        EXPECT_NEAR(Vector3::Angle(c.to, c.from), c.degrees, 1e-4f);
    }
    // The sign comes from the axis: forward cross right points along up, so the turn is positive,
    // and the turn to the left is negative.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
}

TEST(Vector3, ProjectAndProjectOnPlane) {
    struct Case {
        Vector3 v, normal, projected;
    };
    // Projection is normal * dot(v, normal) / dot(normal, normal). For (1, 1, 0) on (0, 5, 0) that
    // is 5 * 5/25 = 1 in y. A zero normal gives zero rather than a division by zero.
    const std::vector<Case> cases = {
        {{1, 1, 0}, Vector3::right(), {1, 0, 0}},
        {{1, 1, 0}, {0, 5, 0}, {0, 1, 0}},  // the normal's length does not matter
        {{3, -2, 7}, {0, 0, -2}, {0, 0, 7}},
        {{1, 2, 3}, Vector3::zero(), Vector3::zero()},
        {{2, 0, 0}, {1, 1, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(Vector3::Project(c.v, c.normal), c.projected);
        // The two projections split v into parts that add up to it, so with a zero normal the
        // plane projection returns v unchanged.
        ExpectNear(Vector3::ProjectOnPlane(c.v, c.normal), c.v - c.projected);
    }
}

TEST(Vector3, LerpMoveTowardsAndClampMagnitude) {
    const Vector3 a(0, 0, 0), b(10, 0, 0);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, 0, 0));
    // Lerp clamps its factor to 0..1, so -1 gives a and 2 gives b; LerpUnclamped extrapolates to
    // 20.
    EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
    EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), Vector3(20, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(a, b, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(a, b, 30), b);  // never overshoots
    // Already at the target, where the remaining distance is zero and there is no direction to
    // step in.
    EXPECT_EQ(Vector3::MoveTowards(b, b, 1), b);
    // Length 10 is cut to 5 by halving the vector, which keeps its direction. Shorter vectors pass
    // through unchanged.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 6, 8), 5), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 1), 5), Vector3(0, 1, 1));
    EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0));
}

TEST(Vector3, ConvertsToAndFromVector2AndGlm) {
    // Both directions convert implicitly: going up fills z with 0, and going down silently drops
    // z.
    const Vector3 fromV2 = Vector2(1, 2);
    EXPECT_EQ(fromV2, Vector3(1, 2, 0));
    const Vector2 fromV3 = Vector3(1, 2, 3);
    EXPECT_EQ(fromV3, Vector2(1, 2));
    const glm::vec3 g = Vector3(1, 2, 3).ToGlm();
    EXPECT_EQ(g, glm::vec3(1, 2, 3));
    EXPECT_EQ(Vector3(glm::vec3(4, 5, 6)), Vector3(4, 5, 6));
    EXPECT_EQ(Vector2(glm::vec2(1, 2)).ToGlm(), glm::vec2(1, 2));
    EXPECT_EQ(Vector4(glm::vec4(1, 2, 3, 4)).ToGlm(), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3)), Vector4(1, 2, 3, 0));
}

TEST(Vector2, AnglesAndOperations) {
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    // Counterclockwise turns are positive, so swapping the arguments flips the sign.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2::left()), 180.0f, 1e-4f);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right()), Vector2::up());
    // The distance is 5, so a step of 2.5 stops exactly halfway.
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(3, 4), 2.5f), Vector2(1.5f, 2));
    EXPECT_EQ(Vector2::ClampMagnitude(Vector2(6, 8), 5), Vector2(3, 4));
    EXPECT_EQ(Vector2(0, 1e-6f).normalized(), Vector2::zero());
    EXPECT_EQ(Vector2::Lerp(Vector2::zero(), Vector2::one(), 5), Vector2::one());
}

TEST(Vector4, BasicOperations) {
    const Vector4 a(1, 2, 3, 4);
    EXPECT_FLOAT_EQ(Vector4::Dot(a, a), 30.0f);
    EXPECT_EQ(Vector4::Lerp(Vector4::zero(), a, 2), a);
    // The dot product is 8 and the squared length of the target 4, so w = 2 * 8/4 = 4, whatever
    // the target's length.
    EXPECT_EQ(Vector4::Project(a, Vector4(0, 0, 0, 2)), Vector4(0, 0, 0, 4));
    EXPECT_EQ(Vector4(0, 0, 0, 9).normalized(), Vector4(0, 0, 0, 1));
    EXPECT_EQ(Vector4::MoveTowards(Vector4::zero(), Vector4(0, 0, 0, 10), 4), Vector4(0, 0, 0, 4));
    EXPECT_NEAR(Vector4::Angle(Vector4(1, 0, 0, 0), Vector4(0, 0, 0, 1)), 90.0f, 1e-4f);
}

}  // namespace
