// MathHelper against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "gameplay/motion/MathHelper.h"

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using TSGameplay::MathHelper;

constexpr float PI = 3.14159265358979f;

// The tolerance is absolute and applies to each component separately.
void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST(MathHelperTest, MappingAndInterpolation) {
    struct Case {
        const char* name;
        float got, want;
    };
    // Some rows by hand: 12 is 0.2 of the way from 10 to 20, so on 100 to 0 it gives 80. For
    // ClampAngle, 370 is 10 degrees one turn up and comes back unchanged, while 200 is 155 from 45
    // but 115 from 315, which is -45 one turn up. Adding 360 to -1e-6 rounds to exactly 360 in a
    // float, so NormalizeAngle has to turn that into 0.
    const Case cases[] = {
        {"map inside", MathHelper::MapFloatUnclamped(15, 10, 20, 0, 100), 50},
        {"map past the end", MathHelper::MapFloatUnclamped(30, 10, 20, 0, 100), 200},
        {"map clamped high", MathHelper::MapFloatClamped(30, 10, 20, 0, 100), 100},
        {"map clamped low", MathHelper::MapFloatClamped(0, 10, 20, 0, 100), 0},
        {"map to a falling range", MathHelper::MapFloatUnclamped(12, 10, 20, 100, 0), 80},
        {"remap", MathHelper::Remap(15, 10, 20, -1, 1), 0},
        {"remap beyond", MathHelper::Remap(25, 10, 20, -1, 1), 2},
        {"key inside", MathHelper::KeyInterpolate(15, 10, 20, 4, 8), 6},
        {"key held high", MathHelper::KeyInterpolate(25, 10, 20, 4, 8), 8},
        {"key held low", MathHelper::KeyInterpolate(5, 10, 20, 4, 8), 4},
        {"angle 2-D up", MathHelper::AngleBetween({1, 1}, {1, 3}), 90},
        {"angle 2-D below is negative", MathHelper::AngleBetween({0, 0}, {-1, -1}), -135},
        {"angle 3-D ignores z for the size", MathHelper::AngleBetween3D({0, 0, 0}, {0, 1, 5}), 90},
        {"angle 3-D behind is negative", MathHelper::AngleBetween3D({0, 0, 0}, {1, 1, -1}), -45},
        {"angle on circle", MathHelper::AngleOnCircle({1, 1}, {1, 2}), PI / 2},
        {"angle on circle 3-D ignores y", MathHelper::AngleOnCircle3D({0, 5, 0}, {-1, 0, 0}), PI},
        {"normalize negative", MathHelper::NormalizeAngle(-30), 330},
        {"normalize full turns", MathHelper::NormalizeAngle(720), 0},
        {"normalize past a turn", MathHelper::NormalizeAngle(370), 10},
        {"normalize a hair below 0 stays below 360", MathHelper::NormalizeAngle(-1e-6f), 0},
        {"clamp in the turn above", MathHelper::ClampAngle(370, 0, 90), 370},
        {"clamp below the range", MathHelper::ClampAngle(-100, -45, 45), -45},
        {"clamp to the nearer end a turn up", MathHelper::ClampAngle(200, -45, 45), 315},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.name;
}

TEST(MathHelperTest, PowersInSixtyFourBits) {
    EXPECT_EQ(MathHelper::LongPower(3, 4), 81);
    EXPECT_EQ(MathHelper::LongPower(7, 0), 1);
    EXPECT_EQ(MathHelper::LongPower(-2, 3), -8);
    EXPECT_EQ(MathHelper::LongPower(10, 18), 1000000000000000000LL);
    // 2 to the 63rd is one more than the largest int64_t, so the result comes out as the smallest.
    EXPECT_EQ(MathHelper::LongPower(2, 63), std::numeric_limits<int64_t>::min()) << "wraps";
}

TEST(MathHelperTest, VectorsAndCircles) {
    ExpectNear(MathHelper::Abs(Vector3{-1, 2, -3}), {1, 2, 3});
    const Vector2 a2 = MathHelper::Abs(Vector2{-1, -2});
    EXPECT_EQ(a2.x, 1);
    EXPECT_EQ(a2.y, 2);
    const engine::Vector4 a4 = MathHelper::Abs(engine::Vector4{-1, 2, -3, -4});
    EXPECT_EQ(a4.w, 4);
    // The difference is (3, 4, 0) with length 5, which gives 0.6 and 0.8.
    ExpectNear(MathHelper::DirectionTo({1, 1, 1}, {4, 5, 1}), {0.6f, 0.8f, 0});
    // By default (x, y) becomes (y, -x), a clockwise quarter turn; passing false turns it the
    // other way. The z of 7 is dropped.
    ExpectNear(MathHelper::PerpendicularVector2D({1, 2, 7}), {2, -1, 0});
    ExpectNear(MathHelper::PerpendicularVector2D({1, 2, 7}, false), {-2, 1, 0});
    ExpectNear(MathHelper::RotateDirectionByAngle({1, 0, 0}, 90), {0, 1, 0});
    // The turn is about the z axis, in degrees, and keeps both the length and the z of the input.
    ExpectNear(MathHelper::RotateDirectionByAngle({0, 2, 3}, 180), {0, -2, 3});
    // The up axis points away from the target.
    ExpectNear(MathHelper::LookAt2D({0, 0, 0}, {1, 0, 0}) * Vector3::up(), {-1, 0, 0});
    ExpectNear(MathHelper::LookAt2D({0, 0, 0}, {0, -1, 0}) * Vector3::up(), {0, 1, 0});
    // The two quarter turns add up to half a turn on a unit circle: x = 1 - 1 = 0 and z = 2 + 0.
    // The height of 9 is not kept.
    ExpectNear(MathHelper::MoveInCircleByAngle3D({1, 9, 2}, PI / 2, PI / 2), {0, 0, 2});
    // The flat version circles in x and y and sets z to 0; the 3-D one below circles in x and z
    // and sets y to 0.
    ExpectNear(MathHelper::PointOnCircle({1, 2, 3}, PI / 2), {1, 3, 0});
    ExpectNear(MathHelper::PointOnCircle3D({1, 2, 3}, 0), {2, 0, 3});
    // (0, 4) points at 90 degrees, and another 90 makes 180, hence (-1, 0). This one takes
    // radians, unlike RotateDirectionByAngle.
    ExpectNear(MathHelper::RotateByAngle({0, 4, 5}, PI / 2), {-1, 0, 0});  // unit length whatever the input
    // Length 5 with a limit of 2.5 halves the vector and keeps its direction; at exactly the
    // limit, as in the next check, it is left alone.
    ExpectNear(MathHelper::LimitMagnitude(Vector3{3, 4, 0}, 2.5f), {1.5f, 2, 0});
    ExpectNear(MathHelper::LimitMagnitude(Vector3{3, 4, 0}, 5), {3, 4, 0});
    const Vector2 l2 = MathHelper::LimitMagnitude(Vector2{0, -4}, 1);
    EXPECT_FLOAT_EQ(l2.y, -1);
}

class MathHelperFrameTest : public enginetest::EngineTest {};

TEST_F(MathHelperFrameTest, MoveInCircleStepsByTheFramesScaledTime) {
    engine::Time::SetTimeScale(0.5f);
    Frame(0.25);  // 0.125 s of game time: an eighth of a half turn at pi per second
    const float a = PI / 8;
    // Centre (1, 2), radius 2, start angle 0.5, and the centre's z is replaced by 0. The extra
    // flag in the second call reverses the direction, so the same step is subtracted.
    ExpectNear(MathHelper::MoveInCircle({1, 2, 3}, 2, 0.5f, PI),
               {1 + 2 * std::cos(0.5f + a), 2 + 2 * std::sin(0.5f + a), 0});
    ExpectNear(MathHelper::MoveInCircle({1, 2, 3}, 2, 0.5f, PI, true),
               {1 + 2 * std::cos(0.5f - a), 2 + 2 * std::sin(0.5f - a), 0});
    // The time scale is global and would slow down later tests if it stayed at 0.5.
    engine::Time::SetTimeScale(1);
}

TEST_F(MathHelperFrameTest, TheClosestTransformIsStrictlyWithinTheLimitAndTheFirstOnTies) {
    std::vector<engine::Transform*> ts;
    for (float x : {5.0f, 2.0f, -2.0f}) {
        engine::GameObject* o = engine::GameObject::Create("T");
        o->transform()->SetPosition({x, 0, 0});
        ts.push_back(o->transform());
    }
    // Null entries have to be skipped. Inserting one in front also shifts the rest: ts[1] is at x
    // = 5, ts[2] at 2 and ts[3] at -2.
    ts.insert(ts.begin(), nullptr);
    EXPECT_EQ(MathHelper::GetClosest(Vector3::zero(), ts), ts[2]);
    EXPECT_EQ(MathHelper::GetClosest(Vector3::zero(), ts, 2.0f), nullptr) << "2 is not nearer than 2";
    EXPECT_EQ(MathHelper::GetClosest(Vector3::zero(), ts, 2.01f), ts[2]);
    EXPECT_EQ(MathHelper::GetClosest({-1, 0, 0}, ts), ts[3]);

    const std::vector<Vector3> points{{0, 3, 0}, {0, -1, 0}, {1, 0, 0}};
    // The last two points are both 1 away, so the earlier one is returned.
    ExpectNear(MathHelper::GetClosest(Vector3::zero(), points), {0, -1, 0});
    // With no points there is nothing to return, so negative infinity in every component marks the
    // result as no point at all.
    const Vector3 none = MathHelper::GetClosest(Vector3::zero(), std::vector<Vector3>{});
    EXPECT_EQ(none.x, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.y, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.z, -std::numeric_limits<float>::infinity());
}

TEST(MathHelperTest, RotationsRoundToTheNearestStepAndTiesGoUp) {
    struct Case {
        float degrees, precision, want;
    };
    // For example 22.5 / 15 = 1.5 rounds up to 2 steps, which is 30, while 22.4 / 15 is just under
    // 1.5 and gives 15. 350 rounds to 360, the same rotation as 0.
    const Case cases[] = {{44, 90, 0},  {45, 90, 90},    {134, 90, 90},  {135, 90, 180},
                          {350, 90, 0}, {22.4f, 15, 15}, {22.5f, 15, 30}};
    for (const Case& c : cases) {
        const Quaternion got = MathHelper::RoundRotation2D(Quaternion::Euler(0, 0, c.degrees), c.precision);
        // A result of 0 can come back as a hair under 360. The added 0.001 pushes it over the wrap
        // so that it compares as about 0, and the tolerance of 0.01 absorbs the shift.
        EXPECT_NEAR(MathHelper::NormalizeAngle(got.eulerAngles().z + 0.001f), std::fmod(c.want, 360.0f),
                    0.01f)
            << c.degrees << " by " << c.precision;
    }
}

TEST(MathHelperTest, Colours) {
    // A fixed seed makes the 200 draws the same on every run. The small margins below allow for
    // rounding in the conversion to HSV.
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        const engine::Color c = MathHelper::MakeRandomColour();
        float h, s, v;
        engine::Color::RGBToHSV(c, h, s, v);
        EXPECT_EQ(c.a, 1);
        EXPECT_LE(h, 0.8f + 1e-4f);
        EXPECT_GE(s, 0.5f - 1e-4f);
        EXPECT_LE(s, 0.8f + 1e-4f);
        EXPECT_GE(v, 0.8f - 1e-4f);
        EXPECT_LE(v, 1.0f + 1e-4f);
    }
    // The last two digits are the alpha: hex 80 is 128, and 128 / 255 is about 0.502 rather than
    // exactly a half.
    const engine::Color half = MathHelper::HexToColor("FF000080");
    EXPECT_EQ(half.r, 1);
    EXPECT_EQ(half.g, 0);
    EXPECT_NEAR(half.a, 128.0f / 255.0f, 1e-6f);
    // Text that is not a colour gives alpha 0 instead of failing.
    const engine::Color bad = MathHelper::HexToColor("nope");
    EXPECT_EQ(bad.a, 0);
    EXPECT_EQ(MathHelper::ColorToHex(engine::Color(1, 0, 0, 1)), "FF0000FF");
    // The channels of half are whole multiples of 1 / 255, so writing them as two hex digits each
    // loses nothing.
    EXPECT_TRUE(
        MathHelper::AreColoursEqual(MathHelper::HexToColor(MathHelper::ColorToHex(half)), half, 1e-6f));

    // These values are exact in binary, so 0.53125 - 0.5 is precisely the tolerance of 0.03125 and
    // the check really tests the boundary.
    const engine::Color base(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(MathHelper::AreColoursEqual(base, {0.5f, 0.515625f, 0.5f, 0.5f}, 0.03125f));
    EXPECT_FALSE(MathHelper::AreColoursEqual(base, {0.5f, 0.53125f, 0.5f, 0.5f}, 0.03125f))
        << "strictly less";
    EXPECT_FALSE(MathHelper::AreColoursEqual(base, {0.5f, 0.5f, 0.5f, 0.6f})) << "alpha counts";
    EXPECT_TRUE(MathHelper::AreColoursEqual(base, {0.51f, 0.49f, 0.5f, 0.5f})) << "default tolerance 0.02";
}

}  // namespace
