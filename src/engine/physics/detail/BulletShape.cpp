#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/physics/detail/BulletParts.h"

namespace engine::detail {

std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::None:
            return nullptr;
        case ColliderShape::Kind::Box:
            // Bullet keeps the margin inside the box, so the box is exactly this size.
            return std::make_unique<btBoxShape>(btVector3(s.halfExtents.x, s.halfExtents.y, s.halfExtents.z));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule:
            // Bullet's height is the straight part between the caps.
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, s.straight);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, s.straight);
            return std::make_unique<btCapsuleShape>(s.radius, s.straight);
        case ColliderShape::Kind::Hull: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vector3& p : s.points) hull->addPoint(btVector3(p.x, p.y, p.z), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            return hull;
        }
    }
    return nullptr;
}

}  // namespace engine::detail
