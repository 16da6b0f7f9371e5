#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider2D;
namespace detail {
struct Body2DParts;
}  // namespace detail
template <class T>
class TypeBuilder;

enum class ForceMode2D { Force, Impulse };

// A 2-D body: dynamic (moved by gravity, forces and contacts; it drives its transform) or
// kinematic (moved only by MovePosition/MoveRotation or its velocity; pushes dynamic bodies, is
// never pushed). The component holds the settings; the world body exists only while its object
// is active, made and removed at once. The colliders on its object and below it (down to the
// next body) are its shapes.
//
// Each fixed step: a transform moved by code since the last step puts the body there (a jump, no
// contacts on the way); MovePosition targets are reached within the step (contacts reported);
// after the step a body that moved writes x, y and its rotation about z back to its transform (z
// stays). Mass is given, not derived from the shapes. Velocities are per second, angles in degrees.
class Rigidbody2D final : public Component {
public:
    static void Describe(TypeBuilder<Rigidbody2D>& type);
    ~Rigidbody2D() override;

    bool isKinematic() const { return m_isKinematic; }
    // Switching at run time keeps the body's place and its contacts.
    void SetIsKinematic(bool kinematic);
    float mass() const { return m_mass; }
    // Refused (error logged, old value kept) unless above 0 and finite; likewise negative drag.
    void SetMass(float mass);
    float gravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale);
    bool freezeRotation() const { return m_freezeRotation; }
    void SetFreezeRotation(bool freeze);
    float drag() const { return m_drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);

    Vector2 velocity() const;
    void SetVelocity(const Vector2& velocity);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Where the body is in the world (its transform's x, y and angle when not in the world).
    Vector2 position() const;
    float rotation() const;

    // Moves the body to the target during the next step (reached at its end, contacts on the
    // way); the velocity the body has is kept. The last call before a step wins. Box2D moves a
    // body at most 2 m per step: a kinematic body still lands on its target, a dynamic one
    // driven farther gets there over several steps.
    void MovePosition(const Vector2& position);
    void MoveRotation(float angleDegrees);
    // Force acts over the next step; Impulse changes the velocity at once (by impulse / mass).
    // Kinematic bodies and bodies not in the world ignore both.
    void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    void WakeUp();
    bool IsAwake() const;
    bool IsInWorld() const { return m_parts != nullptr; }

protected:
    void HandleEnable() override;
    void HandleDisable() override;

private:
    friend class Physics2DWorld;
    friend class Collider2D;
    void ForgetCollider(Collider2D* collider);

    bool m_isKinematic = false;
    float m_mass = 1.0f;
    float m_gravityScale = 1.0f;
    bool m_freezeRotation = false;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    Vector2 m_velocity;  // authored, and kept while not in the world
    float m_angularVelocity = 0.0f;

    detail::Body2DParts* m_parts = nullptr;  // handle of the world's body, while in the world
    std::vector<Collider2D*> m_colliders;    // whose shapes are on this body
    uint32_t m_worldIndex = UINT32_MAX;      // place in the world's list of bodies
    bool m_hasMoveTarget = false;
    bool m_hasRotationTarget = false;
    Vector2 m_moveTarget;
    float m_rotationTarget = 0.0f;  // radians
    Vector2 m_heldVelocity;         // the body's own velocities while a step borrows them
    float m_heldAngularVelocity = 0.0f;
    Vector2 m_syncedPosition;  // the transform's pose as the world last wrote or read it
    Quaternion m_syncedRotation;
    Vector2 m_bodyPosition;  // the body's pose at that time
    float m_bodyAngle = 0.0f;
};

}  // namespace engine
