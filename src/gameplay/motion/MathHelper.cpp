/*
 * Computes ranges, angles, points on circles, nearest items and colours without keeping state
 * between calls. Only MoveInCircle, which reads the frame time, MakeRandomColour, which draws from
 * the shared generator, and HexToColor, which may log, reach beyond their arguments. The circle
 * helpers come in an x-y and an x-z family, and both put zero in the remaining axis instead of
 * keeping the centre's value. The circle helpers take and return radians, while the AngleBetween
 * pair and the helpers that build or limit rotations work in degrees.
 */
#include "gameplay/motion/MathHelper.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace TSGameplay {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

Vector2 MathHelper::Abs(const Vector2& v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}

Vector3 MathHelper::Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector4 MathHelper::Abs(const Vector4& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)};
}

// Scales the distance from inMin by the ratio of the two ranges: 5 in [0, 10] mapped to [100, 200]
// gives 5 * 100 / 10 + 100 = 150. inMin and inMax must differ, since their difference is the
// divisor.
float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax) {
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

// The output limits go to Clamp in the order given, so outMin should not exceed outMax here.
float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax) {
    return Mathf::Clamp(MapFloatUnclamped(value, inMin, inMax, outMin, outMax), outMin, outMax);
}

float MathHelper::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

float MathHelper::KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue) {
    return Mathf::Lerp(minValue, maxValue, (key - minKey) / (maxKey - minKey));
}

int64_t MathHelper::LongPower(int64_t A, uint32_t n) {
    // Unsigned, so an overflow wraps instead of being undefined.
    uint64_t result = 1;
    // A negative base survives the cast, because the product modulo 2^64 has the same bits as the
    // signed one: -2 to the power 3 comes back as -8. The loop multiplies n times, so the cost
    // grows with n.
    for (uint32_t i = 0; i < n; ++i) result *= static_cast<uint64_t>(A);
    return static_cast<int64_t>(result);
}

// The engine's angle carries no sign, so the heights of the points supply it: from (0, 0) to (0,
// -1) it is 90 and the result -90. Equal heights keep it positive, so straight left is 180.
float MathHelper::AngleBetween(const Vector2& vec1, const Vector2& vec2) {
    const float angle = Vector2::Angle({1, 0}, vec2 - vec1);
    return vec2.y < vec1.y ? -angle : angle;
}

float MathHelper::AngleBetween3D(const Vector3& vec1, const Vector3& vec2) {
    const Vector3 d = vec2 - vec1;
    const float angle = Vector3::Angle({1, 0, 0}, {d.x, d.y, 0});
    return vec2.z < vec1.z ? -angle : angle;
}

// The two points must differ, because the length is used as a divisor without a zero check.
Vector3 MathHelper::DirectionTo(const Vector3& from, const Vector3& target) {
    const Vector3 d = target - from;
    return d / d.magnitude();
}

// With left set, (0, 1) becomes (1, 0); otherwise it becomes (-1, 0). The x-y length is kept and z
// is dropped.
Vector3 MathHelper::PerpendicularVector2D(const Vector3& vector, bool left) {
    return left ? Vector3{vector.y, -vector.x, 0} : Vector3{-vector.y, vector.x, 0};
}

Vector3 MathHelper::RotateDirectionByAngle(const Vector3& direction, float angle) {
    return Quaternion::AngleAxis(angle, Vector3::forward()) * direction;
}

Quaternion MathHelper::LookAt2D(const Vector3& from, const Vector3& target) {
    const Vector3 d = from - target;
    // The up axis itself stands at 90 degrees, hence the subtraction. With the target straight
    // below, d points up, atan2 gives 90 and the rotation is 0, leaving up turned away from the
    // target.
    return Quaternion::Euler(0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90.0f);
}

float MathHelper::AngleOnCircle(const Vector2& circleCenter, const Vector2& pointOnCircle) {
    return std::atan2(pointOnCircle.y - circleCenter.y, pointOnCircle.x - circleCenter.x);
}

float MathHelper::AngleOnCircle3D(const Vector3& circleCenter, const Vector3& point) {
    return std::atan2(point.z - circleCenter.z, point.x - circleCenter.x);
}

// Only the position is returned. The caller must advance its own angle by the same step, or the
// next call starts from the old place.
Vector3 MathHelper::MoveInCircle(const Vector3& circleCenter, float radius, float angleOnCircle,
                                 float angularVelocity, bool clockWise) {
    const float a = angleOnCircle + (clockWise ? -1.0f : 1.0f) * angularVelocity * engine::Time::deltaTime();
    return {circleCenter.x + std::cos(a) * radius, circleCenter.y + std::sin(a) * radius, 0};
}

Vector3 MathHelper::MoveInCircleByAngle3D(const Vector3& circleCenter, float startAngle, float angle) {
    return {circleCenter.x + std::cos(startAngle + angle), 0, circleCenter.z + std::sin(startAngle + angle)};
}

Vector3 MathHelper::PointOnCircle(const Vector3& circleCenter, float angle) {
    return {circleCenter.x + std::cos(angle), circleCenter.y + std::sin(angle), 0};
}

