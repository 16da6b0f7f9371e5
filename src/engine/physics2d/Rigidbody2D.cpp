/*
 * Keeps a Box2D body in line with the component's settings while the component is enabled.
 * Enabling builds the body from the transform and the stored velocities, then takes over colliders
 * below it; disabling or destruction saves the velocities, destroys the body and attaches the live
 * colliders again. A null m_body means out of the world: setters then only store their value, and
 * getters answer from the stored value or the transform. Callers see degrees, Box2D gets radians.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Degrees per radian: multiply what comes from Box2D, divide what goes in, so 90 / DEGREES is
// about 1.571.
constexpr float DEGREES = 180.0f / b2_pi;

// An empty string means accepted. The finite test is needed because infinity would pass v > 0
// alone.
std::string Positive(const float& v) {
    return std::isfinite(v) && v > 0.0f ? std::string() : fmt::format("must be above 0, got {}", v);
}
std::string NotNegative(const float& v) {
    return std::isfinite(v) && v >= 0.0f ? std::string() : fmt::format("must be 0 or more, got {}", v);
}
std::string FiniteNumber(const float& v) {
    return std::isfinite(v) ? std::string() : std::string("must be finite");
}
std::string FiniteVector(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) ? std::string() : std::string("must be finite");
}

// True means the caller must stop. A mass of -0.5 logs "Rigidbody2D mass not changed: it must be
// above 0, got -0.5."
bool Refuse(const char* what, const std::string& why) {
    if (why.empty()) return false;
    Debug::LogError(fmt::format("Rigidbody2D {} not changed: it {}.", what, why));
    return true;
}
}  // namespace

void Rigidbody2D::Describe(TypeBuilder<Rigidbody2D>& type) {
    type.Base<Component>();
    type.Field("m_isKinematic", &Rigidbody2D::m_isKinematic);
    type.Field("m_mass", &Rigidbody2D::m_mass, &Positive);
    type.Field("m_gravityScale", &Rigidbody2D::m_gravityScale, &FiniteNumber);
    type.Field("m_freezeRotation", &Rigidbody2D::m_freezeRotation);
    type.Field("m_drag", &Rigidbody2D::m_drag, &NotNegative);
    type.Field("m_angularDrag", &Rigidbody2D::m_angularDrag, &NotNegative);
    type.Field("m_velocity", &Rigidbody2D::m_velocity, &FiniteVector);
    type.Field("m_angularVelocity", &Rigidbody2D::m_angularVelocity, &FiniteNumber);
    type.Method("SetIsKinematic", &Rigidbody2D::SetIsKinematic);
    type.Method("WakeUp", &Rigidbody2D::WakeUp);
}

Rigidbody2D::~Rigidbody2D() {
    LeaveWorld();
}

void Rigidbody2D::HandleEnable() {
    Physics2DWorld& world = Physics2DWorld::Get();
    Transform* t = transform();
    const Vector3 p = t->position();
    // The angle about z is read from where the x axis points: after a quarter turn right is (0,
    // 1), and atan2 gives about 1.571.
    const Vector3 right = t->rotation() * Vector3::right();
    b2BodyDef def;
    def.type = m_isKinematic ? b2_kinematicBody : b2_dynamicBody;
    float x = p.x, y = p.y, angle = std::atan2(right.y, right.x);
    Physics2DWorld::StartPlace(*gameObject(), x, y, angle);
    def.position = b2Vec2(x, y);
    def.angle = angle;
    def.linearVelocity = b2Vec2(m_velocity.x, m_velocity.y);
    def.angularVelocity = m_angularVelocity / DEGREES;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_body = world.world().CreateBody(&def);
    // The synced pair holds the transform's own pose, the body pair what StartPlace settled on;
    // they differ when the transform was unusable.
    m_syncedPosition = Vector2(p.x, p.y);
    m_syncedRotation = t->rotation();
    m_bodyPosition = Vector2(x, y);
    m_bodyAngle = def.angle;
    // A target left from an earlier stay in the world must not move the new body.
    m_hasMoveTarget = false;
    m_hasRotationTarget = false;
    world.AddBody(this);
    ApplySettings();

    // Colliders below that belonged to a parent body, or were static, now belong to this one.
    std::vector<Collider2D*> below;
    gameObject()->GetComponentsInChildren(below, false);
    for (Collider2D* c : below) {
        if (!c->m_fixture || c->m_body == this) continue;
        // Only those whose nearest body is now this one (not one further down).
        const GameObject* o = c->gameObject();
        bool nearest = false;
        // Climbs from the collider's own object to the first body in the world, so a body in
        // between keeps its colliders. This body already counts, since m_body is set above.
        for (; o; o = o->parent()) {
            Rigidbody2D* b = o->GetComponent<Rigidbody2D>();
            if (b && b->IsInWorld()) {
                nearest = b == this;
                break;
            }
        }
        if (!nearest) continue;
        c->Detach();
        c->Attach();
    }
}

void Rigidbody2D::HandleDisable() {
    LeaveWorld();
}

// Does nothing without a body, so the destructor may follow HandleDisable, and a body that was
// never enabled does not create the world.
void Rigidbody2D::LeaveWorld() {
    if (!m_body) return;
    Physics2DWorld& world = Physics2DWorld::Get();
    const b2Vec2 v = m_body->GetLinearVelocity();
    m_velocity = Vector2(v.x, v.y);
    m_angularVelocity = m_body->GetAngularVelocity() * DEGREES;
    std::vector<Collider2D*> colliders;
    colliders.swap(m_colliders);
    for (Collider2D* c : colliders) {
        c->m_fixture = nullptr;  // the body takes its shapes with it
        c->m_body = nullptr;
    }
    world.RemoveBody(this);
    world.world().DestroyBody(m_body);
    // Cleared before the colliders attach again, so that IsInWorld no longer reports this body as
    // a place for them.
    m_body = nullptr;
    // Still-enabled colliders stay in the world, on a parent body or static.
    for (Collider2D* c : colliders)
        if (c->IsLive()) c->Attach();
}

void Rigidbody2D::ForgetCollider(Collider2D* collider) {
    auto it = std::find(m_colliders.begin(), m_colliders.end(), collider);
    if (it != m_colliders.end()) m_colliders.erase(it);
}

// The order matters: ApplyMass acts only on a dynamic body, so the type goes first, and Box2D
// derives the mass from the shapes again when type or fixed rotation changes, so the given mass
// follows both.
void Rigidbody2D::ApplySettings() {
    if (!m_body) return;
    m_body->SetType(m_isKinematic ? b2_kinematicBody : b2_dynamicBody);
    m_body->SetGravityScale(m_gravityScale);
    m_body->SetLinearDamping(m_drag);
    m_body->SetAngularDamping(m_angularDrag);
    m_body->SetFixedRotation(m_freezeRotation);
    ApplyMass();
    m_body->SetAwake(true);
}

// The shapes supply the centre and the inertia, which is then scaled to the given mass: shapes of
// mass 4 and inertia 2 with m_mass 1 give 2 * 1 / 4 = 0.5. Resetting first keeps repeated calls
// from scaling an already scaled value.
void Rigidbody2D::ApplyMass() {
    if (!m_body || m_body->GetType() != b2_dynamicBody) return;
    m_body->ResetMassData();
    b2MassData data;
    m_body->GetMassData(&data);
    if (data.mass > 0.0f) {
        data.I *= m_mass / data.mass;
    } else {
        // Without mass from shapes there is nothing to scale: the centre is the body's origin, and
        // zero inertia means torque cannot turn it.
        data.center = b2Vec2(0.0f, 0.0f);
        data.I = 0.0f;
    }
    data.mass = m_mass;
    if (m_freezeRotation) data.I = 0.0f;
    m_body->SetMassData(&data);
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    if (m_isKinematic == kinematic) return;
    m_isKinematic = kinematic;
    ApplySettings();
}

void Rigidbody2D::SetMass(float mass) {
    if (Refuse("mass", Positive(mass))) return;
    m_mass = mass;
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (Refuse("gravity scale", FiniteNumber(scale))) return;
    m_gravityScale = scale;
    if (m_body) m_body->SetGravityScale(scale);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    if (m_body) {
        m_body->SetFixedRotation(freeze);
        ApplyMass();
    }
}

void Rigidbody2D::SetDrag(float drag) {
    if (Refuse("drag", NotNegative(drag))) return;
    m_drag = drag;
    if (m_body) m_body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (Refuse("angular drag", NotNegative(drag))) return;
    m_angularDrag = drag;
    if (m_body) m_body->SetAngularDamping(drag);
}

Vector2 Rigidbody2D::velocity() const {
    if (!m_body) return m_velocity;
    const b2Vec2 v = m_body->GetLinearVelocity();
    return Vector2(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2& velocity) {
    if (Refuse("velocity", FiniteVector(velocity))) return;
    m_velocity = velocity;
    if (m_body) m_body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::angularVelocity() const {
    return m_body ? m_body->GetAngularVelocity() * DEGREES : m_angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (Refuse("angular velocity", FiniteNumber(degreesPerSecond))) return;
    m_angularVelocity = degreesPerSecond;
    if (m_body) m_body->SetAngularVelocity(degreesPerSecond / DEGREES);
}

Vector2 Rigidbody2D::position() const {
    if (m_body) return Vector2(m_body->GetPosition().x, m_body->GetPosition().y);
    const Vector3 p = transform()->position();
    return Vector2(p.x, p.y);
}

// In the world full turns add up, so one and a half turns read 540; out of it atan2 limits the
// result to -180 to 180.
float Rigidbody2D::rotation() const {
    if (m_body) return m_body->GetAngle() * DEGREES;
    const Vector3 right = transform()->rotation() * Vector3::right();
    return std::atan2(right.y, right.x) * DEGREES;
}

void Rigidbody2D::MovePosition(const Vector2& position) {
    if (Refuse("target position", FiniteVector(position))) return;
    m_moveTarget = position;
    // Out of the world the request is dropped, not saved for the next enable.
    m_hasMoveTarget = m_body != nullptr;
}

void Rigidbody2D::MoveRotation(float angleDegrees) {
    if (Refuse("target rotation", FiniteNumber(angleDegrees))) return;
    m_rotationTarget = angleDegrees / DEGREES;
    m_hasRotationTarget = m_body != nullptr;
}

// Both modes act at the centre of mass, so they add no spin, and both wake a sleeping body. An
// impulse of 6 on a mass of 2 adds 3 to the velocity.
void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
    if (Refuse("force", FiniteVector(force))) return;
    if (!m_body || m_body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else
        m_body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::WakeUp() {
    if (m_body) m_body->SetAwake(true);
}

bool Rigidbody2D::IsAwake() const {
    return m_body && m_body->IsAwake();
}

}  // namespace engine
