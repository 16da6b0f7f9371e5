/*
 * Ties the life cycle of a collider to its presence in the physics world. Enabling asks the world
 * to add it, disabling or destroying takes it out, and a changed setting does both in turn. Being
 * live and being in the world are separate states, since a live collider may have no shape yet.
 */
#include "engine/physics/Collider.h"

#include "engine/content/TypeBuilder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Torn down without the life cycle (end of the run): still leave the world.
    if (m_inWorld) PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::Describe(TypeBuilder<Collider>& type) {
    type.Name("Collider").Base<Component>().Abstract();
    type.Property("enabled", &Collider::enabled, &Collider::SetEnabled);
    type.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
    type.Method("SetEnabled", &Collider::SetEnabled);
    type.Method("SetIsTrigger", &Collider::SetIsTrigger);
}

void Collider::SetEnabled(bool enabled) {
    // An unchanged value must not reach the life cycle as a change.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Lifecycle::EnabledChanged(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    // A solid part and a trigger are held differently by the world, so the live object cannot
    // simply be switched over.
    Rebuild();
}

void Collider::SetCenter(const Vector3& center) {
    m_center = center;
    Rebuild();
}

void Collider::Rebuild() {
    // Live but out of the world: a mesh collider waiting for its points.
    if (!m_inWorld && !IsLive()) return;
    PhysicsWorld& world = PhysicsWorld::Get();
    // Also called for a live collider that the world does not hold yet; the add that follows is
    // its chance to join.
    world.RemoveCollider(this);
    world.AddCollider(this);
}

void Collider::HandleEnable() {
    PhysicsWorld::Get().AddCollider(this);
}

void Collider::HandleDisable() {
    // A collider enabled without a shape was not taken into the world, so there may be nothing to
    // remove.
    if (m_inWorld) PhysicsWorld::Get().RemoveCollider(this);
}

Bounds Collider::bounds() const {
    if (!m_inWorld) return Bounds(transform()->position(), Vector3::zero());
    return PhysicsWorld::Get().ColliderBounds(*this);
}

}  // namespace engine