Vector3 MathHelper::PointOnCircle3D(const Vector3& circleCenter, float angle) {
    return {circleCenter.x + std::cos(angle), 0, circleCenter.z + std::sin(angle)};
}

// The vector is reduced to its x-z angle, which loses y and the length: (0, 0, 5) turned by pi/2
// gives (-1, 0, 0). A zero vector counts as angle 0.
Vector3 MathHelper::RotateByAngle(const Vector3& vector, float angle) {
    return MoveInCircleByAngle3D(Vector3::zero(), AngleOnCircle3D(Vector3::zero(), vector), angle);
}

engine::Transform* MathHelper::GetClosest(const Vector3& referencePoint,
                                          std::span<engine::Transform* const> transforms, float maxDistance) {
    engine::Transform* closest = nullptr;
    // Starting from maxDistance lets the one strict comparison below enforce both the range limit
    // and the rule that the first of equals wins.
    float best = maxDistance;
    for (engine::Transform* t : transforms) {
        if (!t) continue;
        const float distance = Vector3::Distance(t->position(), referencePoint);
        if (distance < best) {
            best = distance;
            closest = t;
        }
    }
    return closest;
}

Vector3 MathHelper::GetClosest(const Vector3& referencePoint, std::span<const Vector3> points) {
    Vector3 closest = Vector3::negativeInfinity();
    float best = Mathf::Infinity;
    for (const Vector3& p : points) {
        const float distance = Vector3::Distance(p, referencePoint);
        if (distance < best) {
            best = distance;
            closest = p;
        }
    }
    return closest;
}

// fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
float MathHelper::NormalizeAngle(float eulerAngle) {
    float a = std::fmod(eulerAngle, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 rounds up to 360 itself.
    return a >= 360.0f ? 0.0f : a;
}

float MathHelper::ClampAngle(float angle, float min, float max) {
    // Picks the whole turn whose 360-degree window is centred on the middle of the limits. For 350
    // with limits -30 and 30, floor(530 / 360) is 1, so base is 360 and the range becomes [330,
    // 390]; 350 passes unchanged, while 200 becomes 330. The result stays in the angle's own turn
    // and is not normalised.
    const float base = std::floor((angle - ((min + max) * 0.5f - 180.0f)) / 360.0f) * 360.0f;
    return Mathf::Clamp(angle, base + min, base + max);
}

Quaternion MathHelper::RoundRotation2D(const Quaternion& rotation, float anglePrecision) {
    // Only z is read, so tilt about x and y is lost. With a precision of 90, an angle of 45 gives
    // floor(1.00001) = 1 step, so 90. The precision must not be zero.
    const float z = rotation.eulerAngles().z;
    // Euler angles read back from a rotation can miss a half step by a few ulps; a tie that close
    // still goes up.
    const float steps = std::floor(z / anglePrecision + 0.5f + 1e-5f);
    return Quaternion::Euler(0, 0, steps * anglePrecision);
}

// Comparing squares avoids a square root for vectors already within the limit, which are returned
// untouched. Squaring also hides a sign, so maxMagnitude must not be negative.
Vector3 MathHelper::LimitMagnitude(const Vector3& v, float maxMagnitude) {
    return v.sqrMagnitude() > maxMagnitude * maxMagnitude ? v.normalized() * maxMagnitude : v;
}

Vector2 MathHelper::LimitMagnitude(const Vector2& v, float maxMagnitude) {
    return v.sqrMagnitude() > maxMagnitude * maxMagnitude ? v.normalized() * maxMagnitude : v;
}

// The draws are taken in the order hue, saturation, value; reordering them changes the colours a
// given generator state produces.
engine::Color MathHelper::MakeRandomColour() {
    const float h = engine::Random::Range(0.0f, 0.8f);
    const float s = engine::Random::Range(0.5f, 0.8f);
    const float v = engine::Random::Range(0.8f, 1.0f);
    engine::Color c = engine::Color::HSVToRGB(h, s, v, true);
    c.a = 1.0f;
    return c;
}

engine::Color MathHelper::HexToColor(const std::string& hexCode) {
    if (std::optional<engine::Color> c = engine::Color::FromHex("#" + hexCode)) return *c;
    engine::Debug::LogError("HexToColor: \"" + hexCode + "\" is not a hexadecimal colour");
    return engine::Color::clear();
}

std::string MathHelper::ColorToHex(const engine::Color& colour) {
    return colour.ToHex(true).substr(1);
}

// Because the comparison is strict, a tolerance of 0 makes even identical colours unequal.
bool MathHelper::AreColoursEqual(const engine::Color& colour1, const engine::Color& colour2,
                                 float tolerance) {
    return std::fabs(colour1.r - colour2.r) < tolerance && std::fabs(colour1.g - colour2.g) < tolerance &&
           std::fabs(colour1.b - colour2.b) < tolerance && std::fabs(colour1.a - colour2.a) < tolerance;
}

}  // namespace TSGameplay
