#pragma once
// Engine-internal: the Bullet side of the 3-D world. Included by the physics sources (and by the
// benchmark that times Bullet's bare step), never by a public header.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/physics/ColliderShape.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;

namespace detail {

// What the world made for a collider in it: its shape, and its own object when it is static or
// a body's trigger (a body's solid collider is a child of the body's compound instead).
struct ColliderParts {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
};

// What the world made for a body in it.
struct BodyParts {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
};

// What the world made for a joint between two bodies in it.
struct JointParts {
    std::unique_ptr<btConeTwistConstraint> constraint;
};

// Builds Bullet's shape for a description; null for none.
std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape);

// The way from engine code (queries, the benchmark) to the Bullet objects the world owns.
struct BulletAccess {
    static btDiscreteDynamicsWorld& World(PhysicsWorld& world);
    // Null while the body is not in the world.
    static btRigidBody* Body(const Rigidbody& body);
    // The collider a Bullet object (and compound child index) stands for; null for none.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    // The world's broadphase filter.
    static bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b);
};

}  // namespace detail
}  // namespace engine
