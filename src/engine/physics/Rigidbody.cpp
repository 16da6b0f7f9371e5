/*
 * Holds a body's settings and passes changes on to the live body. The branch throughout is
 * m_parts: while it is null, velocities are read from and stored in the component and poses in the
 * transform; once the world has made the body, the same calls go to PhysicsWorld. Settings such as
 * mass are stored in the component either way, and the world is then told to take them over.
 * Enabling adds the body to the world; disabling or destruction removes it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
const char* CheckMass(const float& m) {
    // Zero is refused as well as negatives, since AddForce divides by the mass.
    return std::isfinite(m) && m > 0 ? nullptr : "the mass must be a positive number";
}
const char* CheckConstraints(const int& c) {
    // FreezeAll is 126, so bits 2 to 64 pass: 6 (position X and Y) is accepted, while 1 or 128
    // leaves a bit outside the mask and is refused. 0 passes and freezes nothing.
    return (c & ~FreezeAll) != 0 ? "the constraints hold bits other than the freeze flags (2..64)" : nullptr;
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Bullet spreads one NaN to every body it touches, so such input never reaches it.
bool Refuse(const char* what, const Vector3& v) {
    // True means refused, so callers return at once and leave their state unchanged.
    if (Finite(v)) return false;
    Debug::LogError(std::string("Rigidbody ") + what + " refused: it is not a finite vector.");
    return true;
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // The world's body list holds plain pointers to the components, so a body still in it has to
    // leave before its memory goes.
    if (m_parts) PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& type) {
    type.Base<Component>();
    type.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass, &CheckMass);
    type.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
    type.Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
    type.Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints, &CheckConstraints);
    // No check is registered for the two velocities; their setters refuse non-finite values
    // themselves.
    type.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
    type.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
    type.Method("SetIsKinematic", &Rigidbody::SetIsKinematic);
    type.Method("SetUseGravity", &Rigidbody::SetUseGravity);
    type.Method("WakeUp", &Rigidbody::WakeUp);
}

void Rigidbody::HandleEnable() {
    PhysicsWorld::Get().AddBody(this);
}
void Rigidbody::HandleDisable() {
    if (m_parts) PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::SetMass(float mass) {
    if (const char* why = CheckMass(mass)) {
        Debug::LogError(std::string("Rigidbody mass not changed: ") + why + ".");
        return;
    }
    m_mass = mass;
    if (m_parts) PhysicsWorld::Get().RefreshBody(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Without this return, setting true again would stop and refresh a body that is already
    // kinematic.
    if (m_isKinematic == kinematic) return;
    m_isKinematic = kinematic;
    if (!m_parts) return;
    if (kinematic) {
        // These go straight to the world because SetVelocity and SetAngularVelocity skip a body in
        // the world once m_isKinematic is true, which it already is here.
        PhysicsWorld& world = PhysicsWorld::Get();
        world.SetBodyVelocity(*this, Vector3::zero());
        world.SetBodyAngularVelocity(*this, Vector3::zero());
    }
    PhysicsWorld::Get().RefreshBody(this);
}

void Rigidbody::SetUseGravity(bool use) {
    m_useGravity = use;
    if (m_parts) PhysicsWorld::Get().ApplyBodyGravity(this);
}

void Rigidbody::SetConstraints(int constraints) {
    if (const char* why = CheckConstraints(constraints)) {
        Debug::LogError(std::string("Rigidbody constraints not changed: ") + why + ".");
        return;
    }
    m_constraints = constraints;
    if (m_parts) PhysicsWorld::Get().RefreshBody(this);
}

Vector3 Rigidbody::velocity() const {
    return m_parts ? PhysicsWorld::Get().BodyVelocity(*this) : m_velocity;
}
void Rigidbody::SetVelocity(const Vector3& v) {
    if (Refuse("velocity", v)) return;
    if (!m_parts) {
        m_velocity = v;
        return;
    }
    // In the world a kinematic body ignores the call without an error; outside it the value was
    // stored above whatever the flag.
    if (!m_isKinematic) PhysicsWorld::Get().SetBodyVelocity(*this, v);
}
Vector3 Rigidbody::angularVelocity() const {
    return m_parts ? PhysicsWorld::Get().BodyAngularVelocity(*this) : m_angularVelocity;
}
void Rigidbody::SetAngularVelocity(const Vector3& v) {
    if (Refuse("angular velocity", v)) return;
    if (!m_parts) {
        m_angularVelocity = v;
        return;
    }
    if (!m_isKinematic) PhysicsWorld::Get().SetBodyAngularVelocity(*this, v);
}

Vector3 Rigidbody::position() const {
    return m_parts ? PhysicsWorld::Get().BodyPosition(*this) : transform()->position();
}
Quaternion Rigidbody::rotation() const {
    return m_parts ? PhysicsWorld::Get().BodyRotation(*this) : transform()->rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (Refuse("force", force)) return;
    if (!m_parts) {
        // With mass 2, an impulse of (10, 0, 0) adds (5, 0, 0) to the starting velocity; a
        // VelocityChange of the same vector adds all of it.
        if (mode == ForceMode::Impulse) m_velocity = m_velocity + force * (1.0f / m_mass);
        if (mode == ForceMode::VelocityChange) m_velocity = m_velocity + force;
        return;
    }
    if (!m_isKinematic) PhysicsWorld::Get().AddBodyForce(*this, force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (Refuse("torque", torque)) return;
    if (m_parts && !m_isKinematic) PhysicsWorld::Get().AddBodyTorque(*this, torque, mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (Refuse("target position", position)) return;
    if (!m_parts) {
        transform()->SetPosition(position);
        return;
    }
    // In the world the target only waits here, so the transform is not touched by this call, and a
    // second call before the target is used replaces the first.
    m_moveQueued = true;
    m_moveTarget = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    // Summed in double because squares of large finite floats overflow single precision: 1e30
    // squared is 1e60, which a double still holds. A NaN or infinite component makes the sum
    // non-finite.
    const double length2 =
        static_cast<double>(rotation.x) * rotation.x + static_cast<double>(rotation.y) * rotation.y +
        static_cast<double>(rotation.z) * rotation.z + static_cast<double>(rotation.w) * rotation.w;
    // The limit is on the squared length, so it refuses quaternions shorter than about 1e-6, the
    // zero quaternion included.
    if (!std::isfinite(length2) || length2 < 1e-12) {
        Debug::LogError("Rigidbody target rotation refused: it is not a finite rotation.");
        return;
    }
    if (!m_parts) {
        transform()->SetRotation(rotation);
        return;
    }
    m_rotateQueued = true;
    m_rotateTarget = rotation;
}

void Rigidbody::WakeUp() {
    if (m_parts && !m_isKinematic) PhysicsWorld::Get().WakeBody(*this);
}

bool Rigidbody::IsSleeping() const {
    // A body outside the world or a kinematic one reports false without the world being asked.
    return m_parts && !m_isKinematic && PhysicsWorld::Get().BodyIsSleeping(*this);
}

}  // namespace engine
