/*
 * Holds a body's authored settings and passes changes on to Physics2DWorld while the body is in
 * the world. Setters that take numbers check them first, and a refused value leaves both the field
 * and the Box2D body as they were. Outside the world a setting only changes its field, which the
 * next JoinBody reads. Position, rotation and velocities are read from the live body when there is
 * one, because the simulation moves it without touching these fields. Angles are degrees to
 * callers and radians to the world.
 */
#include "engine/physics2d/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
constexpr float DEGREES = 180.0f / 3.14159265359f;  // per radian, with the physics' own pi

// The checks return an empty string for a good value and the reason for a bad one. NaN and
// infinity fail the isfinite test.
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

// Returns true when the setter must stop. SetGravityScale with NaN logs "Rigidbody2D gravity scale
// not changed: it must be finite."
bool Refuse(const char* what, const std::string& why) {
    if (why.empty()) return false;
    Debug::LogError(fmt::format("Rigidbody2D {} not changed: it {}.", what, why));
    return true;
}
}  // namespace

void Rigidbody2D::Describe(TypeBuilder<Rigidbody2D>& type) {
    type.Base<Component>();
    type.Field("m_isKinematic", &Rigidbody2D::m_isKinematic);
    // The fields are registered with the same checks that the setters use.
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

// The world keeps pointers to this component in its list and in Box2D's user data, so it must
// leave before it dies. After HandleDisable m_parts is null and nothing is left to do.
Rigidbody2D::~Rigidbody2D() {
    if (m_parts) Physics2DWorld::Get().LeaveBody(this);
}

void Rigidbody2D::HandleEnable() {
    Physics2DWorld::Get().JoinBody(this);
}

void Rigidbody2D::HandleDisable() {
    if (m_parts) Physics2DWorld::Get().LeaveBody(this);
}

void Rigidbody2D::ForgetCollider(Collider2D* collider) {
    auto it = std::find(m_colliders.begin(), m_colliders.end(), collider);
    if (it != m_colliders.end()) m_colliders.erase(it);
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    // Setting the same value again must not wake the body, which ApplyBodySettings does.
    if (m_isKinematic == kinematic) return;
    m_isKinematic = kinematic;
    // The full settings are applied because a body turning dynamic also needs its mass, which is
    // skipped while it is kinematic.
    if (m_parts) Physics2DWorld::Get().ApplyBodySettings(this);
}

void Rigidbody2D::SetMass(float mass) {
    if (Refuse("mass", Positive(mass))) return;
    m_mass = mass;
    // A kinematic body only stores the mass; it takes effect when the body becomes dynamic.
    if (m_parts) Physics2DWorld::Get().ApplyBodyMass(this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (Refuse("gravity scale", FiniteNumber(scale))) return;
    m_gravityScale = scale;
    if (m_parts) Physics2DWorld::Get().UpdateBodySettings(this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    if (m_parts) {
        Physics2DWorld& world = Physics2DWorld::Get();
        // Changing the fixed-rotation flag makes Box2D recompute the mass from the shapes, so the
        // authored mass has to be applied after it.
        world.UpdateBodySettings(this);
        world.ApplyBodyMass(this);
    }
}

void Rigidbody2D::SetDrag(float drag) {
    if (Refuse("drag", NotNegative(drag))) return;
    m_drag = drag;
    if (m_parts) Physics2DWorld::Get().UpdateBodySettings(this);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (Refuse("angular drag", NotNegative(drag))) return;
    m_angularDrag = drag;
    if (m_parts) Physics2DWorld::Get().UpdateBodySettings(this);
}

Vector2 Rigidbody2D::velocity() const {
    return m_parts ? Physics2DWorld::Get().BodyVelocity(*this) : m_velocity;
}

void Rigidbody2D::SetVelocity(const Vector2& velocity) {
    if (Refuse("velocity", FiniteVector(velocity))) return;
    // While in the world this copy is not read back by velocity(); LeaveBody overwrites it with
    // the body's actual velocity.
    m_velocity = velocity;
    if (m_parts) Physics2DWorld::Get().SetBodyVelocity(*this, velocity);
}

float Rigidbody2D::angularVelocity() const {
    return m_parts ? Physics2DWorld::Get().BodyAngularVelocity(*this) * DEGREES : m_angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (Refuse("angular velocity", FiniteNumber(degreesPerSecond))) return;
    m_angularVelocity = degreesPerSecond;
    if (m_parts) Physics2DWorld::Get().SetBodyAngularVelocity(*this, degreesPerSecond / DEGREES);
}

Vector2 Rigidbody2D::position() const {
    if (m_parts) return Physics2DWorld::Get().BodyPosition(*this);
    const Vector3 p = transform()->position();
    return Vector2(p.x, p.y);
}

float Rigidbody2D::rotation() const {
    // Box2D does not wrap its angle, so this can go beyond 180, whereas the atan2 below stays
    // between -180 and 180.
    if (m_parts) return Physics2DWorld::Get().BodyAngle(*this) * DEGREES;
    // The angle is that of the turned x axis seen in the plane: a right vector of (0, 1, 0) gives
    // 90.
    const Vector3 right = transform()->rotation() * Vector3::right();
    return std::atan2(right.y, right.x) * DEGREES;
}

void Rigidbody2D::MovePosition(const Vector2& position) {
    if (Refuse("target position", FiniteVector(position))) return;
    m_moveTarget = position;
    // Only notes the target for the next step. Outside the world the flag stays false, so the
    // request is dropped and does not wait for the body to join.
    m_hasMoveTarget = m_parts != nullptr;
}

void Rigidbody2D::MoveRotation(float angleDegrees) {
    if (Refuse("target rotation", FiniteNumber(angleDegrees))) return;
    // Kept in radians: 90 degrees is stored as about 1.571.
    m_rotationTarget = angleDegrees / DEGREES;
    m_hasRotationTarget = m_parts != nullptr;
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
    // Checked before m_parts, so a force that is not finite is logged even when the body is not in
    // the world.
    if (Refuse("force", FiniteVector(force))) return;
    if (!m_parts) return;
    Physics2DWorld& world = Physics2DWorld::Get();
    if (world.BodyIsDynamic(*this)) world.AddBodyForce(*this, force, mode);
}

void Rigidbody2D::WakeUp() {
    if (m_parts) Physics2DWorld::Get().WakeBody(*this);
}

bool Rigidbody2D::IsAwake() const {
    return m_parts && Physics2DWorld::Get().BodyIsAwake(*this);
}

}  // namespace engine
