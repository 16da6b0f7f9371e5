/*
 * Puts a collider's shape into the Box2D world and takes it out again as the component is enabled
 * and disabled. Attach hangs the fixture on the nearest live Rigidbody2D or on a static body made
 * for it, and Detach undoes whichever was done. A non-null m_fixture marks a shape in the world,
 * and then one of m_ownBody and m_body is set, not both. Offset changes rebuild the shape, while
 * trigger, friction and bounciness are written to the live fixture.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/box2d.h>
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
    return std::isfinite(v) && v >= 0.0f ? std::string() : fmt::format("must be 0 or more, got {}", v);
}
std::string Finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) ? std::string() : std::string("must be finite");
}

// The nearest body in the world on the object or a parent.
Rigidbody2D* FindBody(const GameObject* object) {
    // A body that is not in the world is passed over, so a collider can land on one further up the
    // parents.
    for (const GameObject* o = object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()); body && body->IsInWorld()) return body;
    return nullptr;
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

Collider2D::~Collider2D() {
    // Torn down outside the life cycle (end of the run): leave nothing in the world.
    Detach();
}

void Collider2D::HandleEnable() {
    Behaviour::HandleEnable();
    // OnEnable may have switched it off again.
    if (IsLive() && !m_fixture) Attach();
}

void Collider2D::HandleDisable() {
    Behaviour::HandleDisable();
    Detach();
}

// Expects no fixture yet: HandleEnable checks for that and Rebuild detaches first. A second call
// would lose track of the first shape.
void Collider2D::Attach() {
    Physics2DWorld& world = Physics2DWorld::Get();
    Transform* t = transform();
    const Vector3 scale3 = t->lossyScale();
    // Not a number builds a sliver; a huge scale is held where Box2D's polygon sums still fit a float.
    auto size = [](float v) { return std::isnan(v) ? 0.0f : std::min(std::fabs(v), 1e6f); };
    const Vector2 scale(size(scale3.x), size(scale3.y));
    b2FixtureDef def;
    def.isSensor = m_isTrigger;
    def.friction = m_friction;
    def.restitution = m_bounciness;
    def.density = 1.0f;
    // Physics2DWorld gets from a fixture back to its collider through this pointer.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);

    Vector3 p = t->position();
    Vector3 right = t->rotation() * Vector3::right();
    // The turn about z is read off the rotated x axis: a quarter turn makes right (0, 1), and
    // atan2(1, 0) is pi/2.
    const float angle = std::atan2(right.y, right.x);
    if (Rigidbody2D* body = FindBody(gameObject())) {
        // Placed in the body's frame as it sits now.
        const Vector3 centre3 = t->TransformPoint(Vector3(m_offset.x, m_offset.y, 0.0f));
        b2Vec2 local = body->m_body->GetLocalPoint(b2Vec2(centre3.x, centre3.y));
        // Box2D adds the body's own angle back, so a collider at 90 degrees on a body at 30 is
        // stored as 60.
        float relative = angle - body->m_body->GetAngle();
        if (!Physics2DWorld::Usable(local.x, local.y, relative)) {
            Debug::LogError(fmt::format(
                "Physics2D: \"{}\" is not at a finite place; its shape sits at its body's centre.",
                gameObject()->name));
            local = b2Vec2(0.0f, 0.0f);
            relative = 0.0f;
        }
        m_fixture = CreateShape(*body->m_body, def, Vector2(local.x, local.y), relative, scale);
        m_body = body;
        body->m_colliders.push_back(this);
        body->ApplyMass();
    } else {
        b2BodyDef bodyDef;
        bodyDef.type = b2_staticBody;
        float x = p.x, y = p.y, a = angle;
        Physics2DWorld::StartPlace(*gameObject(), x, y, a);
        bodyDef.position = b2Vec2(x, y);
        bodyDef.angle = a;
        m_ownBody = world.world().CreateBody(&bodyDef);
        // The transform's own pose is kept, even where StartPlace put the body at the origin
        // instead. The next step then sees no move until the transform really changes.
        m_syncedPosition = Vector2(p.x, p.y);
        m_syncedRotation = t->rotation();
        // The static body already carries the transform's position and rotation, so only the
        // scaled offset is left and the angle is 0.
        m_fixture =
            CreateShape(*m_ownBody, def, Vector2(m_offset.x * scale.x, m_offset.y * scale.y), 0.0f, scale);
        world.AddStatic(this);
    }
}

void Collider2D::Detach() {
    // Makes a repeated call harmless, as when the destructor follows a disable.
    if (!m_fixture) return;
    Physics2DWorld& world = Physics2DWorld::Get();
    if (m_ownBody) {
        world.RemoveStatic(this);
        // Destroying the body frees its fixture too, so m_fixture is only cleared below.
        world.world().DestroyBody(m_ownBody);
        m_ownBody = nullptr;
    } else if (m_body) {
        m_body->m_body->DestroyFixture(m_fixture);
        m_body->ForgetCollider(this);
        m_body->ApplyMass();
    }
    m_fixture = nullptr;
    m_body = nullptr;
}

void Collider2D::Rebuild() {
    if (!m_fixture) return;
    // Attaching anew reads the pose and scale again and may pick a different body. Physics2DWorld
    // matches pairs by collider, so a pair still touching at the next step is not reported as
    // entered again.
    Detach();
    Attach();
}

void Collider2D::SetIsTrigger(bool trigger) {
    m_isTrigger = trigger;
    if (m_fixture) m_fixture->SetSensor(trigger);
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
    if (m_fixture) m_fixture->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
    if (std::string why = NotNegative(bounciness); !why.empty()) {
        Debug::LogError(fmt::format("Collider2D bounciness not changed: it {}.", why));
        return;
    }
    m_bounciness = bounciness;
    if (m_fixture) m_fixture->SetRestitution(bounciness);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return m_body;
}

Bounds Collider2D::bounds() const {
    if (!m_fixture) return Bounds(transform()->position(), Vector3());
    b2AABB box;
    m_fixture->GetShape()->ComputeAABB(&box, m_fixture->GetBody()->GetTransform(), 0);
    const b2Vec2 c = box.GetCenter();
    const b2Vec2 e = box.GetExtents();
    // Extents are half sizes: a box from (1, 2) to (5, 4) has extents (2, 1) and gives size (4,
    // 2).
    return Bounds(Vector3(c.x, c.y, transform()->position().z), Vector3(2.0f * e.x, 2.0f * e.y, 0.0f));
}

}  // namespace engine
