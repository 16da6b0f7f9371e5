#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "gameplay/motion/FlockAgent.h"
#include "gameplay/motion/FlockManager.h"

namespace {

using engine::Vector3;
using TSGameplay::FlockAgent;
using TSGameplay::FlockManager;
using FollowMode = FlockAgent::FollowMode;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

float FlatDistance(const FlockAgent* a, const FlockAgent* b) {
    Vector3 d = a->transform()->position() - b->transform()->position();
    d.y = 0.0f;
    return d.magnitude();
}

// Agents with gravity off and no colliders, so only the flock moves them.
class FlockTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FlockManager::ResetForTests();
        m_flock = FlockManager::Instance();
        m_leader = Body("Leader", Vector3::zero());
        m_flock->RegisterLeader(m_leader);
    }
    void TearDown() override {
        FlockManager::ResetForTests();
        EngineTest::TearDown();
    }
    engine::Rigidbody* Body(const std::string& name, const Vector3& at) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(at);
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        return body;
    }
    // A registered agent with a weighting of 1 (unless told), as if it had started.
    FlockAgent* Agent(const Vector3& at, float weighting = 1.0f) {
        FlockAgent* agent = Body("Agent", at)->gameObject()->AddComponent<FlockAgent>();
        m_flock->RegisterFlockAgent(agent);
        Frame(0.0);  // runs Start, which draws the weighting
        agent->m_personalSpaceWeighting = weighting;
        return agent;
    }

    FlockManager* m_flock = nullptr;
    engine::Rigidbody* m_leader = nullptr;
};

TEST_F(FlockTest, ThePullTowardsTheLeaderGrowsFromTwoToEightUnits) {
    struct Case {
        Vector3 leader;
        Vector3 velocity;  // before the speed limit
    };
    const std::vector<Case> cases = {
        {{0, 0, 5}, {0, 0, 23.4f}},  // k = 0.5
        {{0, 7, 5}, {0, 0, 23.4f}},  // height is not distance
        {{3, 0, 4}, {0.6f * 23.4f, 0, 0.8f * 23.4f}},
        {{0, 0, 1.5f}, {0, 0, 0}},  // within 2 units: no pull
        {{0, 0, 2}, {0, 0, 0}},
        {{0, 0, 8}, {0, 0, 46.8f}},  // full pull from 8 units on
        {{0, 0, 20}, {0, 0, 46.8f}},
    };
    FlockAgent* agent = Agent(Vector3::zero());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leader.ToString());
        m_leader->transform()->SetPosition(c.leader);
        ExpectNear(agent->FlockVelocity(), c.velocity);
    }
    // The leader's own velocity counts half; not following the leader drops the pull.
    m_leader->transform()->SetPosition({0, 0, 5});
    m_leader->SetVelocity({2, 0, 4});
    ExpectNear(agent->FlockVelocity(), {1, 0, 2 + 23.4f});
    agent->SetFollowMode(FollowMode::DONT_MOVE_TOWARDS_LEADER);
    ExpectNear(agent->FlockVelocity(), {1, 0, 2});
}

