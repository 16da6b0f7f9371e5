#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"

namespace TSGameplay {

// One member of the flock of FlockManager's single instance. Every frame it works out its
// velocity (the leader's velocity, a pull towards the leader once it falls behind, a push away
// from close neighbours), limits it to the flock's speed and hands it to its rigid body, which
// takes it at the next physics step. It takes part once registered with the manager.
class FlockAgent : public engine::Behaviour {
public:
    enum class FollowMode : int { NORMAL = 0, DONT_MOVE_TOWARDS_LEADER = 1 };

    static void Describe(engine::TypeBuilder<FlockAgent>& type);

    void SetId(int id) { m_idNumber = id; }
    int GetId() const { return m_idNumber; }
    // When it cannot move it is held still; its last known velocity stays.
    void SetCanMove(bool canMove) { m_canMove = canMove; }
    void SetFollowMode(FollowMode followMode) { m_followMode = followMode; }
    FollowMode GetFollowMode() const { return m_followMode; }
    engine::Vector3 LastKnownVelocity() const { return m_lastKnownVelocity; }
    engine::Rigidbody* Body() const { return m_rigidbody.Get(); }

    // The velocity the flock asks of this agent now, before the speed limit.
    engine::Vector3 FlockVelocity() const;

    // Drawn in 0.8..1.25 when the agent starts, so agents keep slightly different distances.
    float m_personalSpaceWeighting = 1.0f;
    bool m_canMove = true;
    engine::Vector3 m_lastKnownVelocity;
    int m_idNumber = 0;
    FollowMode m_followMode = FollowMode::NORMAL;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Rigidbody> m_rigidbody;
};

}  // namespace TSGameplay
