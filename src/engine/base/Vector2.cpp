/*
 * Implements the 2D vector operations that need square roots, trigonometry, formatting or the full
 * GLM type. Lengths are compared squared where possible, and a root is taken only once a division
 * by it is needed.
 */
#include "engine/base/Vector2.h"

#include <fmt/format.h>

#include <glm/vec2.hpp>
#include <ostream>

#include "engine/base/Mathf.h"

namespace engine {

Vector2::Vector2(const glm::vec2& v) : x(v.x), y(v.y) {}
glm::vec2 Vector2::ToGlm() const {
    return {x, y};
}

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero();
}

float Vector2::Distance(const Vector2& a, const Vector2& b) {
    return (a - b).magnitude();
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float sqrDist = delta.sqrMagnitude();
    // The zero test prevents a division by zero below. Returning target itself makes repeated
    // steps land exactly: 0 to 10 in steps of 4 gives 4, 8, 10. A negative step skips the second
    // test and moves away from the target.
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    const float sqrMag = v.sqrMagnitude();
    // A zero vector always leaves here, so the division below has a non-zero length.
    if (sqrMag <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrMag) * maxLength;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    return std::fabs(SignedAngle(from, to));
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    if (from.sqrMagnitude() < 1e-30f || to.sqrMagnitude() < 1e-30f) return 0.0f;
    // atan2 keeps small angles exact where acos of the dot product loses them.
    const float cross = from.x * to.y - from.y * to.x;
    // From (1, 0) to (0, 1) the cross is 1 and the dot 0, giving 90; swapped arguments give -90.
    return std::atan2(cross, Dot(from, to)) * Mathf::Rad2Deg;
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    // Expects a unit normal: (1, -1) against (0, 1) becomes (1, 1).
    return direction - 2.0f * Dot(normal, direction) * normal;
}

std::string Vector2::ToString() const {
    return fmt::format("({:.2f}, {:.2f})", x, y);
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << fmt::format("({}, {})", v.x, v.y);
}

}  // namespace engine
