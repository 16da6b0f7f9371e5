/*
 * Keeps the settings shared by 2-D colliders and decides when their shape enters, leaves or is
 * renewed in Physics2DWorld. A non-null m_parts means the shape is in the world; without it,
 * setters only store their value. A changed offset goes through Rebuild, while trigger, friction
 * and bounciness are updated on the existing shape.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
std::string NotNegative(const float& v) {
    // An empty string means valid; the isfinite test is what stops positive infinity, which would
    // pass v >= 0.
    return std::isfinite(v) && v >= 0.0f ? std::string() : fmt::format("must be 0 or more, got {}", v);
}
std::string Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) ? std::string() : std::string("must be finite");
}

}  // namespace

void Collider2D::Describe(TypeBuilder<Collider2D>& type) {
    type.Base<Behaviour>().Abstract();
    type.Field("m_isTrigger", &Collider2D::m_isTrigger);
    type.Field("m_offset", &Collider2D::m_offset, &Finite);
    type.Field("m_friction", &Collider2D::m_friction, &NotNegative);
    type.Field("m_bounciness", &Collider2D::m_bounciness, &NotNegative);
    type.Method("SetIsTrigger", &Collider2D::SetIsTrigger);
}

// Detaching here needs m_parts still set, so a collider that was disabled first is not detached
// twice.
Collider2D::~Collider2D() {
    // Torn down outside the life cycle (end of the run): leave nothing in the world.
    if (m_parts) Physics2DWorld::Get().DetachCollider(this);
}

void Collider2D::HandleEnable() {
    // The base class goes first, and the state is read again only after it returns; the m_parts
    // test below keeps the shape from being attached a second time.
    Behaviour::HandleEnable();
    // OnEnable may have switched it off again.
    if (IsLive() && !m_parts) Physics2DWorld::Get().AttachCollider(this);
}

void Collider2D::HandleDisable() {
    // The base class runs while the shape is still in the world; only then is it detached.
    Behaviour::HandleDisable();
    if (m_parts) Physics2DWorld::Get().DetachCollider(this);
}

void Collider2D::Rebuild() {
    if (!m_parts) return;
    Physics2DWorld& world = Physics2DWorld::Get();
    // Detach comes before attach so that the shape is made anew from the stored settings. Callers
    // must therefore store the new value before calling Rebuild.
    world.DetachCollider(this);
    world.AttachCollider(this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    // Stored before the world is told, because the update receives only the collider and not the
    // new value.
    m_isTrigger = trigger;
    if (m_parts) Physics2DWorld::Get().UpdateColliderMaterial(*this);
}
void Collider2D::SetOffset(const Vector2& offset) {
    if (!Finite(offset).empty()) {
        Debug::LogError("Collider2D offset not changed: it must be finite.");
        return;
    }
    m_offset = offset;
    Rebuild();
}

void Collider2D::SetFriction(float friction) {
    if (std::string why = NotNegative(friction); !why.empty()) {
        Debug::LogError(fmt::format("Collider2D friction not changed: it {}.", why));
        return;
    }
    m_friction = friction;
    if (m_parts) Physics2DWorld::Get().UpdateColliderMaterial(*this);
}

void Collider2D::SetBounciness(float bounciness) {
    if (std::string why = NotNegative(bounciness); !why.empty()) {
        Debug::LogError(fmt::format("Collider2D bounciness not changed: it {}.", why));
        return;
    }
    m_bounciness = bounciness;
    if (m_parts) Physics2DWorld::Get().UpdateColliderMaterial(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return m_body;
}

Bounds Collider2D::bounds() const {
    // Outside the world there is no shape to measure, so the result is a point at the transform,
    // with the offset left out.
    if (!m_parts) return Bounds(transform()->position(), Vector3());
    return Physics2DWorld::Get().ColliderBounds(*this);
}

}  // namespace engine
