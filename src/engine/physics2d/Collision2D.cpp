/*
 * Answers who took part in a collision. The colliders are held as Ref, so each getter looks its
 * collider up again and gives null once it is destroyed.
 */
#include "engine/physics2d/Collision2D.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider2D* Collision2D::collider() const {
    return m_collider.Get();
}

Collider2D* Collision2D::otherCollider() const {
    return m_otherCollider.Get();
}

// Asked at the time of the call, so a collider detached since the hit gives null.
Rigidbody2D* Collision2D::rigidbody() const {
    Collider2D* c = m_collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

GameObject* Collision2D::gameObject() const {
    Collider2D* c = m_collider.Get();
    return c ? c->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
    Collider2D* c = m_collider.Get();
    return c ? c->transform() : nullptr;
}

}  // namespace engine
