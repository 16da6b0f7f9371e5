#pragma once
#include "engine/base/Vector3.h"

namespace engine {
class Bounds;
class SphereCollider;
}  // namespace engine

namespace TSGameplay {

// Random points for spawning, from the shared generator.
class ColliderExtension {
public:
    // Uniform inside the sphere about the collider's object, its radius scaled by the object's
    // local x scale.
    static engine::Vector3 RandomPointInSphere(const engine::SphereCollider& sphereCollider);
    // Uniform inside the box; x, y and z are drawn in that order.
    static engine::Vector3 RandomPointInBounds(const engine::Bounds& bounds);
};

}  // namespace TSGameplay
