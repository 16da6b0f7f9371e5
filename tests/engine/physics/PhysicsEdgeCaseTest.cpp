/*
 * Drives the physics layer with NaN, infinity, floats near the end of their range, degenerate
 * scales and callbacks that tear objects down, then checks that poses and velocities stay finite
 * and that the rest of the world goes on working. A test builds its scene from Ball and Wall,
 * advances it through Steps or Frames and reads the transforms back. The fixture listens to the
 * log and counts errors in m_errors, which tells a refusal that was reported from a silent one.
 * Gravity, the fixed step and the time scale are global, so the fixture puts them back after a
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Counts its fixed steps.
struct StepCounter : engine::Behaviour {
    // Set back to 0 by the test after a first frame, so that only the frame under test is counted.
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Runs a callback from its object's first collision.
struct OnHit : engine::Behaviour {
    // Gets the behaviour itself as an argument, so one action can serve several balls and still
    // reach its own object. Left empty, hits are only counted.
    std::function<void(OnHit&, const engine::Collision&)> action;
    int hits = 0;
    // Counts before it runs the action, so nothing of this object is used after the action
    // returns, which may have destroyed it.
    void OnCollisionEnter(const engine::Collision& c) override {
        ++hits;
        if (action) action(*this, c);
    }
};

class PhysicsEdgeCaseTest : public enginetest::EngineTest {
protected:
    // The listener is subscribed last, so errors logged while the settings load do not count.
    // Standard error is silenced because the tests below provoke errors on purpose.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::ProjectSettings::Load(std::string(TESSEL_ASSETS_DIR) + "/ProjectSettings.json"));
        engine::Time::SetFixedDeltaTime(0.02f);
        engine::Physics::SetGravity({0, -9.81f, 0});
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    // The listener goes first, so errors logged during the base teardown do not reach m_errors.
    // The time scale is restored here and not in SetUp, so a test that changes it relies on this.
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        EngineTest::TearDown();
        engine::ProjectSettings::ResetToDefaults();
        engine::Physics::SetGravity({0, -9.81f, 0});
        engine::Time::SetFixedDeltaTime(0.02f);
        engine::Time::SetTimeScale(1);
    }
    // The frame is as long as the fixed step, so at time scale 1 n frames are n physics steps. A
    // test that changes the fixed step calls Frames itself with a matching length.
    void Steps(int n) { Frames(n, 0.02); }

    // A dynamic sphere of the default radius 0.5 that falls under gravity unless the caller
    // switches that off.
    static engine::Rigidbody* Ball(const std::string& name, Vector3 at) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<engine::SphereCollider>();
        return o->AddComponent<engine::Rigidbody>();
    }
    // With no Rigidbody the box is a static collider. The size is the full edge length: depth 1
    // centred at z = 5 puts the near face at 4.5.
    static GameObject* Wall(Vector3 at, Vector3 size) {
        GameObject* o = GameObject::Create("Wall");
        o->transform()->SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        return o;
    }

    // Errors since the test began or since it last set this to 0; warnings and plain messages add
    // nothing.
    int m_errors = 0;
    // Captures this, so it must be unsubscribed before the fixture goes. The comparison adds 1 for
    // an error and 0 for anything else.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string&, const std::string&, engine::LogType type) {
            m_errors += type == engine::LogType::Error;
        }};
};

// Each case has its own ball drifting at 1 along x without gravity, so a refused call must leave
// that speed alone and log an error. The all-zero quaternion is finite, but it has no length to
// normalise by and is refused as well.
TEST_F(PhysicsEdgeCaseTest, NonFiniteInputsToABodyAreRefusedAndNeverReachItsTransform) {
    const std::vector<std::pair<const char*, std::function<void(engine::Rigidbody&)>>> cases = {
        {"velocity",
         [](engine::Rigidbody& b) {
             b.SetVelocity({NaN, 0, 0});
         }},
        {"angular velocity",
         [](engine::Rigidbody& b) {
             b.SetAngularVelocity({0, Inf, 0});
         }},
        {"force",
         [](engine::Rigidbody& b) {
             b.AddForce({0, NaN, 0});
         }},
        {"impulse",
         [](engine::Rigidbody& b) {
             b.AddForce({Inf, 0, 0}, engine::ForceMode::Impulse);
         }},
        {"velocity change",
         [](engine::Rigidbody& b) {
             b.AddForce({0, 0, NaN}, engine::ForceMode::VelocityChange);
         }},
        {"torque",
         [](engine::Rigidbody& b) {
             b.AddTorque({NaN, 0, 0});
         }},
        {"move",
         [](engine::Rigidbody& b) {
             b.MovePosition({NaN, 1, 0});
         }},
        {"rotate", [](engine::Rigidbody& b) { b.MoveRotation(Quaternion(NaN, 0, 0, 1)); }},
        {"rotate by nothing", [](engine::Rigidbody& b) { b.MoveRotation(Quaternion(0, 0, 0, 0)); }},
    };
    for (const auto& [what, call] : cases) {
        SCOPED_TRACE(what);
        // Cleared for each case, or an error from the previous one would satisfy the check below.
        m_errors = 0;
        engine::Rigidbody* body = Ball("Ball", {0, 0, 0});
        body->SetUseGravity(false);
        body->SetVelocity({1, 0, 0});
        // One step first, so that the bad call meets a body already in motion.
        Steps(1);
        call(*body);
        // Forces and queued moves take effect in a step, so a bad value that was let in would show
        // only after one.
        Steps(3);
        EXPECT_GE(m_errors, 1);
        EXPECT_TRUE(Finite(body->transform()->position()));
        EXPECT_TRUE(Finite(body->transform()->rotation()));
        EXPECT_TRUE(Finite(body->velocity()));
        EXPECT_TRUE(Finite(body->angularVelocity()));
        // Still moving as it was.
        EXPECT_NEAR(body->velocity().x, 1, 1e-4f);
        // The ball has drifted only 4 * 0.02 = 0.08, so the next one, made at the origin, would
        // start inside it.
        engine::Object::DestroyImmediate(body->gameObject());
    }
}

// Both inputs are finite, below the float maximum of about 3.4e38, but squaring either of them
// already gives infinity.
TEST_F(PhysicsEdgeCaseTest, ABodyWhoseStepOverflowsStaysWhereItWasAndStops) {
    engine::Rigidbody* runaway = Ball("Runaway", {3e38f, 0, 0});
    runaway->SetUseGravity(false);
    runaway->SetVelocity({3e38f, 0, 0});
    engine::Rigidbody* bystander = Ball("Bystander", {0, 10, 0});
    Steps(3);
    EXPECT_GE(m_errors, 1);
    EXPECT_TRUE(Finite(runaway->transform()->position()));
    EXPECT_TRUE(Finite(runaway->velocity()));
    EXPECT_EQ(runaway->velocity().x, 0.0f) << "stopped, not left to overflow again";
    EXPECT_TRUE(Finite(bystander->transform()->position()));
    // The bystander must have fallen, which shows that the step was carried out for the other
    // bodies.
    EXPECT_LT(bystander->transform()->position().y, 10);
    // Put back by code, it moves again.
    runaway->transform()->SetPosition({0, 0, 5});
    // The velocity was zeroed when the body was stopped, so it has to be given again. Two steps at
    // speed 1 add 0.04, hence 5.04.
    runaway->SetVelocity({0, 0, 1});
    Steps(2);
    EXPECT_NEAR(runaway->transform()->position().z, 5.04f, 1e-3f);
}

TEST_F(PhysicsEdgeCaseTest, ABodyTooBigForBulletIsHeldInPlaceAndSaidOnce) {
    // Bullet takes a moving box over 1e6 across out of the simulation at every step.
    engine::Rigidbody* raft = Ball("Raft", {0, 0, 0});
    // The box joins the sphere on the same body, so the body as a whole is a million units across.
    raft->gameObject()->AddComponent<engine::BoxCollider>()->SetSize({1e6f, 1e6f, 1});
    Steps(10);
    // Exactly one: an error per step would make ten here.
    EXPECT_EQ(m_errors, 1);
    EXPECT_TRUE(Finite(raft->transform()->position()));
}

TEST_F(PhysicsEdgeCaseTest, AHugeFixedStepOrGravityNeverWritesNonFinitePoses) {
    engine::Rigidbody* body = Ball("Ball", {0, 0, 0});
    // One step of 0.02 s adds 6e36 to the falling speed, which is finite in itself but not once
    // squared.
    engine::Physics::SetGravity({0, -3e38f, 0});
    Steps(3);
    EXPECT_TRUE(Finite(body->transform()->position()));
    // Normal gravity again, so that the second half tests the long step rather than the pull.
    engine::Physics::SetGravity({0, -9.81f, 0});
    engine::Time::SetFixedDeltaTime(1e30f);
    // A speed of 1e10 over a step of 1e30 s asks for a move of 1e40, beyond what a float holds.
    body->SetVelocity({0, 1e10f, 0});
    // Steps would pass 0.02 s, far short of one fixed step of this length.
    Frames(1, 1e30);
    EXPECT_TRUE(Finite(body->transform()->position()));
    EXPECT_TRUE(Finite(body->velocity()));
}

TEST_F(PhysicsEdgeCaseTest, ATransformTeleportedToNothingLeavesTheWorldUnharmed) {
    // The floor's top is at -1 + 0.5 = -0.5, so a ball of radius 0.5 rests on it with its centre
    // at y = 0, the height checked at the end.
    Wall({0, -1, 0}, {20, 1, 20});
    engine::Rigidbody* lost = Ball("Lost", {0, 2, 0});
    engine::Rigidbody* other = Ball("Other", {2, 2, 0});
    Steps(1);
    lost->transform()->SetPosition({NaN, 0, 0});
    Steps(5);
    EXPECT_GE(m_errors, 1);
    EXPECT_TRUE(Finite(other->transform()->position()));
    EXPECT_TRUE(engine::Physics::Raycast({2, 10, 0}, {0, -1, 0}));
    // A query with a NaN origin is a miss; it must not hit by accident or disturb the world.
    EXPECT_FALSE(engine::Physics::Raycast({NaN, 10, 0}, {0, -1, 0}));
    // A body put far away and back keeps working.
    lost->transform()->SetPosition({1e30f, 1e30f, 1e30f});
    Steps(2);
    EXPECT_TRUE(Finite(lost->transform()->position()));
    lost->transform()->SetPosition({-2, 2, 0});
    // Clears whatever speed the body had, so that the last fall starts from rest. Falling 2 units
    // takes about 0.64 s, well within the 100 steps.
    lost->SetVelocity(Vector3::zero());
    Steps(100);
    EXPECT_NEAR(lost->transform()->position().y, 0, 0.1f);
}

// Only the direction's heading counts, so a length of 1e30 still gives a distance in world units:
// 5 - 0.5 = 4.5. A direction that is zero or has a NaN or infinite component has no heading and
// misses.
TEST_F(PhysicsEdgeCaseTest, QueriesTakeHugeAndDegenerateArguments) {
    Wall({0, 0, 5}, {2, 2, 1});
    Wall({0, 0, -5}, {2, 2, 1});
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1e30f}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, -3e38f}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, NaN, 1}, hit));
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, Inf}, hit));
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, NaN));
    EXPECT_EQ(engine::Physics::OverlapSphere({0, 0, 0}, 1e30f).size(), 2u);
    // An infinite radius is accepted and finds everything, unlike an infinite ray direction; a NaN
    // radius finds nothing.
    EXPECT_EQ(engine::Physics::OverlapSphere({0, 0, 0}, Inf).size(), 2u);
    EXPECT_EQ(engine::Physics::OverlapSphere({NaN, 0, 0}, 10).size(), 0u);
    EXPECT_EQ(engine::Physics::OverlapSphere({0, 0, 0}, NaN).size(), 0u);
}

// The remainder and quotient by 20 lay the boxes out in 20 columns and 15 rows, one unit apart.
// With edges of 0.5 none of them touch.
TEST_F(PhysicsEdgeCaseTest, OverlapSphereOverManyCollidersCountsEachOnceWithinCapacity) {
    for (int i = 0; i < 300; ++i)
        Wall({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)}, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(engine::Physics::OverlapSphere({10, 0, 7}, 1e6f).size(), 300u);
    std::vector<engine::Collider*> few(7);
    // The result is the number written, held to the 7 places of the buffer, not the 300 that
    // overlap.
    EXPECT_EQ(engine::Physics::OverlapSphereNonAlloc({10, 0, 7}, 1e6f, few), 7);
    // std::unique drops only equal neighbours, so the pointers are sorted first; getting the end
    // back means no collider was written twice.
    std::sort(few.begin(), few.end());
    EXPECT_EQ(std::unique(few.begin(), few.end()), few.end());
}

TEST_F(PhysicsEdgeCaseTest, DegenerateColliderScalesNeverPoisonTheWorld) {
    for (Vector3 scale :
         {Vector3(0, 0, 0), Vector3(NaN, 1, 1), Vector3(1e30f, 1e30f, 1e30f), Vector3(-1, -1, -1)}) {
        // The ball is the witness. Only its finiteness is checked, because the scales run from a
        // wall of no size to one meant to swallow the ball.
        engine::Rigidbody* ball = Ball("Ball", {0, 3, 0});
        GameObject* wall = Wall({0, 0, 0}, {4, 1, 4});
        wall->transform()->SetLocalScale(scale);
        Steps(5);
        EXPECT_TRUE(Finite(ball->transform()->position()));
        engine::Object::DestroyImmediate(ball->gameObject());
        engine::Object::DestroyImmediate(wall);
    }
}

TEST_F(PhysicsEdgeCaseTest, AJointWhoseOtherBodyIsDestroyedLetsGo) {
    engine::Rigidbody* anchor = Ball("Anchor", {0, 5, 0});
    // Kinematic, so gravity leaves it at y = 5 and the other ball has something fixed to hang
    // from.
    anchor->SetIsKinematic(true);
    engine::Rigidbody* hanging = Ball("Hanging", {0, 4, 0});
    auto* joint = hanging->gameObject()->AddComponent<engine::CharacterJoint>();
    joint->SetConnectedBody(anchor);
    Steps(10);
    EXPECT_NEAR(hanging->transform()->position().y, 4, 0.2f);
    engine::Object::DestroyImmediate(anchor->gameObject());
    // 30 steps are 0.6 s of free fall, about 1.8 units: from near 4 to about 2.2, well below the 3
    // checked. A joint still holding would keep it near 4.
    Steps(30);
    EXPECT_EQ(joint->connectedBody(), nullptr);
    EXPECT_LT(hanging->transform()->position().y, 3.0f);
}

// The actions pull bodies, colliders and whole objects out of the world, or put new ones in, while
// the step's callbacks are being delivered.
TEST_F(PhysicsEdgeCaseTest, CollisionCallbacksMayRebuildTheWorld) {
    const std::vector<std::pair<const char*, std::function<void(OnHit&, const engine::Collision&)>>> cases = {
        {"destroy own body",
         [](OnHit& self, const engine::Collision&) {
             engine::Object::DestroyImmediate(self.GetComponent<engine::Rigidbody>());
         }},
        {"destroy the other object",
         [](OnHit&, const engine::Collision& c) { engine::Object::DestroyImmediate(c.gameObject()); }},
        {"add a collider",
         [](OnHit& self, const engine::Collision&) {
             self.gameObject()->AddComponent<engine::BoxCollider>();
             GameObject::Create("New")->AddComponent<engine::SphereCollider>();
         }},
        {"destroy own object",
         [](OnHit& self, const engine::Collision&) { engine::Object::DestroyImmediate(self.gameObject()); }},
    };
    for (const auto& [what, action] : cases) {
        SCOPED_TRACE(what);
        // Kept as a handle because an action may destroy the wall; a handle can still be asked
        // whether its object lives, a raw pointer could not.
        const engine::ObjectHandle wall = Wall({0, 0, 0}, {10, 1, 10})->Handle();
        // The three balls start 0.2 above the wall's top and fall side by side, so the first
        // callback can change the world while others from the same step are still due.
        for (int i = 0; i < 3; ++i) {
            engine::Rigidbody* ball = Ball("Ball", {static_cast<float>(i), 1.2f, 0});
            ball->gameObject()->AddComponent<OnHit>()->action = action;
        }
        // Nothing is checked afterwards: the test passes by getting through these steps.
        Steps(30);
        if (engine::Object::IsAlive(wall)) engine::Object::DestroyImmediate(engine::detail::Resolve(wall));
    }
}

TEST_F(PhysicsEdgeCaseTest, ATimeScaleOrFixedStepOutOfRangeNeverHangsAFrame) {
    auto* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
    Frame(0.02);
    counter->steps = 0;
    engine::Time::SetTimeScale(Inf);
    // Infinity is held to the upper limit of 100, while NaN further down is ignored and leaves the
    // 100 in place.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 100);
    Frame(0.02);
    // 0.02 s at scale 100 is 2 s of game time, or 100 steps of 0.02 s; the one extra allows for a
    // remainder carried over.
    EXPECT_LE(counter->steps, 101);
    engine::Time::SetTimeScale(NaN);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 100);
    engine::Time::SetTimeScale(1);
    m_errors = 0;
    // Each of the three is refused with one error, and the step stays at 0.02.
    for (float bad : {NaN, Inf, -Inf}) engine::Time::SetFixedDeltaTime(bad);
    EXPECT_EQ(m_errors, 3);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

TEST_F(PhysicsEdgeCaseTest, HugeCollidersAndAJointToItsOwnBodyKeepPosesFinite) {
    // The half height is 499999, so the top is at -500000 + 499999 = -1.
    GameObject* ground = Wall({0, -5e5f, 0}, {1e6f, 1e6f - 2, 1e6f});
    engine::Rigidbody* ball = Ball("Ball", {0, 2, 0});
    Steps(100);
    EXPECT_TRUE(Finite(ball->transform()->position()));
    EXPECT_NEAR(ball->transform()->position().y, -0.5f, 0.1f);  // on its top at -1
    engine::Object::DestroyImmediate(ground);

    // Sizes times scales past the float range are held where Bullet's sums still fit.
    for (bool box : {true, false}) {
        GameObject* huge = GameObject::Create("Huge");
        huge->transform()->SetPosition({0, -10, 0});
        // The scale takes the width past the float range, 4 * 3e38, but leaves the height at 4, so
        // the box's top is at -10 + 2 = -8.
        huge->transform()->SetLocalScale({4, 1, 4});
        if (box)
            huge->AddComponent<engine::BoxCollider>()->SetSize({3e38f, 4, 3e38f});
        else
            huge->AddComponent<engine::SphereCollider>()->SetRadius(3e38f);
        engine::Rigidbody* faller = Ball("Faller", {0, 20, 0});
        // The drop from 20 to -7.5 takes about 2.4 s of these 3 s.
        Steps(150);
        EXPECT_TRUE(Finite(faller->transform()->position()));
        if (box) {
            // Resting on its top at -8, within the rounding of a shape 1e6 wide.
            EXPECT_NEAR(faller->transform()->position().y, -7.5f, 1.5f);
        }
        // The answer is not looked at; the query only has to return with so large a shape in the
        // world.
        engine::Physics::Raycast({0, 30, 0}, {0, -1, 0});
        engine::Object::DestroyImmediate(huge);
        engine::Object::DestroyImmediate(faller->gameObject());
    }

    engine::Rigidbody* self = Ball("Self", {0, 5, 0});
    // Both ends of the joint are the same body, so it has nothing to pull against.
    self->gameObject()->AddComponent<engine::CharacterJoint>()->SetConnectedBody(self);
    Steps(10);
    EXPECT_TRUE(Finite(self->transform()->position()));
    EXPECT_TRUE(Finite(self->transform()->rotation()));
}

}  // namespace
