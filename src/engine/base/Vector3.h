/*
 * A plain value of three floats with componentwise arithmetic, products, interpolation and a
 * tolerant comparison. The static functions and free operators return new vectors, while Set, the
 * one-argument Scale, Normalize and the compound operators change the object in place. It converts
 * implicitly to and from Vector2, so an expression mixing the two can compile and quietly lose z.
 * The inline arithmetic does not test for zero divisors or non-finite values; they flow through to
 * the result.
 */
#pragma once
#include <cmath>
#include <iosfwd>
#include <limits>
#include <string>

#include <glm/fwd.hpp>

#include "engine/base/Vector2.h"

namespace engine {

// Left-handed: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y) {}  // NOLINT: implicit, z = 0
    constexpr operator Vector2() const { return {x, y}; }    // NOLINT
    Vector3(const glm::vec3& v);                             // NOLINT
    glm::vec3 ToGlm() const;

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 positiveInfinity() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, inf};
    }
    // Spelled out: the unary minus is declared after the class, so here it would go through the
    // conversion to Vector2 and lose z.
    static constexpr Vector3 negativeInfinity() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {-inf, -inf, -inf};
    }

    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Saves the square root when lengths are only compared. The squares overflow to infinity once
    // a component passes about 1.8e19, and magnitude() then returns infinity too.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Unit vector in the same direction, or zero when too short to have one.
    Vector3 normalized() const;
    // A vector too short to have a direction becomes zero here, so the result is not always of
    // length 1.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ) { x = newX, y = newY, z = newZ; }
    void Scale(const Vector3& s) { x *= s.x, y *= s.y, z *= s.z; }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The order of the arguments matters: swapping them negates the result. Cross(right(), up())
    // works out as (0, 0, 1 * 1 - 0 * 0), which is forward().
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b);
    // Values of t outside 0..1 extrapolate: from 2 to 4, t = 1.5 gives 2 + 2 * 1.5 = 5. At t = 1
    // rounding can leave the result slightly off b.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        // Both comparisons are false for a NaN t, so it passes the clamp and makes the result NaN.
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Unsigned angle in degrees, 0 when either vector is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle in degrees, signed by the side of the axis the rotation from -> to turns around.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // Zero when onNormal is zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        // Each axis is chosen separately, so the result can be a corner that is neither a nor b:
        // (1, 5, 0) and (3, 2, 0) give (1, 2, 0).
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }

    std::string ToString() const;

    constexpr Vector3& operator+=(const Vector3& o) { return x += o.x, y += o.y, z += o.z, *this; }
    constexpr Vector3& operator-=(const Vector3& o) { return x -= o.x, y -= o.y, z -= o.z, *this; }
    constexpr Vector3& operator*=(float s) { return x *= s, y *= s, z *= s, *this; }
    // The divisor is taken by value, so v /= v.x divides all three components by the old x.
    constexpr Vector3& operator/=(float s) { return x /= s, y /= s, z /= s, *this; }
};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(const Vector3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, const Vector3& v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(const Vector3& v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
// Equal when closer than 1e-5, so values that differ only by rounding compare equal.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
    // The squared distance is compared with the squared tolerance. Equality is therefore not
    // transitive: x values of 0, 0.8e-5 and 1.6e-5 match their neighbours, but the first and last
    // differ. A NaN component, or the same infinity on both sides, makes the difference NaN and
    // the vectors unequal.
    return (a - b).sqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector3& a, const Vector3& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace engine
