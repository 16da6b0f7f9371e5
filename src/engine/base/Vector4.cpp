/*
 * Implements the vector operations that need square roots, trigonometry, glm or text formatting,
 * on top of the header's inline arithmetic. Lengths are tested before anything is divided by them,
 * so a zero-length input gives a defined result instead of 0/0.
 */
#include "engine/base/Vector4.h"

#include <fmt/format.h>

#include <glm/vec4.hpp>
#include <ostream>

#include "engine/base/Mathf.h"

namespace engine {

Vector4::Vector4(const glm::vec4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
glm::vec4 Vector4::ToGlm() const {
    return {x, y, z, w};
}

Vector4 Vector4::normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero();
}

float Vector4::Distance(const Vector4& a, const Vector4& b) {
    return (a - b).magnitude();
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    const Vector4 delta = target - current;
    const float sqrDist = delta.sqrMagnitude();
    // The sign is tested because squaring hides it: a step of -3 towards a target 2 away would
    // pass as 4 <= 9 and snap there, whereas a negative step moves away from the target.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector4 Vector4::ClampMagnitude(const Vector4& v, float maxLength) {
    const float sqrMag = v.sqrMagnitude();
    if (sqrMag <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrMag) * maxLength;
}

float Vector4::Angle(const Vector4& from, const Vector4& to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN, hence
    // the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Vector4 Vector4::Project(const Vector4& v, const Vector4& onNormal) {
    const float sqrMag = onNormal.sqrMagnitude();
    if (sqrMag < 1e-30f) return zero();
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

std::string Vector4::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}

std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w);
}

}  // namespace engine
