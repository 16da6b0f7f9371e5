#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace detail {
struct JointParts;
}  // namespace detail
template <class T>
class TypeBuilder;

// Holds the body on its object to `connectedBody` (or to its place in the world when none) at
// `anchor`, with a cone-twist limit: twist about `axis` between the twist limits, swing about
// `swingAxis` up to swing1Limit and about the third axis up to swing2Limit (degrees). Bullet's twist
// limit is symmetric: the larger of the two twist limits bounds both directions. The two bodies do
// not collide with each other unless `enableCollision` is on.
//
// The live constraint exists while the joint is enabled and both bodies are in the world; the pose
// between them is taken when it is made.
class CharacterJoint final : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;
    static void Describe(TypeBuilder<CharacterJoint>& type);

    Rigidbody* connectedBody() const { return m_connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return m_anchor; }
    void SetAnchor(const Vector3& anchor);
    Vector3 axis() const { return m_axis; }
    void SetAxis(const Vector3& axis);
    Vector3 swingAxis() const { return m_swingAxis; }
    void SetSwingAxis(const Vector3& axis);
    float lowTwistLimit() const { return m_lowTwistLimit; }
    void SetLowTwistLimit(float degrees);
    float highTwistLimit() const { return m_highTwistLimit; }
    void SetHighTwistLimit(float degrees);
    float swing1Limit() const { return m_swing1Limit; }
    void SetSwing1Limit(float degrees);
    float swing2Limit() const { return m_swing2Limit; }
    void SetSwing2Limit(float degrees);
    bool enableCollision() const { return m_enableCollision; }
    void SetEnableCollision(bool enable);
    bool IsJoined() const { return m_parts != nullptr; }

protected:
    void HandleEnable() override;
    void HandleDisable() override;

private:
    friend class PhysicsWorld;
    void Rebuild();
    Ref<Rigidbody> m_connectedBody;
    Vector3 m_anchor;
    Vector3 m_axis{1, 0, 0};
    Vector3 m_swingAxis{0, 1, 0};
    float m_lowTwistLimit = -20;
    float m_highTwistLimit = 70;
    float m_swing1Limit = 40;
    float m_swing2Limit = 40;
    bool m_enableCollision = false;

    bool m_live = false;
    detail::JointParts* m_parts = nullptr;  // handle of the world's constraint, while joined
    Rigidbody* m_bodyA = nullptr;
    Rigidbody* m_bodyB = nullptr;
};

}  // namespace engine
