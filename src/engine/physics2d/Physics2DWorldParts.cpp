/*
 * Builds, changes and destroys the Box2D bodies and fixtures behind Rigidbody2D and Collider2D
 * components. A component is in the world exactly while its m_parts is set, so joining twice or
 * leaving twice does nothing. A collider's shape goes on the nearest body in the world at or above
 * its object, or else on a static body of its own; JoinBody and LeaveBody therefore move the
 * colliders below to their new owner. Adding or removing a fixture makes Box2D work out the mass
 * anew, so ApplyBodyMass runs afterwards to put the authored mass back. The small body accessors
 * use m_parts unchecked, so callers test it first.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/base/PartsPool.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/detail/Box2DParts.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

// The Box2D objects the components stand for, made, changed and removed by the world on their
// behalf. Kept apart from the step (Physics2DWorld.cpp), which only reads and moves them.

namespace engine {

namespace {
// The nearest body in the world on the object or a parent.
Rigidbody2D* FindBody(const GameObject* object) {
    // The search starts at the object itself, so its own body wins over a parent's. A body that is
    // not in the world is passed over, and the collider then falls to one higher up or becomes
    // static.
    for (const GameObject* o = object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()); body && body->IsInWorld()) return body;
    return nullptr;
}

// Adds the shape to the body: `center` and `angle` (radians) in the body's frame.
b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, const Collider2DShape& shape, Vector2 center,
                         float angle) {
    if (shape.kind == Collider2DShape::Kind::Circle) {
        b2CircleShape circle;
        circle.m_p = b2Vec2(center.x, center.y);
        circle.m_radius = std::max(shape.radius, 0.5f * b2_linearSlop);
        def.shape = &circle;
        // Box2D clones the shape inside CreateFixture, so pointing the definition at a local is
        // enough.
        return body.CreateFixture(&def);
    }
    // A transform scaled to nothing still gets a sliver Box2D can handle.
    constexpr float MIN_HALF_SIDE = 0.5f * b2_linearSlop;
    b2PolygonShape box;
    box.SetAsBox(std::max(shape.halfExtents.x, MIN_HALF_SIDE), std::max(shape.halfExtents.y, MIN_HALF_SIDE),
                 b2Vec2(center.x, center.y), angle);
    def.shape = &box;
    return body.CreateFixture(&def);
}
}  // namespace

// ---- bodies ----

void Physics2DWorld::JoinBody(Rigidbody2D* rb) {
    if (rb->m_parts) return;
    Transform* t = rb->transform();
    const Vector3 p = t->position();
    const Vector3 right = t->rotation() * Vector3::right();
    b2BodyDef def;
    def.type = rb->m_isKinematic ? b2_kinematicBody : b2_dynamicBody;
    float x = p.x, y = p.y, angle = std::atan2(right.y, right.x);
    StartPlace(*rb->gameObject(), x, y, angle);
    def.position = b2Vec2(x, y);
    def.angle = angle;
    def.linearVelocity = b2Vec2(rb->m_velocity.x, rb->m_velocity.y);
    // Stored in degrees, while Box2D takes radians: 180 degrees per second becomes about 3.14.
    def.angularVelocity = rb->m_angularVelocity / (180.0f / b2_pi);
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->m_parts = m_box2d->bodies.Take();
    rb->m_parts->body = m_box2d->world.CreateBody(&def);
    // The synced pose is the transform's own, while the body pose is x, y and angle as they stand
    // after StartPlace. They are kept as separate pairs.
    rb->m_syncedPosition = Vector2(p.x, p.y);
    rb->m_syncedRotation = t->rotation();
    rb->m_bodyPosition = Vector2(x, y);
    rb->m_bodyAngle = def.angle;
    rb->m_hasMoveTarget = false;
    rb->m_hasRotationTarget = false;
    // The Box2D body must exist by now, because the world's list of Box2D bodies runs parallel to
    // its list of components.
    AddBody(rb);
    ApplyBodySettings(rb);

    // Colliders below that belonged to a parent body, or were static, now belong to this one.
    std::vector<Collider2D*> below;
    rb->gameObject()->GetComponentsInChildren(below, false);
    for (Collider2D* c : below) {
        if (!c->m_parts || c->m_body == rb) continue;
        // Only those whose nearest body is now this one (not one further down).
        if (FindBody(c->gameObject()) != rb) continue;
        // m_parts of the new body is already set, so the FindBody inside AttachCollider now picks
        // it.
        DetachCollider(c);
        AttachCollider(c);
    }
}

void Physics2DWorld::LeaveBody(Rigidbody2D* rb) {
    if (!rb->m_parts) return;
    b2Body* body = rb->m_parts->body;
    // Saves the live velocities in the component, in degrees for the spin, so that the getters and
    // a later JoinBody carry on from them.
    const b2Vec2 v = body->GetLinearVelocity();
    rb->m_velocity = Vector2(v.x, v.y);
    rb->m_angularVelocity = body->GetAngularVelocity() * (180.0f / b2_pi);
    std::vector<Collider2D*> colliders;
    // Taking the list away first leaves the body with none, and keeps the colliders at hand for
    // attaching again below.
    colliders.swap(rb->m_colliders);
    for (Collider2D* c : colliders) {
        // The body takes its shapes with it.
        m_box2d->colliders.Give(c->m_parts);
        c->m_parts = nullptr;
        c->m_body = nullptr;
    }
    RemoveBody(rb);
    m_box2d->world.DestroyBody(body);
    m_box2d->bodies.Give(rb->m_parts);
    // Must be cleared before the colliders are attached again, or FindBody would still return this
    // body, whose Box2D side is gone.
    rb->m_parts = nullptr;
    // Still-enabled colliders stay in the world, on a parent body or static.
    for (Collider2D* c : colliders)
        if (c->IsLive()) AttachCollider(c);
}

// The order matters. The type comes first because ApplyBodyMass skips a body that is not dynamic,
// and the mass comes after the settings because a changed fixed-rotation flag makes Box2D
// recompute the mass from the shapes.
void Physics2DWorld::ApplyBodySettings(Rigidbody2D* rb) {
    if (!rb->m_parts) return;
    b2Body* body = rb->m_parts->body;
    body->SetType(rb->m_isKinematic ? b2_kinematicBody : b2_dynamicBody);
    UpdateBodySettings(rb);
    ApplyBodyMass(rb);
    body->SetAwake(true);
}

void Physics2DWorld::UpdateBodySettings(Rigidbody2D* rb) {
    if (!rb->m_parts) return;
    b2Body* body = rb->m_parts->body;
    body->SetGravityScale(rb->m_gravityScale);
    body->SetLinearDamping(rb->m_drag);
    body->SetAngularDamping(rb->m_angularDrag);
    body->SetFixedRotation(rb->m_freezeRotation);
}

// Lets Box2D derive mass, centre and inertia from the shapes, then scales the inertia to the
// authored mass and keeps the centre. With shapes weighing 2 and m_mass 6, the inertia is
// multiplied by 3.
void Physics2DWorld::ApplyBodyMass(Rigidbody2D* rb) {
    if (!rb->m_parts || rb->m_parts->body->GetType() != b2_dynamicBody) return;
    b2Body* body = rb->m_parts->body;
    body->ResetMassData();
    b2MassData data;
    body->GetMassData(&data);
    if (data.mass > 0.0f) {
        data.I *= rb->m_mass / data.mass;
    } else {
        // No shape gives any mass, so the authored mass sits at the body's origin with no inertia.
        data.center = b2Vec2(0.0f, 0.0f);
        data.I = 0.0f;
    }
    data.mass = rb->m_mass;
    if (rb->m_freezeRotation) data.I = 0.0f;
    body->SetMassData(&data);
}

Vector2 Physics2DWorld::BodyVelocity(const Rigidbody2D& rb) const {
    const b2Vec2 v = rb.m_parts->body->GetLinearVelocity();
    return Vector2(v.x, v.y);
}
void Physics2DWorld::SetBodyVelocity(Rigidbody2D& rb, const Vector2& v) {
    rb.m_parts->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float Physics2DWorld::BodyAngularVelocity(const Rigidbody2D& rb) const {
    // Radians per second here; Rigidbody2D converts to and from degrees.
    return rb.m_parts->body->GetAngularVelocity();
}
void Physics2DWorld::SetBodyAngularVelocity(Rigidbody2D& rb, float radiansPerSecond) {
    rb.m_parts->body->SetAngularVelocity(radiansPerSecond);
}
Vector2 Physics2DWorld::BodyPosition(const Rigidbody2D& rb) const {
    const b2Vec2& p = rb.m_parts->body->GetPosition();
    return Vector2(p.x, p.y);
}
float Physics2DWorld::BodyAngle(const Rigidbody2D& rb) const {
    return rb.m_parts->body->GetAngle();
}
bool Physics2DWorld::BodyIsDynamic(const Rigidbody2D& rb) const {
    return rb.m_parts->body->GetType() == b2_dynamicBody;
}
void Physics2DWorld::AddBodyForce(Rigidbody2D& rb, const Vector2& force, ForceMode2D mode) {
    // The true flag wakes a sleeping body, which would otherwise ignore the push.
    if (mode == ForceMode2D::Impulse)
        rb.m_parts->body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else
        rb.m_parts->body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}
void Physics2DWorld::WakeBody(Rigidbody2D& rb) {
    rb.m_parts->body->SetAwake(true);
}
bool Physics2DWorld::BodyIsAwake(const Rigidbody2D& rb) const {
    return rb.m_parts->body->IsAwake();
}

// ---- colliders ----

void Physics2DWorld::AttachCollider(Collider2D* c) {
    if (c->m_parts) return;
    Transform* t = c->transform();
    const Vector3 scale3 = t->lossyScale();
    // Not a number builds a sliver; a huge scale is held where Box2D's polygon sums still fit a float.
    auto size = [](float v) { return std::isnan(v) ? 0.0f : std::min(std::fabs(v), 1e6f); };
    const Vector2 scale(size(scale3.x), size(scale3.y));
    const Collider2DShape shape = c->Shape(scale);
    b2FixtureDef def;
    def.isSensor = c->m_isTrigger;
    def.friction = c->m_friction;
    def.restitution = c->m_bounciness;
    // One density for all shapes makes their areas set the body's centre and inertia;
    // ApplyBodyMass sets the total.
    def.density = 1.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(c);

    const Vector3 p = t->position();
    const Vector3 right = t->rotation() * Vector3::right();
    const float angle = std::atan2(right.y, right.x);
    if (Rigidbody2D* body = FindBody(c->gameObject())) {
        // Placed in the body's frame as it sits now.
        b2Body* b = body->m_parts->body;
        // The centre goes through world space into the body's frame. For a body at (3, 0) turned
        // by 90 degrees, a centre at (3, 2) becomes (2, 0); a collider at 120 degrees gets a
        // relative angle of 30.
        const Vector3 centre3 = t->TransformPoint(Vector3(c->m_offset.x, c->m_offset.y, 0.0f));
        b2Vec2 local = b->GetLocalPoint(b2Vec2(centre3.x, centre3.y));
        float relative = angle - b->GetAngle();
        if (!Usable(local.x, local.y, relative)) {
            Debug::LogError(fmt::format(
                "Physics2D: \"{}\" is not at a finite place; its shape sits at its body's centre.",
                c->gameObject()->name));
            local = b2Vec2(0.0f, 0.0f);
            relative = 0.0f;
        }
        c->m_parts = m_box2d->colliders.Take();
        c->m_parts->fixture = CreateFixture(*b, def, shape, Vector2(local.x, local.y), relative);
        // Both links are needed: DetachCollider finds the body through m_body, and LeaveBody finds
        // the shapes through m_colliders.
        c->m_body = body;
        body->m_colliders.push_back(c);
        ApplyBodyMass(body);
    } else {
        b2BodyDef bodyDef;
        bodyDef.type = b2_staticBody;
        float x = p.x, y = p.y, a = angle;
        StartPlace(*c->gameObject(), x, y, a);
        bodyDef.position = b2Vec2(x, y);
        bodyDef.angle = a;
        c->m_parts = m_box2d->colliders.Take();
        c->m_parts->ownBody = m_box2d->world.CreateBody(&bodyDef);
        c->m_syncedPosition = Vector2(p.x, p.y);
        c->m_syncedRotation = t->rotation();
        // The static body already carries the rotation, so the shape's own angle is 0.
        c->m_parts->fixture = CreateFixture(*c->m_parts->ownBody, def, shape,
                                            Vector2(c->m_offset.x * scale.x, c->m_offset.y * scale.y), 0.0f);
        AddStatic(c);
    }
}

void Physics2DWorld::DetachCollider(Collider2D* c) {
    if (!c->m_parts) return;
    if (c->m_parts->ownBody) {
        RemoveStatic(c);
        // Destroying the body destroys its fixture with it, so only a shape on a shared body needs
        // DestroyFixture.
        m_box2d->world.DestroyBody(c->m_parts->ownBody);
    } else if (c->m_body) {
        c->m_body->m_parts->body->DestroyFixture(c->m_parts->fixture);
        c->m_body->ForgetCollider(c);
        ApplyBodyMass(c->m_body);
    }
    m_box2d->colliders.Give(c->m_parts);
    c->m_parts = nullptr;
    c->m_body = nullptr;
}

// Changes the live fixture in place, without detaching it. The collider must be in the world,
// since m_parts is not checked.
void Physics2DWorld::UpdateColliderMaterial(Collider2D& c) {
    b2Fixture* f = c.m_parts->fixture;
    f->SetSensor(c.m_isTrigger);
    f->SetFriction(c.m_friction);
    f->SetRestitution(c.m_bounciness);
}

Bounds Physics2DWorld::ColliderBounds(const Collider2D& c) const {
    const b2Fixture* f = c.m_parts->fixture;
    b2AABB box;
    // Child 0 is the whole shape, as circles and polygons have just one.
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
    const b2Vec2 centre = box.GetCenter();
    const b2Vec2 e = box.GetExtents();
    // Box2D's extents are half sizes, hence the doubling: (1, 0.5) becomes a size of (2, 1, 0).
    // The box is flat and lies at the transform's z.
    return Bounds(Vector3(centre.x, centre.y, c.transform()->position().z),
                  Vector3(2.0f * e.x, 2.0f * e.y, 0.0f));
}

}  // namespace engine
