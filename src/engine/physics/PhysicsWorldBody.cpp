/*
 * Reads and changes the live state of bodies and colliders straight on their Bullet objects,
 * converting vectors and quaternions at the boundary through BulletMath. Nothing is cached here,
 * so a getter returns what Bullet holds at that moment, including a velocity set just before.
 * Every setter, force and torque ends by waking the body, since Bullet does not integrate a
 * sleeping one.
 */
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/BulletParts.h"
#include "engine/scene/Transform.h"

namespace engine {

// The live state components read and change through the world; each is called only on a body or
// collider in the world (its handle set), with finite input (the components refuse the rest).

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& b) const {
    return BulletMath::FromBt(b.m_parts->body->getLinearVelocity());
}
Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& b) const {
    return BulletMath::FromBt(b.m_parts->body->getAngularVelocity());
}
void PhysicsWorld::SetBodyVelocity(Rigidbody& b, const Vector3& v) {
    btRigidBody* rb = b.m_parts->body.get();
    rb->setLinearVelocity(BulletMath::ToBt(v));
    // Passing true wakes the body even if Bullet flags it static or kinematic, and restarts its
    // sleep timer.
    rb->activate(true);
}
void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& b, const Vector3& v) {
    btRigidBody* rb = b.m_parts->body.get();
    rb->setAngularVelocity(BulletMath::ToBt(v));
    rb->activate(true);
}
Vector3 PhysicsWorld::BodyPosition(const Rigidbody& b) const {
    // Bullet's pose, not the transform's: a transform moved since the last sync does not show here
    // yet.
    return BulletMath::FromBt(b.m_parts->body->getWorldTransform().getOrigin());
}
Quaternion PhysicsWorld::BodyRotation(const Rigidbody& b) const {
    return BulletMath::FromBt(b.m_parts->body->getWorldTransform().getRotation());
}

// Forces add up in Bullet until its next step integrates them, while impulses change the velocity
// at once, so BodyVelocity sees them immediately.
void PhysicsWorld::AddBodyForce(Rigidbody& b, const Vector3& force, ForceMode mode) {
    btRigidBody* rb = b.m_parts->body.get();
    const btVector3 f = BulletMath::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Cancels Bullet's division by mass: acceleration 3 on mass 2 is applied as force 6,
            // which gives 3 again.
            rb->applyCentralForce(f * b.m_mass);
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rb->applyCentralImpulse(f * b.m_mass);
            break;
    }
    rb->activate(true);
}

void PhysicsWorld::AddBodyTorque(Rigidbody& b, const Vector3& torque, ForceMode mode) {
    btRigidBody* rb = b.m_parts->body.get();
    const btVector3 t = BulletMath::ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Bullet stores only the inverse world inertia; inverting it back gives the tensor
            // that plays the part mass plays in AddBodyForce.
            rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rb->applyTorqueImpulse(rb->getInvInertiaTensorWorld().inverse() * t);
            break;
    }
    rb->activate(true);
}

void PhysicsWorld::WakeBody(Rigidbody& b) {
    b.m_parts->body->activate(true);
}
bool PhysicsWorld::BodyIsSleeping(const Rigidbody& b) const {
    // Bullet also reports a body whose simulation is disabled as inactive, so it counts as
    // sleeping.
    return !b.m_parts->body->isActive();
}

Bounds PhysicsWorld::ColliderBounds(const Collider& c) const {
    btVector3 lo, hi;
    if (const btCollisionObject* o = c.m_parts->object.get()) {
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    } else {
        // A solid part of a body: its shape at its place in the body.
        const Transform* t = c.transform();
        const Quaternion r = t->rotation();
        // The centre is scaled per axis before it is rotated: centre (1,0,0), scale (2,1,1), no
        // rotation and position (5,0,0) give (7,0,0).
        const Vector3 p = t->position() + r * Vector3::Scale(c.m_center, t->lossyScale());
        c.m_parts->shape->getAabb(BulletMath::Pose(p, r), lo, hi);
    }
    const Vector3 min = BulletMath::FromBt(lo), max = BulletMath::FromBt(hi);
    // Bounds takes centre and full size: corners at x 1 and 3 give centre 2, size 2.
    return Bounds((min + max) * 0.5f, max - min);
}

}  // namespace engine
