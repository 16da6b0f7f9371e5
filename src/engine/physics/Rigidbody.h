#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;
class CharacterJoint;
class PhysicsWorld;
namespace detail {
struct BodyParts;
struct BulletAccess;
}  // namespace detail
template <class T>
class TypeBuilder;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bits of Rigidbody::constraints.
enum RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

// A body the physics world moves. Its shape is the solid colliders on its object and below it
// (down to the next body); its trigger colliders move with it. The component holds its settings and
// a handle; the world makes and owns the live body while the object is active in a loaded scene. A dynamic
// body drives its transform after each step; a kinematic one follows its transform and MovePosition. Moving
// the transform of either teleports it.
//
// Forces and impulses act on a body in the world; on one that is not, impulses and velocity
// changes add to the velocity it starts with, forces do nothing.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;
    static void Describe(TypeBuilder<Rigidbody>& type);

    float mass() const { return m_mass; }
    void SetMass(float mass);  // must be positive and finite
    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    int constraints() const { return m_constraints; }
    void SetConstraints(int constraints);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& velocity);
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic: moves there during the next step. Dynamic: driven there within the next step,
    // meeting what is in the way; its velocity afterwards is what it had before.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    void WakeUp();
    bool IsSleeping() const;
    bool IsInWorld() const { return m_parts != nullptr; }

protected:
    void HandleEnable() override;
    void HandleDisable() override;

private:
    friend class PhysicsWorld;
    friend class CharacterJoint;
    friend struct detail::BulletAccess;
    float m_mass = 1;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    int m_constraints = 0;
    Vector3 m_velocity;         // while not in the world
    Vector3 m_angularVelocity;  // while not in the world

    // Live state, while in the world: the handle of what the world made, and the body's places.
    detail::BodyParts* m_parts = nullptr;
    std::vector<Collider*> m_solids;    // by child index of the compound
    std::vector<Collider*> m_triggers;  // own objects that follow the body
    uint32_t m_worldIndex = UINT32_MAX;
    uint32_t m_syncedVersion = 0;
    int m_layer = 0;  // its object's layer when last paired
    bool m_moveQueued = false;
    bool m_rotateQueued = false;
    Vector3 m_moveTarget;
    Quaternion m_rotateTarget;
    Vector3 m_keptVelocity;  // restored after a dynamic MovePosition step
    Vector3 m_keptAngular;
    Vector3 m_stepStartVelocity;  // for the relative velocity of collisions
    bool m_runaway = false;       // put back after its last step overflowed (said once)
};

}  // namespace engine
