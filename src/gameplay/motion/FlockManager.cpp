/*
 * Keeps the flock's leader and members and answers what agents ask while steering: the leader's
 * velocity, the summed push of the neighbours and the nearest other agent. Distances between
 * agents ignore height. The loops here skip members whose reference no longer resolves and do not
 * remove them.
 */
#include "gameplay/motion/FlockManager.h"

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "gameplay/motion/FlockAgent.h"

namespace TSGameplay {

using engine::Vector3;

namespace {
Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}
float FlatSqrDistance(const FlockAgent& a, const FlockAgent& b) {
    return Flat(b.transform()->position() - a.transform()->position()).sqrMagnitude();
}
}  // namespace

void FlockManager::Describe(engine::TypeBuilder<FlockManager>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_repulsiveRange", &FlockManager::m_repulsiveRange);
    type.Field("m_minAttractionRange", &FlockManager::m_minAttractionRange);
    type.Field("m_maxAttractionRange", &FlockManager::m_maxAttractionRange);
    type.Field("m_repulsionWeighting", &FlockManager::m_repulsionWeighting);
    type.Field("m_velocityMatchWeighting", &FlockManager::m_velocityMatchWeighting);
    type.Field("m_attractionWeighting", &FlockManager::m_attractionWeighting);
    type.Field("m_maxVelocity", &FlockManager::m_maxVelocity);
    type.Field("m_leader", &FlockManager::m_leader);
    // Agents placed in the list through this field do not pass through RegisterFlockAgent, so it
    // gives them no id.
    type.Field("m_flockAgentPawns", &FlockManager::m_flockAgentPawns);
    type.Method("ClearAgentList", &FlockManager::ClearAgentList);
}

// Without a leader the velocity is zero, so the matching term adds nothing for the agents.
Vector3 FlockManager::GetLeaderVelocity() const {
    return m_leader ? m_leader->velocity() : Vector3::zero();
}

// Register an agent once: the list is not searched for duplicates, and a second entry would make
// it push its neighbours twice. A null agent leaves the list as it is.
int FlockManager::RegisterFlockAgent(FlockAgent* agent) {
    if (agent == nullptr) return SizeOfFlock();
    agent->SetId(agent->gameObject()->GetInstanceID());
    m_flockAgentPawns.emplace_back(agent);
    return SizeOfFlock();
}

Vector3 FlockManager::CumulativeRepulsiveForce(const FlockAgent* fromAgent) const {
    Vector3 force = Vector3::zero();
    if (fromAgent == nullptr) return force;
    const Vector3 from = fromAgent->transform()->position();
    // The square of ten times the repulsive range, to compare with squared distances: a range of 2
    // gives 400, so agents 20 or more units away add nothing.
    const float reach = 100.0f * m_repulsiveRange * m_repulsiveRange;
    for (const engine::Ref<FlockAgent>& ref : m_flockAgentPawns) {
        const FlockAgent* other = ref.Get();
        if (other == nullptr || other == fromAgent) continue;
        const Vector3 away = Flat(other->transform()->position() - from);
        const float squared = away.sqrMagnitude();
        // Coincident agents have no direction between them; the rest of the flock and the leader
        // pull them apart, and from then on they push each other.
        if (!(squared > 0.0f) || !(squared < reach)) continue;
        const float distance = std::sqrt(squared);
        // `away` points at the other agent, so the minus turns it into a push from it. With the
        // other 3 units along +x and a force of 2, this adds (-2, 0, 0).
        force += (away / distance) * -RepulsiveForce(distance);
    }
    return force;
}

// A null predicate accepts any agent, and the radius is left to its default.
FlockAgent* FlockManager::GetClosestAgent(const FlockAgent* fromTarget) const {
    return GetClosestAgentThatCanDoSomething(fromTarget, nullptr);
}

FlockAgent* FlockManager::GetClosestAgentThatCanDoSomething(const FlockAgent* fromAgent,
                                                            const CanAgentDoSomething& canDoDelegate,
                                                            float radius) const {
    if (fromAgent == nullptr) return nullptr;
    FlockAgent* closest = nullptr;
    // Strictly nearer only: the first registered wins a tie, and nothing at `radius` qualifies.
    float best = radius;
    for (const engine::Ref<FlockAgent>& ref : m_flockAgentPawns) {
        FlockAgent* other = ref.Get();
        if (other == nullptr || other == fromAgent) continue;
        const float squared = FlatSqrDistance(*fromAgent, *other);
        // The negated form also skips a distance that is not a number.
        if (!(squared < best)) continue;
        // Asked last, so the predicate sees only agents nearer than the best so far. It must not
        // count on being called for every member.
        if (canDoDelegate && !canDoDelegate(other)) continue;
        best = squared;
        closest = other;
    }
    return closest;
}

}  // namespace TSGameplay
