/*
 * Keeps the settings of a joint and tells the physics world when to make or drop the constraint
 * built from them. Enabling adds the joint, disabling or destroying removes it, and a setter
 * called in between stores its value and has the joint made again. The flag m_live marks that
 * span, so settings changed outside it are merely stored until the next enable.
 */
#include "engine/physics/CharacterJoint.h"

#include <cmath>

#include "engine/content/TypeBuilder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// The absolute value is tested, so negative limits such as the default low twist of -20 pass.
const char* CheckLimit(const float& degrees) {
    return std::isfinite(degrees) && std::abs(degrees) <= 180 ? nullptr
                                                              : "a limit must be within -180..180 degrees";
}
const char* CheckAxis(const Vector3& a) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return "the axis is not finite";
    // The squared length is compared, so an axis shorter than about 1e-6 counts as zero: it has no
    // usable direction.
    return a.sqrMagnitude() < 1e-12f ? "the axis is zero" : nullptr;
}
const char* CheckAnchor(const Vector3& a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) ? nullptr
                                                                          : "the anchor is not finite";
}
}  // namespace

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    // Reached with m_live still set when the joint is destroyed without having been disabled. The
    // world holds a pointer to this joint, so it must let go first, unless the world itself is not
    // running.
    if (m_live && PhysicsWorld::IsStarted()) PhysicsWorld::Get().RemoveJoint(this);
}

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& type) {
    type.Base<Component>();
    // Bound straight to the member, with no setter or check, unlike the properties below.
    type.Field("connectedBody", &CharacterJoint::m_connectedBody);
    type.Property("anchor", &CharacterJoint::anchor, &CharacterJoint::SetAnchor, &CheckAnchor);
    type.Property("axis", &CharacterJoint::axis, &CharacterJoint::SetAxis, &CheckAxis);
    type.Property("swingAxis", &CharacterJoint::swingAxis, &CharacterJoint::SetSwingAxis, &CheckAxis);
    type.Property("lowTwistLimit", &CharacterJoint::lowTwistLimit, &CharacterJoint::SetLowTwistLimit,
                  &CheckLimit);
    type.Property("highTwistLimit", &CharacterJoint::highTwistLimit, &CharacterJoint::SetHighTwistLimit,
                  &CheckLimit);
    type.Property("swing1Limit", &CharacterJoint::swing1Limit, &CharacterJoint::SetSwing1Limit, &CheckLimit);
    type.Property("swing2Limit", &CharacterJoint::swing2Limit, &CharacterJoint::SetSwing2Limit, &CheckLimit);
    type.Property("enableCollision", &CharacterJoint::enableCollision, &CharacterJoint::SetEnableCollision);
}

void CharacterJoint::HandleEnable() {
    m_live = true;
    PhysicsWorld::Get().AddJoint(this);
}
void CharacterJoint::HandleDisable() {
    m_live = false;
    if (PhysicsWorld::IsStarted()) PhysicsWorld::Get().RemoveJoint(this);
}

void CharacterJoint::Rebuild() {
    // Before the joint is enabled there is nothing to remake; HandleEnable will hand the stored
    // settings to the world.
    if (!m_live) return;
    PhysicsWorld& world = PhysicsWorld::Get();
    // Removal must come first, so the world does not hold two constraints for one joint. As the
    // pose between the bodies is taken when a constraint is made, any change of a setting also
    // makes their current pose the new rest pose.
    world.RemoveJoint(this);
    world.AddJoint(this);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    m_connectedBody = body;
    Rebuild();
}
void CharacterJoint::SetAnchor(const Vector3& anchor) {
    m_anchor = anchor;
    Rebuild();
}
void CharacterJoint::SetAxis(const Vector3& axis) {
    m_axis = axis;
    Rebuild();
}
void CharacterJoint::SetSwingAxis(const Vector3& axis) {
    m_swingAxis = axis;
    Rebuild();
}
void CharacterJoint::SetLowTwistLimit(float degrees) {
    m_lowTwistLimit = degrees;
    Rebuild();
}
void CharacterJoint::SetHighTwistLimit(float degrees) {
    m_highTwistLimit = degrees;
    Rebuild();
}
void CharacterJoint::SetSwing1Limit(float degrees) {
    m_swing1Limit = degrees;
    Rebuild();
}
void CharacterJoint::SetSwing2Limit(float degrees) {
    m_swing2Limit = degrees;
    Rebuild();
}
void CharacterJoint::SetEnableCollision(bool enable) {
    m_enableCollision = enable;
    Rebuild();
}

}  // namespace engine
