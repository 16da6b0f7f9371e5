/*
 * Validates the three settings of a capsule and derives its scaled form from them. Each setter
 * runs the check that the type description also names, logs and keeps the old value on refusal,
 * and otherwise stores the value and rebuilds the live collider. Shape then splits the end-to-end
 * height into a radius and a straight part.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
const char* CheckLength(const float& r) {
    if (!std::isfinite(r)) return "not a finite number";
    return r < 0 ? "negative" : nullptr;
}
// CheckLength decides only whether the value passes; its text is replaced here by one that names
// the setting. Zero passes.
const char* CheckRadius(const float& r) {
    return CheckLength(r)
               ? (std::isfinite(r) ? "the radius is negative" : "the radius is not a finite number")
               : nullptr;
}
const char* CheckHeight(const float& h) {
    return CheckLength(h)
               ? (std::isfinite(h) ? "the height is negative" : "the height is not a finite number")
               : nullptr;
}
// Shape uses the direction as an index into three scales, so a value outside 0..2 must not reach
// the member.
const char* CheckDirection(const int& d) {
    return d < 0 || d > 2 ? "the direction must be 0 (x), 1 (y) or 2 (z)" : nullptr;
}
const char* CheckCenter(const Vector3& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) ? nullptr
                                                                          : "the centre is not finite";
}
}  // namespace

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
    type.Base<Collider>();
    type.Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter, &CheckCenter);
    type.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius, &CheckRadius);
    type.Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight, &CheckHeight);
    type.Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection, &CheckDirection);
}

void CapsuleCollider::SetRadius(float radius) {
    if (const char* why = CheckRadius(radius)) {
        Debug::LogError(std::string("CapsuleCollider radius not changed: ") + why + ".");
        return;
    }
    m_radius = radius;
    Rebuild();
}

void CapsuleCollider::SetHeight(float height) {
    if (const char* why = CheckHeight(height)) {
        Debug::LogError(std::string("CapsuleCollider height not changed: ") + why + ".");
        return;
    }
    m_height = height;
    Rebuild();
}

void CapsuleCollider::SetDirection(int direction) {
    if (const char* why = CheckDirection(direction)) {
        Debug::LogError(std::string("CapsuleCollider direction not changed: ") + why + ".");
        return;
    }
    m_direction = direction;
    Rebuild();
}

ColliderShape CapsuleCollider::Shape(const Vector3& scale) const {
    const float s[3] = {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
    const int d = m_direction;
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.axis = d;
    // The two axes across the capsule share one radius, so the larger of their scales wins. For
    // direction 1 the indices are 2 and 0, that is z and x.
    shape.radius = Extent(m_radius, std::max(s[(d + 1) % 3], s[(d + 2) % 3]));
    // Takes both caps off the height. Height 2 and radius 0.5 at scale 1 leave 1; at x scale 3 the
    // radius is 1.5, 2 - 3 is negative, and the clamp to 0 leaves a sphere.
    shape.straight = std::max(0.0f, Extent(m_height, s[d]) - 2 * shape.radius);
    return shape;
}

}  // namespace engine
