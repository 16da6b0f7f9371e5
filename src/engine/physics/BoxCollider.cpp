/*
 * Turns an authored box size into a Bullet box shape. One size check serves both the property
 * registered in Describe and SetSize, which keeps the old size when the check fails. An accepted
 * size goes through Rebuild, so a live collider leaves the world and joins it again with the new
 * shape.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/BulletMath.h"

namespace engine {

namespace {
const char* CheckSize(const Vector3& s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z))
        return "the size is not a finite vector";
    // NaN would slip past these comparisons, so finiteness is tested first. Zero passes, which
    // allows a flat box.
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

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale) const {
    // btBoxShape takes half extents, and Extent drops the sign: size 2 at scale -3 gives 6, so
    // half is 3.
    const Vector3 half{BulletMath::Extent(m_size.x, scale.x) * 0.5f,
                       BulletMath::Extent(m_size.y, scale.y) * 0.5f,
                       BulletMath::Extent(m_size.z, scale.z) * 0.5f};
    // Bullet keeps the margin inside the box, so the box is exactly this size.
    return std::make_unique<btBoxShape>(BulletMath::ToBt(half));
}

}  // namespace engine
