/*
 * Answers for the other object in a collision by asking its collider, and gives null when there is
 * no collider to ask.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace engine {

GameObject* Collision::gameObject() const {
    return m_collider ? m_collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    return m_collider ? m_collider->transform() : nullptr;
}
Rigidbody* Collision::rigidbody() const {
    return m_collider ? m_collider->attachedRigidbody() : nullptr;
}

}  // namespace engine
