/*
 * Provides a 2D float vector as a plain value type with arithmetic done per component. Cheap
 * operations are constexpr and defined here, while those that need a square root or trigonometry
 * mostly live in the source file. Static functions return new values and leave their arguments
 * alone, whereas Normalize, Set, the one-argument Scale and the compound operators change the
 * object in place. Equality is approximate, and the inequality operator follows it.
 */
#pragma once
#include <cmath>
#include <iosfwd>
#include <string>

#include <glm/fwd.hpp>

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // GLM is only forward-declared here, so code that calls this or ToGlm needs the GLM vector
    // header itself.
    Vector2(const glm::vec2& v);  // NOLINT: implicit so GLM results drop straight in
    glm::vec2 ToGlm() const;

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Avoids the square root, so prefer it for comparing lengths, with the limit squared as well:
    // (3, 4) gives 25, to be tested against 5 * 5.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Unit vector in the same direction, or zero when too short to have one.
    Vector2 normalized() const;
    // A vector too short to have a direction becomes zero, so the result is not guaranteed to have
    // length 1.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY) { x = newX, y = newY; }
    void Scale(const Vector2& s) { x *= s.x, y *= s.y; }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    // Values of t outside 0 to 1 extrapolate along the line: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Clamps t first, so the result stays between a and b.
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    // Steps by at most maxDistanceDelta and does not overshoot; a negative step moves away from
    // target.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Shortens v to maxLength but leaves shorter vectors unchanged. Pass a non-negative maxLength,
    // since the length test squares it and loses the sign.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // Unsigned angle in degrees, 0 when either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Angle in degrees, positive counter-clockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
    // Turns v a quarter turn counter-clockwise without changing its length: (1, 0) becomes (0, 1).
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Picks per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }

    std::string ToString() const;

    constexpr Vector2& operator+=(const Vector2& o) { return x += o.x, y += o.y, *this; }
    constexpr Vector2& operator-=(const Vector2& o) { return x -= o.x, y -= o.y, *this; }
    constexpr Vector2& operator*=(float s) { return x *= s, y *= s, *this; }
    constexpr Vector2& operator/=(float s) { return x /= s, y /= s, *this; }
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(const Vector2& v) {
    return {-v.x, -v.y};
}
constexpr Vector2 operator*(const Vector2& v, float s) {
    return {v.x * s, v.y * s};
}
constexpr Vector2 operator*(float s, const Vector2& v) {
    return {v.x * s, v.y * s};
}
// There is no check for a zero divisor; callers such as normalized() test the length first.
constexpr Vector2 operator/(const Vector2& v, float s) {
    return {v.x / s, v.y / s};
}
// Equal when closer than 1e-5, so values that differ only by rounding compare equal.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}
// Shares the tolerance of ==, which is not transitive: x values 0, 0.000009 and 0.000018 match
// their neighbours, but the first and last differ.
constexpr bool operator!=(const Vector2& a, const Vector2& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace engine
