/*
 * Validates a box's settings and turns them, with a world scale, into the sizes the physics world
 * builds from. The size check is shared by the type description and the setter, and an accepted
 * size rebuilds the live collider.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"

namespace engine {

namespace {
// Gives the reason for a refusal, or null when the size is good; a side of zero passes.
const char* CheckSize(const Vector3& s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z))
        return "the size is not a finite vector";
    if (s.x < 0 || s.y < 0 || s.z < 0) return "the size is negative";
    return nullptr;
}
const char* CheckCenter(const Vector3& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) ? nullptr
                                                                          : "the centre is not finite";
}
}  // namespace

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Base<Collider>();
    type.Property("center", &BoxCollider::center, &BoxCollider::SetCenter, &CheckCenter);
    type.Property("size", &BoxCollider::size, &BoxCollider::SetSize, &CheckSize);
}

void BoxCollider::SetSize(const Vector3& size) {
    if (const char* why = CheckSize(size)) {
        Debug::LogError(std::string("BoxCollider size not changed: ") + why + ".");
        return;
    }
    m_size = size;
    Rebuild();
}

ColliderShape BoxCollider::Shape(const Vector3& scale) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    // Extent drops the sign of the scale, so a mirrored object keeps a valid box: size 2 at scale
    // -3 gives 6, halved to 3.
    shape.halfExtents = {Extent(m_size.x, scale.x) * 0.5f, Extent(m_size.y, scale.y) * 0.5f,
                         Extent(m_size.z, scale.z) * 0.5f};
    return shape;
}

}  // namespace engine
