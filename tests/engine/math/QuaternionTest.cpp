/*
 * Checks Quaternion against rotations known by hand, against its own inverse operations and
 * against glm. The conventions pinned here are a left-handed system, Euler angles applied in the
 * order z, x, y, and products that apply the right factor first. Since q and -q are the same
 * rotation, results are mostly compared by the angle between them or by the vectors they produce,
 * not by components. Grids of angles cover the general case, and separate tests cover gimbal lock,
 * opposite directions, zero vectors and nearly equal rotations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/base/Quaternion.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Rotations compared by the angle between them, which is meaningful for q and -q alike.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float maxDegrees = 1e-3f) {
    // The angle is in degrees. Tests that lose precision by their nature pass a larger limit.
    EXPECT_LT(Quaternion::Angle(a, b), maxDegrees) << a << " vs " << b;
}

// Compares each component with an absolute tolerance, so it suits vectors of about unit size.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}

TEST(Quaternion, DefaultIsIdentityAndLeavesVectorsAlone) {
    const Quaternion q;
    EXPECT_EQ(q, Quaternion::identity());
    ExpectNear(q * Vector3(1, 2, 3), Vector3(1, 2, 3));
}

TEST(Quaternion, EqualityIgnoresSignOfTheQuaternion) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
    // One degree of difference must still count as unequal, so the tolerance of the comparison
    // cannot be wide.
    EXPECT_NE(q, Quaternion::Euler(10, 20, 31));
}

// Rotating the vector in by q has to give the vector out.
struct RotateCase {
    Quaternion q;
    Vector3 in;
    Vector3 out;
};

TEST(Quaternion, LeftHandedRotationsOfTheAxes) {
    // A positive turn about up takes forward to right, about right takes forward to down, and
    // about forward takes right to up. The axis (1, 1, 0) is not of unit length, so AngleAxis has
    // to normalise it; half a turn about that diagonal swaps right and up.
    const std::vector<RotateCase> cases = {
        {Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(), Vector3::right()},
        {Quaternion::AngleAxis(90, Vector3::right()), Vector3::forward(), Vector3::down()},
        {Quaternion::AngleAxis(90, Vector3::forward()), Vector3::right(), Vector3::up()},
        {Quaternion::AngleAxis(-90, Vector3::up()), Vector3::forward(), Vector3::left()},
        {Quaternion::AngleAxis(180, Vector3(1, 1, 0)), Vector3::right(), Vector3::up()},
        {Quaternion::Euler(0, 90, 0), Vector3::forward(), Vector3::right()},
        {Quaternion::Euler(90, 0, 0), Vector3::forward(), Vector3::down()},
        {Quaternion::Euler(0, 0, 90), Vector3::right(), Vector3::up()},
        // Order: z, then x, then y. The wrong order sends forward to right here.
        {Quaternion::Euler(90, 90, 0), Vector3::forward(), Vector3::down()},
        // Z turns up to left, then Y turns left to forward.
        {Quaternion::Euler(0, 90, 90), Vector3::up(), Vector3::forward()},
    };
    for (const RotateCase& c : cases) ExpectNear(c.q * c.in, c.out);
}

TEST(Quaternion, AngleAxisWithZeroAxisIsIdentity) {
    // A zero axis has no direction to normalise, so the angle is ignored.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, EulerMatchesComposedAngleAxisRotations) {
    // The ranges go past 180 degrees for y and z, and the steps of x hit -90 and 90 exactly, where
    // gimbal lock occurs.
    for (float x = -180; x <= 180; x += 45)
        for (float y = -170; y <= 190; y += 60)
            for (float z = -100; z <= 260; z += 72) {
                // The rightmost factor acts first, so this turns about z, then x, then y.
                const Quaternion composed = Quaternion::AngleAxis(y, Vector3::up()) *
                                            Quaternion::AngleAxis(x, Vector3::right()) *
                                            Quaternion::AngleAxis(z, Vector3::forward());
                ExpectSameRotation(Quaternion::Euler(x, y, z), composed);
                ExpectSameRotation(Quaternion::Euler(Vector3(x, y, z)), composed);
            }
}

TEST(Quaternion, EulerAnglesRoundTripOverAGridOfAngles) {
    for (float x = -180; x < 180; x += 7.5f)
        for (float y = -180; y < 180; y += 22.5f)
            for (float z = -180; z < 180; z += 25) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.eulerAngles();
                // 360 itself is excluded. A tiny negative angle needs care here, since adding 360
                // to it can round to exactly 360 in a float.
                for (float angle : {e.x, e.y, e.z}) {
                    EXPECT_GE(angle, 0.0f);
                    EXPECT_LT(angle, 360.0f);
                }
                // The rotations are compared and not the angles, because different angles can
                // describe the same rotation.
                ExpectSameRotation(Quaternion::Euler(e), q);
            }
}

TEST(Quaternion, EulerAnglesRoundTripNearGimbalLock) {
    // Includes pitches at exactly 90 and -90 and a hair to either side, where a switch between two
    // ways of extracting the angles could leave a jump. Small errors in q weigh more near
    // vertical, hence the wider limit of 0.01 degrees.
    const std::vector<Vector3> cases = {
        {90, 0, 0},       {90, 30, 40},         {-90, 30, 40},       {270, 10, 0},     {89.99f, 45, 45},
        {90.01f, 45, 45}, {-89.999f, 120, -60}, {89.9999f, 17, 230}, {89.5f, 300, 10}, {-90, 0, 90},
    };
    for (const Vector3& angles : cases) {
        const Quaternion q = Quaternion::Euler(angles);
        ExpectSameRotation(Quaternion::Euler(q.eulerAngles()), q, 0.01f);
    }
}

TEST(Quaternion, EulerAnglesAtGimbalLockPutsTheTwistInY) {
    // With the pitch at 90 or -90, yaw and roll turn about the same line and cannot be told apart.
    // By convention z becomes 0 and y takes the whole twist: (90, 30, 40) is the same rotation as
    // (90, 350, 0), since 30 - 40 = -10.
    for (const Vector3& angles : {Vector3(90, 30, 40), Vector3(-90, 0, 90), Vector3(270, 200, 10)}) {
        const Vector3 e = Quaternion::Euler(angles).eulerAngles();
        // Measures the distance to 0 around the circle, so 359.9999 counts as close to 0.
        EXPECT_LT(std::fmin(e.z, 360.0f - e.z), 1e-3f) << angles << " gave " << e;
    }
}

struct EulerCase {
    Vector3 in;
    Vector3 expected;
};

TEST(Quaternion, EulerAnglesGivesTheCanonicalAngles) {
    // Unlike the round trips, this fixes which of the equivalent angles are returned: each one is
    // brought into 0 to 360, so -10 becomes 350 and 400 becomes 40.
    const std::vector<EulerCase> cases = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 400}, {0, 0, 40}},
        // Pitch past vertical is expressed as a smaller pitch with yaw and roll turned around.
        {{100, 0, 0}, {80, 180, 180}},
    };
    for (const EulerCase& c : cases) ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.expected, 1e-3f);
}

TEST(Quaternion, LookRotationPointsForwardAlongTheDirection) {
    // Straight up and down are parallel to the default up vector, so a cross product of the two
    // vanishes and gives no right axis. The last direction is almost, but not quite, such a case.
    const std::vector<Vector3> directions = {
        Vector3::forward(),    Vector3::back(), Vector3::right(), Vector3::left(),
        Vector3::up(),         Vector3::down(), Vector3(1, 2, 3), Vector3(-0.3f, 0.5f, -0.8f),
        Vector3(0, -1, 1e-3f),
    };
    for (const Vector3& dir : directions) {
        const Quaternion q = Quaternion::LookRotation(dir);
        ExpectNear(q * Vector3::forward(), dir.normalized());
        // The product of a quaternion with itself is its squared length, so this checks that q is
        // a unit quaternion.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        // Close to vertical the roll is not well defined by the up vector, so it is checked only
        // for the other directions.
        if (std::fabs(dir.normalized().y) < 0.99f) {
            // No roll: right stays horizontal and up stays on the upper side.
            EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f) << dir;
            EXPECT_GT((q * Vector3::up()).y, 0.0f) << dir;
        }
    }
}

TEST(Quaternion, LookRotationSpecialCases) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity());
    // A zero direction gives no way to look, and identity is returned.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
    // Looking 45 degrees downwards is a positive turn about x.
    ExpectSameRotation(Quaternion::LookRotation(Vector3(0, -1, 1)), Quaternion::Euler(45, 0, 0));
    // A custom up rolls the rotation.
    ExpectNear(Quaternion::LookRotation(Vector3::forward(), Vector3::right()) * Vector3::up(),
               Vector3::right());
}

TEST(Quaternion, SlerpAndLerpEndpointsMidpointsAndClamping) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    // Both functions need the same signature for this list. Halfway between two rotations they
    // agree by symmetry, so they can share these checks; a quarter of the way they differ, and
    // that is tested for Slerp alone.
    for (auto interpolate : {&Quaternion::Slerp, &Quaternion::Lerp}) {
        ExpectSameRotation(interpolate(a, b, 0), a);
        ExpectSameRotation(interpolate(a, b, 1), b);
        ExpectSameRotation(interpolate(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
        ExpectSameRotation(interpolate(a, b, -1), a);
        ExpectSameRotation(interpolate(a, b, 3), b);
    }
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0));
    // The unclamped form carries on at the same rate: twice 90 is 180, and -0.5 gives -45.
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 180, 0));
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f), Quaternion::Euler(0, -45, 0));
}

TEST(Quaternion, InterpolationTakesTheShortPathAcrossHemispheres) {
    // 10 and 350 degrees lie in opposite hemispheres (w has opposite signs) but are 20 degrees apart.
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::up());
    const Quaternion b = Quaternion::AngleAxis(350, Vector3::up());
    // Confirms the setup: the product is cos 170, about -0.985. If it were positive, the lines
    // below would not exercise the sign handling.
    ASSERT_LT(Quaternion::Dot(a, b), 0.0f);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::identity());
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::identity());
    // A quarter of the short way from 10 to -10 is 5.
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(5, Vector3::up()));
    // A negated endpoint is the same rotation and gives the same path.
    const Quaternion c = Quaternion::Euler(0, 90, 0);
    // Interpolating towards this form without flipping its sign would go the long way round, with
    // the halfway point at -135 degrees instead of 45.
    const Quaternion minusC{-c.x, -c.y, -c.z, -c.w};
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity(), minusC, 0.5f), Quaternion::Euler(0, 45, 0));
}

TEST(Quaternion, SlerpOfNearlyEqualRotationsStaysUnit) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    // The two differ by a thousandth of a degree. The usual slerp formula divides by the sine of
    // the angle between them, which is almost zero here, so the result could lose its unit length.
    const Quaternion b = Quaternion::Euler(10, 20, 30.001f);
    const Quaternion m = Quaternion::Slerp(a, b, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(m, m), 1.0f, 1e-6f);
    ExpectSameRotation(m, a, 0.01f);
}

TEST(Quaternion, AngleBetweenRotations) {
    struct Case {
        float degrees;
        Vector3 axis;
        float expected;
    };
    // The result lies between 0 and 180, so a turn of 200 counts as 160 the other way. The case of
    // 0.01 degrees rules out a plain arc cosine in floats: the cosine of the half angle rounds to
    // 1 and the answer would be 0.
    const std::vector<Case> cases = {
        {0, Vector3::up(), 0},        {0.01f, Vector3::right(), 0.01f}, {1, Vector3(1, 2, 3), 1},
        {90, Vector3::forward(), 90}, {179, Vector3::up(), 179},        {200, Vector3::up(), 160},
    };
    // Starting from an arbitrary rotation shows that the angle depends on the difference alone.
    const Quaternion base = Quaternion::Euler(30, 40, 50);
    for (const Case& c : cases) {
        const Quaternion rotated = base * Quaternion::AngleAxis(c.degrees, c.axis);
        EXPECT_NEAR(Quaternion::Angle(base, rotated), c.expected, 2e-3f) << c.degrees;
    }
}

TEST(Quaternion, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(25, -70, 140);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity());
    // Here the inverse is the left factor, while the line above has it on the right.
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, -2, 3)), Vector3(1, -2, 3));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30.0f, 1e-3f);
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0));
    // A step larger than the remaining 90 degrees ends on the target and does not overshoot.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 100), to);
    // There is no angle left to divide the step by, so the target has to come back unchanged.
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);
}

TEST(Quaternion, FromToRotationMapsFromOntoTo) {
    // For opposite vectors the cross product is zero and any perpendicular axis will do, so the
    // test checks where the vector lands and not which quaternion is chosen. Pairs of different
    // length show that only direction matters.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {Vector3::forward(), Vector3::right()},  {Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)},
        {Vector3::up(), Vector3::down()},        {Vector3::right(), Vector3::left()},
        {Vector3(1, 1, 1), Vector3(-2, -2, -2)}, {Vector3(0, 0, 2), Vector3(0, 0, 5)},
    };
    for (const auto& [from, to] : cases) {
        const Quaternion q = Quaternion::FromToRotation(from, to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        ExpectNear(q * from.normalized(), to.normalized());
    }
    // A zero vector has no direction to turn from, so identity is returned.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(Quaternion, ToAngleAxisInvertsAngleAxis) {
    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(70, Vector3(0, 3, 4)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    // The axis comes back with unit length: (0, 3, 4) has length 5 and gives (0, 0.6, 0.8).
    ExpectNear(axis, Vector3(0, 0.6f, 0.8f));
}

TEST(Quaternion, AgreesWithGlm) {
    const Quaternion q = Quaternion::Euler(15, 60, -35);
    const glm::quat g = q.ToGlm();
    const Vector3 v(0.3f, -1, 2);
    // Rotating the same vector in glm and here must agree, which also shows that the conversion
    // keeps the components in their places.
    ExpectNear(Vector3(g * v.ToGlm()), q * v);
    const glm::quat axis = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
    ExpectSameRotation(Quaternion(axis), Quaternion::AngleAxis(40, Vector3::up()));
    // glm multiplies in the same order, so a product can be formed on either side of the
    // conversion.
    const Quaternion composed(g * axis);
    ExpectSameRotation(composed, q * Quaternion::AngleAxis(40, Vector3::up()));
}

}  // namespace