TEST_F(FlockTest, NeighboursPushAwayHarderTheCloserTheyAre) {
    struct Case {
        Vector3 neighbour;
        Vector3 push;
    };
    const std::vector<Case> cases = {
        {{1.5f, 0, 0}, {-1, 0, 0}},  // at the repulsive range: a push of 1
        {{0, 0, -3}, {0, 0, 0.5f}},
        {{0, 9, 1.5f}, {0, 0, -1}},  // height is not distance
        {{14.9f, 0, 0}, {-1.5f / 14.9f, 0, 0}},
        {{15, 0, 0}, {0, 0, 0}},  // 10 x the range and beyond: nothing
        {{40, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.neighbour.ToString());
        m_flock->ClearAgentList();
        FlockAgent* agent = Agent(Vector3::zero());
        Agent(c.neighbour);
        ExpectNear(m_flock->CumulativeRepulsiveForce(agent), c.push);
    }
    EXPECT_FLOAT_EQ(m_flock->RepulsiveForce(3.0f), 0.5f);

    // Pushes add up; the agent's weighting and the flock's scale them.
    m_flock->ClearAgentList();
    FlockAgent* agent = Agent(Vector3::zero(), 1.25f);
    Agent({1.5f, 0, 0});
    Agent({0, 0, 3});
    ExpectNear(m_flock->CumulativeRepulsiveForce(agent), {-1, 0, -0.5f});
    ExpectNear(agent->FlockVelocity(), Vector3(-1, 0, -0.5f) * 2.0f * 1.25f);
    // Not following the leader, the agent keeps only a twentieth of its push.
    agent->SetFollowMode(FollowMode::DONT_MOVE_TOWARDS_LEADER);
    ExpectNear(agent->FlockVelocity(), Vector3(-1, 0, -0.5f) * 2.0f * 0.05f * 1.25f);
}

TEST_F(FlockTest, AgentsMoveAtMostAtTheFlocksSpeedAndHoldStillWhenTheyCannotMove) {
    // Leader far off along (0.6, 0, 0.8): a full pull of 25 units a second.
    m_flock->m_attractionWeighting = 25.0f;
    m_leader->transform()->SetPosition({60, 0, 80});
    FlockAgent* agent = Agent(Vector3::zero());
    ExpectNear(agent->FlockVelocity(), {15, 0, 20});
    Frame(0.02);
    ExpectNear(agent->Body()->velocity(), {6, 0, 8});
    ExpectNear(agent->LastKnownVelocity(), {6, 0, 8});
    Frame(0.02);
    EXPECT_GT(agent->transform()->position().z, 0.1f);  // the physics step took the velocity

    agent->SetCanMove(false);
    for (int frame = 0; frame < 3; ++frame) {
        agent->Body()->SetVelocity({3, 0, 0});
        Frame(0.02);
        ExpectNear(agent->Body()->velocity(), Vector3::zero());
    }
    ExpectNear(agent->LastKnownVelocity(), {6, 0, 8});
}

TEST_F(FlockTest, CoincidentAgentsHaveNoPushBetweenThemAndSeparateThroughTheRest) {
    struct Case {
        const char* name;
        Vector3 leader;
        FollowMode secondMode;
        bool third;  // another agent close by
    };
    const std::vector<Case> cases = {
        // The third agent pushes both, each by its own weighting, so they drift apart.
        {"through another agent", {0, 0, 0}, FollowMode::NORMAL, true},
        // The leader pulls one of them and not the other.
        {"through the leader", {0, 0, 6}, FollowMode::DONT_MOVE_TOWARDS_LEADER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_flock->ClearAgentList();
        m_leader->transform()->SetPosition(c.leader);
        FlockAgent* first = Agent({0, 0, 0}, 0.8f);
        FlockAgent* second = Agent({0, 0, 0}, 1.25f);
        second->SetFollowMode(c.secondMode);
        if (c.third) Agent({1, 0, 0.5f});
        const Vector3 push = m_flock->CumulativeRepulsiveForce(first);
        EXPECT_TRUE(std::isfinite(push.x) && std::isfinite(push.z)) << push;
        // Only the third pushes: away from (1, 0, 0.5), with strength 1.5 / sqrt(1.25).
        ExpectNear(push, c.third ? Vector3(-1.2f, 0, -0.6f) : Vector3::zero());
        Frames(30, 0.02);
        EXPECT_GT(FlatDistance(first, second), 0.3f);
        EXPECT_TRUE(std::isfinite(first->transform()->position().x));
        EXPECT_TRUE(std::isfinite(second->transform()->position().x));
    }
}

TEST_F(FlockTest, RegisteringAndFindingTheClosestAgent) {
    FlockAgent* self = Agent(Vector3::zero());
    EXPECT_EQ(self->GetId(), self->gameObject()->GetInstanceID());
    EXPECT_EQ(m_flock->GetClosestAgent(self), nullptr);
    // Registered twice it is listed twice, and still never its own closest agent.
    EXPECT_EQ(m_flock->RegisterFlockAgent(self), 2);
    EXPECT_EQ(m_flock->GetClosestAgent(self), nullptr);

    FlockAgent* far = Agent({0, 5, 3.5f});  // 3.5 across, whatever the height
    FlockAgent* tieA = Agent({3, 0, 0});
    FlockAgent* tieB = Agent({0, 0, -3});
    FlockAgent* near = Agent({2.9f, 0, 0});
    EXPECT_EQ(m_flock->SizeOfFlock(), 6);
    EXPECT_EQ(m_flock->GetClosestAgent(self), near);

    struct Case {
        float radius;
        bool nearAllowed;
        FlockAgent* expected;
    };
    // The radius is compared with the squared distance: 9 keeps what is closer than 3 units.
    const std::vector<Case> cases = {
        {9.0f, true, near},    {9.0f, false, nullptr},
        {9.5f, false, tieA},  // equally near: the first registered
        {100.0f, false, tieA}, {12.0f, false, tieA},
        {8.0f, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radius) + (c.nearAllowed ? "" : " without the nearest"));
        FlockManager::CanAgentDoSomething canDo = [near, &c](FlockAgent* agent) {
            return c.nearAllowed || agent != near;
        };
        EXPECT_EQ(m_flock->GetClosestAgentThatCanDoSomething(self, canDo, c.radius), c.expected);
    }
    FlockManager::CanAgentDoSomething farOnly = [far](FlockAgent* agent) { return agent == far; };
    EXPECT_EQ(m_flock->GetClosestAgentThatCanDoSomething(self, farOnly), far);
    (void)tieB;

    // A destroyed agent is passed over until the list is cleared.
    engine::GameObject::DestroyImmediate(near->gameObject());
    EXPECT_EQ(m_flock->GetClosestAgent(self), tieA);
    EXPECT_EQ(m_flock->SizeOfFlock(), 6);
    m_flock->ClearAgentList();
    EXPECT_EQ(m_flock->SizeOfFlock(), 0);
}

TEST_F(FlockTest, EachAgentDrawsItsOwnPersonalSpace) {
    engine::Random::InitState(7);
    std::vector<float> weightings;
    for (int i = 0; i < 20; ++i) {
        FlockAgent* agent =
            Body("Agent", {static_cast<float>(i), 0, 0})->gameObject()->AddComponent<FlockAgent>();
        Frame(0.0);
        weightings.push_back(agent->m_personalSpaceWeighting);
    }
    for (float w : weightings) {
        EXPECT_GE(w, 0.8f);
        EXPECT_LE(w, 1.25f);
    }
    EXPECT_NE(weightings.front(), weightings.back());
}

}  // namespace
