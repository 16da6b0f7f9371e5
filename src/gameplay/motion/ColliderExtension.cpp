/*
 * Picks random positions inside a sphere collider or a bounding box.
 */
#include "gameplay/motion/ColliderExtension.h"

#include "engine/base/Bounds.h"
#include "engine/base/Random.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace TSGameplay {

engine::Vector3 ColliderExtension::RandomPointInSphere(const engine::SphereCollider& sphereCollider) {
    const engine::Transform* t = sphereCollider.transform();
    // Measured from the object's position: radius 2 at local x scale 3 reaches up to 6 units out.
    return t->position() + engine::Random::insideUnitSphere() * sphereCollider.radius() * t->localScale().x;
}

engine::Vector3 ColliderExtension::RandomPointInBounds(const engine::Bounds& bounds) {
    const engine::Vector3 min = bounds.min();
    const engine::Vector3 max = bounds.max();
    // Separate statements fix the order of the draws, so the same generator state gives the same
    // point.
    const float x = engine::Random::Range(min.x, max.x);
    const float y = engine::Random::Range(min.y, max.y);
    const float z = engine::Random::Range(min.z, max.z);
    return {x, y, z};
}

}  // namespace TSGameplay
