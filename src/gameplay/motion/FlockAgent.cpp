/*
 * Steers one flock member from the weights, leader and neighbours held by the FlockManager
 * instance. Awake has to find the rigid body before Update can move anything, and each Update
 * recomputes the velocity from scratch, so a change of mode or weights shows on the next frame.
 */
#include "gameplay/motion/FlockAgent.h"

#include <algorithm>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "gameplay/motion/FlockManager.h"

namespace TSGameplay {

using engine::Vector3;

void FlockAgent::Describe(engine::TypeBuilder<FlockAgent>& type) {
    type.Base<engine::Behaviour>();
    type.Enum<FollowMode>(
        {{"NORMAL", FollowMode::NORMAL}, {"DONT_MOVE_TOWARDS_LEADER", FollowMode::DONT_MOVE_TOWARDS_LEADER}});
    type.Field("m_personalSpaceWeighting", &FlockAgent::m_personalSpaceWeighting);
    type.Field("m_canMove", &FlockAgent::m_canMove);
    type.Field("m_idNumber", &FlockAgent::m_idNumber);
    type.Field("m_followMode", &FlockAgent::m_followMode);
    type.Method("SetCanMove", &FlockAgent::SetCanMove);
}

void FlockAgent::Awake() {
    m_rigidbody = GetComponent<engine::Rigidbody>();
    if (!m_rigidbody)
        engine::Debug::LogError("FlockAgent '" + gameObject()->name +
                                "' has no rigid body; it will not move");
}

void FlockAgent::Start() {
    // Maps 0..1 onto the range, so 0.5 gives 1.025, and replaces whatever value the field held
    // before.
    m_personalSpaceWeighting = 0.8f + (1.25f - 0.8f) * engine::Random::value();
}

Vector3 FlockAgent::FlockVelocity() const {
    const FlockManager* flock = FlockManager::Instance();
    if (flock == nullptr) return Vector3::zero();
    const Vector3 leaderVelocity = flock->GetLeaderVelocity();
    const Vector3 repulsion = flock->CumulativeRepulsiveForce(this);
    float repulsionWeight = flock->m_repulsionWeighting;
    Vector3 attraction = Vector3::zero();
    if (m_followMode == FollowMode::DONT_MOVE_TOWARDS_LEADER) {
        // Keeps a twentieth of the push. Such an agent gets no pull but still matches the leader's
        // velocity.
        repulsionWeight *= 0.05f;
    } else if (const engine::Rigidbody* leader = flock->GetLeader()) {
        Vector3 towards = leader->transform()->position() - transform()->position();
        // Drops height before measuring, so both the pull and the distance are horizontal.
        towards.y = 0.0f;
        const float distance = towards.magnitude();
        // The pull grows linearly across this span. With a range of 2 to 10, a distance of 4 gives
        // 0.25; below 2 the result is negative and is clamped to 0, beyond 10 it is clamped to 1.
        const float span = flock->m_maxAttractionRange - flock->m_minAttractionRange;
        // A range of no width pulls fully as soon as the leader is past it.
        const float pull = span > 0.0f ? (distance - flock->m_minAttractionRange) / span
                                       : (distance > flock->m_minAttractionRange ? 1.0f : 0.0f);
        attraction = towards.normalized() * std::clamp(pull, 0.0f, 1.0f);
    }
    return leaderVelocity * flock->m_velocityMatchWeighting + attraction * flock->m_attractionWeighting +
           repulsion * repulsionWeight * m_personalSpaceWeighting;
}

void FlockAgent::Update() {
    Vector3 velocity = Vector3::zero();
    if (m_canMove) {
        const FlockManager* flock = FlockManager::Instance();
        // Without a manager the limit is 0, so the agent stands still.
        velocity = Vector3::ClampMagnitude(FlockVelocity(), flock != nullptr ? flock->MaxVelocity() : 0.0f);
        m_lastKnownVelocity = velocity;
    }
    // Sent even when the agent cannot move, since the zero is what stops a body already in motion.
    if (m_rigidbody) m_rigidbody->SetVelocity(velocity);
}

}  // namespace TSGameplay
