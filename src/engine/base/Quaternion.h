#pragma once
#include <iosfwd>
#include <string>

#include <glm/fwd.hpp>

#include "engine/base/Vector3.h"

namespace engine {

// Unit quaternion rotation. Angles are in degrees; Euler angles apply Z, then X, then Y.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // Default-constructed is the identity, so an unset rotation is still a valid one.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Quaternion(const glm::quat& q);  // NOLINT: implicit so GLM results drop straight in
    glm::quat ToGlm() const;

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& degrees);
    // Degrees in [0, 360) per axis with Euler(eulerAngles()) giving back this rotation.
    Vector3 eulerAngles() const;
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    // Rotation whose forward is along forward and whose up leans towards up. Zero forward gives identity.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation: cheaper than Slerp, same endpoints and path.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    static Quaternion Inverse(const Quaternion& q);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees of the rotation taking a to b.
    static float Angle(const Quaternion& a, const Quaternion& b);

    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ, float newW) { x = newX, y = newY, z = newZ, w = newW; }

    std::string ToString() const;
};

// Applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

// Same rotation, also when the signs differ (q and -q rotate alike).
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    const float d = Quaternion::Dot(a, b);
    return (d < 0.0f ? -d : d) > 1.0f - 1e-6f;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) {
    return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
