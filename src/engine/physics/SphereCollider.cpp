/*
 * Describes a sphere collider's settings and turns its radius and a world scale into the
 * ColliderShape the physics code builds from. A new radius is checked and stored before Rebuild
 * runs, so a refused one leaves the collider as it was.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
const char* CheckRadius(const float& r) {
    // Tested first because NaN < 0 is false, so NaN would pass the sign test below. A radius of 0
    // is accepted.
    if (!std::isfinite(r)) return "the radius is not a finite number";
    return r < 0 ? "the radius is negative" : nullptr;
}
const char* CheckCenter(const Vector3& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) ? nullptr
                                                                          : "the centre is not finite";
}
}  // namespace

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
    type.Base<Collider>();
    type.Property("center", &SphereCollider::center, &SphereCollider::SetCenter, &CheckCenter);
    type.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius, &CheckRadius);
}

void SphereCollider::SetRadius(float radius) {
    if (const char* why = CheckRadius(radius)) {
        Debug::LogError(std::string("SphereCollider radius not changed: ") + why + ".");
        return;
    }
    m_radius = radius;
    Rebuild();
}

ColliderShape SphereCollider::Shape(const Vector3& scale) const {
    // Absolute values make a mirrored axis count by its size: scale (1, -3, 2) gives 3.
    const float s = std::max(std::abs(scale.x), std::max(std::abs(scale.y), std::abs(scale.z)));
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = Extent(m_radius, s);
    return shape;
}

}  // namespace engine
