/*
 * Implements the 3D vector operations that need square roots, trigonometry, formatting or the full
 * GLM type. The signed angle builds on the unsigned one and the plane projection on the line
 * projection, so each pair shares its handling of zero vectors.
 */
#include "engine/base/Vector3.h"

#include <fmt/format.h>

#include <glm/vec3.hpp>
#include <ostream>

#include "engine/base/Mathf.h"

namespace engine {

Vector3::Vector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
glm::vec3 Vector3::ToGlm() const {
    return {x, y, z};
}

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero();
}

float Vector3::Distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float sqrDist = delta.sqrMagnitude();
    // An exact hit returns target itself, free of rounding, and the zero test keeps the division
    // below from dividing by zero. A negative step moves away from target.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrMag = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough, and zero vectors return
    // here before the division.
    if (sqrMag <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrMag) * maxLength;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    if (from.sqrMagnitude() < 1e-30f || to.sqrMagnitude() < 1e-30f) return 0.0f;
    // atan2 keeps small angles exact where acos of the dot product loses them.
    return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float angle = Angle(from, to);
    // Only the sign of the dot matters, so axis need not be unit length. From right to forward the
    // cross is (0, -1, 0), so around up the result is -90.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrMag = onNormal.sqrMagnitude();
    if (sqrMag < 1e-30f) return zero();
    // Dividing by the squared length lets onNormal have other lengths than 1: (3, 4, 0) onto (2,
    // 0, 0) scales by 6 / 4 and gives (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // With a zero normal the projection is zero, so v comes back unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    // Unlike Project, this does not divide by the squared length, so normal must be a unit vector.
    return direction - 2.0f * Dot(normal, direction) * normal;
}

std::string Vector3::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

}  // namespace engine
