#pragma once
#include <limits>
#include <vector>

#include "core/SceneSingleton.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/content/TypeBuilder.h"
#include "engine/physics/Rigidbody.h"

namespace TSGameplay {

class FlockAgent;

// A flock: agents that follow one leader across the ground plane. Holds the leader, the agents in
// registration order and the tuning each agent reads when it works out its velocity. Distances are
// horizontal: the vertical part is dropped before measuring.
//
// Nothing registers or removes agents by itself; a destroyed agent stays in the list (and is passed
// over) until the list is cleared.
class FlockManager : public TSCore::SceneSingleton<FlockManager> {
public:
    // Whether an agent qualifies, for GetClosestAgentThatCanDoSomething.
    using CanAgentDoSomething = engine::Delegate<bool(FlockAgent* agent)>;

    static void Describe(engine::TypeBuilder<FlockManager>& type);

    void RegisterLeader(engine::Rigidbody* leader) { m_leader = leader; }
    engine::Rigidbody* GetLeader() const { return m_leader.Get(); }
    // Zero without a leader.
    engine::Vector3 GetLeaderVelocity() const;
    // The agent's id becomes its object's instance id; answers the new flock size. Registering an
    // agent twice lists it twice.
    int RegisterFlockAgent(FlockAgent* agent);
    void ClearAgentList() { m_flockAgentPawns.clear(); }
    int SizeOfFlock() const { return static_cast<int>(m_flockAgentPawns.size()); }
    const std::vector<engine::Ref<FlockAgent>>& Agents() const { return m_flockAgentPawns; }

    // m_repulsiveRange / distance.
    float RepulsiveForce(float distance) const { return m_repulsiveRange / distance; }
    // The sum of the pushes of the agent's neighbours closer than 10 x m_repulsiveRange, each away
    // from the neighbour with strength RepulsiveForce(distance). A neighbour at the agent's own
    // spot has no direction to push in and is left out.
    engine::Vector3 CumulativeRepulsiveForce(const FlockAgent* fromAgent) const;
    // The nearest other agent (the first registered among equals); null when there is none.
    FlockAgent* GetClosestAgent(const FlockAgent* fromTarget) const;
    // The same among the other agents the predicate accepts (all, without one) whose squared
    // distance is below `radius`: the value is compared with the squared distance.
    FlockAgent* GetClosestAgentThatCanDoSomething(const FlockAgent* fromAgent,
                                                  const CanAgentDoSomething& canDoDelegate,
                                                  float radius = std::numeric_limits<float>::max()) const;

    float MaxVelocity() const { return m_maxVelocity; }

    // Tuning, in content order.
    float m_repulsiveRange = 1.5f;
    float m_minAttractionRange = 2.0f;
    float m_maxAttractionRange = 8.0f;
    float m_repulsionWeighting = 2.0f;
    float m_velocityMatchWeighting = 0.5f;
    float m_attractionWeighting = 46.8f;
    float m_maxVelocity = 10.0f;
    engine::Ref<engine::Rigidbody> m_leader;
    std::vector<engine::Ref<FlockAgent>> m_flockAgentPawns;

protected:
    void Init() override {}
};

}  // namespace TSGameplay
