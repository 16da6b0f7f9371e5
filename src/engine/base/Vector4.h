/*
 * Provides a four-float vector value type with component-wise arithmetic, interpolation and
 * implicit conversions to and from the two- and three-component vectors. The arithmetic is
 * constexpr and inline, while operations that call the square root at run time or need glm or
 * formatting are ordinary functions, several defined in the .cpp. Lengths, distances and equality
 * all go through sqrMagnitude(), so w counts in them as much as x, y and z.
 */
#pragma once
#include <cmath>
#include <iosfwd>
#include <string>

#include <glm/fwd.hpp>

#include "engine/base/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: w = 0, implicit
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}          // NOLINT
    // Narrowing drops w silently, so passing a Vector4 through a Vector3 and back resets w to 0.
    constexpr operator Vector3() const { return {x, y, z}; }         // NOLINT
    constexpr operator Vector2() const { return {x, y}; }            // NOLINT
    Vector4(const glm::vec4& v);                                     // NOLINT
    glm::vec4 ToGlm() const;

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // The squares overflow to infinity long before the components do: a component of 1e20 already
    // gives an infinite result, and magnitude() inherits that.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Unit vector in the same direction, or zero when too short to have one.
    Vector4 normalized() const;
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ, float newW) { x = newX, y = newY, z = newZ, w = newW; }
    void Scale(const Vector4& s) { x *= s.x, y *= s.y, z *= s.z, w *= s.w; }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    // Values of t outside 0..1 extrapolate: from 2 to 10 with t = 1.5 gives 14, where Lerp stops
    // at 10.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    static Vector4 ClampMagnitude(const Vector4& v, float maxLength);
    // Unsigned angle in degrees, 0 when either vector is zero.
    static float Angle(const Vector4& from, const Vector4& to);
    // Zero when onNormal is zero.
    static Vector4 Project(const Vector4& v, const Vector4& onNormal);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        // When a comparison is false the component comes from b, so a NaN on either side yields
        // b's value; Max follows the same rule.
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
    }

    std::string ToString() const;

    // The comma chain updates the components in order and yields *this, its last operand, as the
    // returned reference.
    constexpr Vector4& operator+=(const Vector4& o) { return x += o.x, y += o.y, z += o.z, w += o.w, *this; }
    constexpr Vector4& operator-=(const Vector4& o) { return x -= o.x, y -= o.y, z -= o.z, w -= o.w, *this; }
    constexpr Vector4& operator*=(float s) { return x *= s, y *= s, z *= s, w *= s, *this; }
    constexpr Vector4& operator/=(float s) { return x /= s, y /= s, z /= s, w /= s, *this; }
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& v) {
    return {-v.x, -v.y, -v.z, -v.w};
}
constexpr Vector4 operator*(const Vector4& v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
constexpr Vector4 operator*(float s, const Vector4& v) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}
// Division by zero is not checked and gives infinities or NaN, so callers test the length first,
// as normalized() does.
constexpr Vector4 operator/(const Vector4& v, float s) {
    return {v.x / s, v.y / s, v.z / s, v.w / s};
}
// Equal when closer than 1e-5, so values that differ only by rounding compare equal.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    // Compares the squared distance with the squared tolerance, which avoids a square root. The
    // relation is not transitive: 0, 0.9e-5 and 1.8e-5 on one axis are equal pairwise as
    // neighbours, but the ends are not. A vector holding NaN is unequal even to itself.
    return (a - b).sqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace engine
