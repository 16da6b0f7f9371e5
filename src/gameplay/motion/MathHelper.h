#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"

namespace engine {
class Transform;
}

namespace TSGameplay {

// Small maths for gameplay code. Angles are in radians unless the name or comment says degrees.
class MathHelper {
public:
    static engine::Vector2 Abs(const engine::Vector2& v);
    static engine::Vector3 Abs(const engine::Vector3& v);
    static engine::Vector4 Abs(const engine::Vector4& v);

    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax);
    // The same, clamped to [outMin, outMax].
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
    static float Remap(float value, float from1, float to1, float from2, float to2);
    // From minValue to maxValue as key goes from minKey to maxKey, held at the ends.
    static float KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue);
    // A to the power n in 64-bit integers (1 for n = 0); overflow wraps.
    static int64_t LongPower(int64_t A, uint32_t n);

    // Degrees from (1, 0) to vec2 - vec1, negative when vec2 lies below vec1.
    static float AngleBetween(const engine::Vector2& vec1, const engine::Vector2& vec2);
    // Degrees from (1, 0, 0) to the x-y part of vec2 - vec1, negative when vec2 lies behind vec1 in z.
    static float AngleBetween3D(const engine::Vector3& vec1, const engine::Vector3& vec2);
    static engine::Vector3 DirectionTo(const engine::Vector3& from, const engine::Vector3& target);
    static engine::Vector3 PerpendicularVector2D(const engine::Vector3& vector, bool left = true);
    // Rotated about the z axis by angle degrees.
    static engine::Vector3 RotateDirectionByAngle(const engine::Vector3& direction, float angle);
    // Turns a 2-D object's up axis away from the target.
    static engine::Quaternion LookAt2D(const engine::Vector3& from, const engine::Vector3& target);
    static float AngleOnCircle(const engine::Vector2& circleCenter, const engine::Vector2& pointOnCircle);
    // In the x-z plane.
    static float AngleOnCircle3D(const engine::Vector3& circleCenter, const engine::Vector3& point);
    // One frame's step (scaled time) along a circle in the x-y plane.
    static engine::Vector3 MoveInCircle(const engine::Vector3& circleCenter, float radius,
                                        float angleOnCircle, float angularVelocity, bool clockWise = false);
    // On the unit circle about the centre, in the x-z plane.
    static engine::Vector3 MoveInCircleByAngle3D(const engine::Vector3& circleCenter, float startAngle,
                                                 float angle);
    // On the unit circle about the centre, in the x-y plane.
    static engine::Vector3 PointOnCircle(const engine::Vector3& circleCenter, float angle);
    static engine::Vector3 PointOnCircle3D(const engine::Vector3& circleCenter, float angle);
    // A unit vector in the x-z plane, turned by angle from the input's direction there, whatever
    // the input's length.
    static engine::Vector3 RotateByAngle(const engine::Vector3& vector, float angle);

    // The transform nearest the point and strictly nearer than maxDistance (the first on equal
    // distances); null when none qualifies. Null entries are passed over.
    static engine::Transform* GetClosest(const engine::Vector3& referencePoint,
                                         std::span<engine::Transform* const> transforms,
                                         float maxDistance = std::numeric_limits<float>::infinity());
    // The first point at the smallest distance; negative infinities for no points.
    static engine::Vector3 GetClosest(const engine::Vector3& referencePoint,
                                      std::span<const engine::Vector3> points);

    // Degrees, into [0, 360).
    static float NormalizeAngle(float eulerAngle);
    // Degrees: clamped to [min, max] taken in the turn of the circle nearest the angle.
    static float ClampAngle(float angle, float min, float max);
    // The rotation about z by the multiple of anglePrecision (degrees) nearest the rotation's z
    // angle; a tie goes to the upper multiple.
    static engine::Quaternion RoundRotation2D(const engine::Quaternion& rotation, float anglePrecision);
    static engine::Vector3 LimitMagnitude(const engine::Vector3& v, float maxMagnitude);
    static engine::Vector2 LimitMagnitude(const engine::Vector2& v, float maxMagnitude);

    // Hue in [0, 0.8], saturation in [0.5, 0.8], value in [0.8, 1], opaque; from the shared generator.
    static engine::Color MakeRandomColour();
    // "RRGGBB", "RRGGBBAA", "RGB" or "RGBA" without the '#'. Text that does not parse gives clear
    // (0, 0, 0, 0) and an error in the console.
    static engine::Color HexToColor(const std::string& hexCode);
    // "RRGGBBAA" without the '#', so HexToColor reads it back.
    static std::string ColorToHex(const engine::Color& colour);
    // Every channel, alpha too, differs by strictly less than tolerance.
    static bool AreColoursEqual(const engine::Color& colour1, const engine::Color& colour2,
                                float tolerance = 0.02f);
};

}  // namespace TSGameplay
