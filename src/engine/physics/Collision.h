#pragma once
#include <span>

#include "engine/base/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point where two colliders touch, seen from the receiver: `normal` points from the other
// collider towards this one; `separation` is negative while they overlap.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter is told: the other collider, its object and body, where they touch, and
// how fast they met (this body's velocity minus the other's, taken before the step resolved it).
// Valid only during the callback.
class Collision {
public:
    Collider* collider() const { return m_collider; }
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
    Vector3 relativeVelocity() const { return m_relativeVelocity; }
    int contactCount() const { return static_cast<int>(m_contacts.size()); }
    const ContactPoint& GetContact(int index) const { return m_contacts[static_cast<size_t>(index)]; }
    std::span<const ContactPoint> contacts() const { return m_contacts; }

private:
    friend class PhysicsWorld;
    Collider* m_collider = nullptr;
    Vector3 m_relativeVelocity;
    std::span<const ContactPoint> m_contacts;
};

}  // namespace engine
