#pragma once
#include <array>
#include <cstddef>

#include "engine/base/Ref.h"
#include "engine/base/Vector2.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

// One point where two colliders touch, in world space; the normal points from the other collider
// towards this one's.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
};

// What OnCollisionEnter2D is told: the collider that came in (`collider`, with its body and
// object) and the receiver's own collider (`otherCollider`). Handed by reference for the call only;
// the colliders read null once destroyed, even during the call.
class Collision2D {
public:
    static constexpr size_t MAX_CONTACTS = 2;

    Collider2D* collider() const;
    Collider2D* otherCollider() const;
    Rigidbody2D* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
    // Velocity of the incoming collider's body relative to the receiver's, at the step it touched.
    Vector2 relativeVelocity() const { return m_relativeVelocity; }
    size_t contactCount() const { return m_contactCount; }
    const ContactPoint2D& GetContact(size_t index) const {
        return m_contacts[index < MAX_CONTACTS ? index : 0];
    }

private:
    friend class Physics2DWorld;
    Ref<Collider2D> m_collider;
    Ref<Collider2D> m_otherCollider;
    Vector2 m_relativeVelocity;
    size_t m_contactCount = 0;
    std::array<ContactPoint2D, MAX_CONTACTS> m_contacts{};
};

}  // namespace engine
