/*
 * Shuts the 3D and 2D physics worlds down in the middle of a scene and checks what bodies,
 * colliders and joints do then and after a restart. Three of the tests build objects, run one
 * fixed step so that they take part, call Shutdown, and read IsInWorld, IsJoined and the
 * transforms. In two of them, switching an object off and on starts the world again, so the order
 * of SetActive calls decides which parts are back at each check. The remaining test calls Shutdown
 * from inside contact callbacks and expects both calls to be refused.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

// Both physics worlds share the lifetime of every engine world: Start, IsStarted, Shutdown. A
// shutdown takes every component out at once; a later start takes them back as they are enabled,
// and steps once a frame, as the first world did.
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Shuts its world down from inside the world's callbacks.
struct ShutsDown : engine::Behaviour {
    // Called while the world is still handing out the contacts of its step. The test below expects
    // the call to log an error and leave the world running.
    void OnTriggerEnter(engine::Collider&) override { engine::PhysicsWorld::Shutdown(); }
    void OnTriggerEnter2D(engine::Collider2D&) override { engine::Physics2DWorld::Shutdown(); }
};

class WorldLifetimeTest : public enginetest::EngineTest {
protected:
    // A step of 0.02 s under a gravity of -10 changes a falling body's velocity by -0.2, the
    // amount the restart checks look for.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.02f);
        engine::Physics::SetGravity({0, -10, 0});
        engine::Physics2D::SetGravity({0, -10});
    }
    // Gravity is set through static calls, not on an object of the test, so it is put back by hand
    // for the tests that follow.
    void TearDown() override {
        EngineTest::TearDown();
        engine::Physics::SetGravity({0, -9.81f, 0});
        engine::Physics2D::ResetToDefaults();
    }
    // One frame of exactly one fixed step.
    void Step() { Frame(0.02); }
};

// Neither object is moved after Create, so gate and runner overlap from the start and one step
// reports a trigger contact in each world. ShutsDown then asks each world once to shut down.
TEST_F(WorldLifetimeTest, AShutdownFromAPhysicsCallbackIsRefusedWithAnError) {
    int errors = 0;
    engine::Delegate<engine::Debug::LogMessageHandler> listener{
        [&errors](const std::string&, const std::string&, engine::LogType type) {
            // The comparison adds 1 for an error and 0 for any other kind of message.
            errors += type == engine::LogType::Error;
        }};
    // The errors are expected, so they are kept off the console; the listener does the counting.
    engine::Debug::SetStderrEnabled(false);
    engine::Debug::logMessageReceived().Subscribe(listener);
    GameObject* gate = GameObject::Create("Gate");
    gate->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    gate->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    GameObject* runner = GameObject::Create("Runner");
    runner->AddComponent<engine::SphereCollider>();
    runner->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    runner->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    runner->AddComponent<engine::BoxCollider2D>();
    runner->AddComponent<ShutsDown>();
    Step();
    // The lambda holds a reference to the local errors, so the subscription must end before this
    // function does.
    engine::Debug::logMessageReceived().Unsubscribe(listener);
    engine::Debug::SetStderrEnabled(true);
    // One error from the 3D callback and one from the 2D callback.
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(engine::PhysicsWorld::IsStarted());
    EXPECT_TRUE(engine::Physics2DWorld::IsStarted());
    EXPECT_TRUE(runner->GetComponent<engine::Rigidbody>()->IsInWorld());
    EXPECT_TRUE(runner->GetComponent<engine::Rigidbody2D>()->IsInWorld());
}

TEST_F(WorldLifetimeTest, ShutdownTakesEveryThreeDimensionalPartOutAndARestartStepsOncePerFrame) {
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 5, 0});
    auto* sphere = ball->AddComponent<engine::SphereCollider>();
    auto* body = ball->AddComponent<engine::Rigidbody>();
    GameObject* hanger = GameObject::Create("Hanger");
    // The floor reaches from -5 to 5 in x, so at 20 the hanger touches neither it nor the ball.
    hanger->transform()->SetPosition({20, 5, 0});
    hanger->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* joint = hanger->AddComponent<engine::CharacterJoint>();
    Step();
    // Without these two checks the later "not in world" and "not joined" results could pass for
    // parts that had never been in.
    ASSERT_TRUE(engine::PhysicsWorld::IsStarted());
    ASSERT_TRUE(joint->IsJoined());

    engine::PhysicsWorld::Shutdown();
    EXPECT_FALSE(engine::PhysicsWorld::IsStarted());
    EXPECT_FALSE(body->IsInWorld());
    EXPECT_FALSE(sphere->IsInWorld());
    EXPECT_FALSE(floor->GetComponent<engine::BoxCollider>()->IsInWorld());
    EXPECT_FALSE(joint->IsJoined());
    // Nothing steps, and a query answers from no world without starting one.
    const float y = ball->transform()->position().y;
    // The ball left the world already falling, so even a single step would change its height; that
    // is why the comparison below is exact.
    Step();
    EXPECT_EQ(ball->transform()->position().y, y);
    // This ray points down through both the ball and the floor, and would hit if either were still
    // in a world.
    EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}));
    EXPECT_FALSE(engine::PhysicsWorld::IsStarted());

    // Back as they are enabled again; the body keeps the velocity it left with.
    const Vector3 before = body->velocity();
    ball->SetActive(false);
    // Enabling the ball is what starts the world; nothing here calls Start.
    ball->SetActive(true);
    EXPECT_TRUE(engine::PhysicsWorld::IsStarted());
    EXPECT_TRUE(body->IsInWorld());
    EXPECT_TRUE(sphere->IsInWorld());
    EXPECT_EQ(body->velocity().y, before.y);
    // If the restart had left the world stepping twice a frame, the velocity would drop by 0.4
    // instead of 0.2, far outside the tolerance.
    Step();
    // One step of gravity, not two.
    EXPECT_NEAR(body->velocity().y, before.y - 10 * 0.02f, 1e-4f);
    // The floor rejoins only when it is enabled again.
    EXPECT_FALSE(engine::Physics::Raycast({0, 2, 0}, {0, -1, 0}));
    // The ray starts at y 2, below the ball, so the floor's top at y 0.5 is the only thing it can
    // meet.
    floor->SetActive(false);
    floor->SetActive(true);
    EXPECT_TRUE(engine::Physics::Raycast({0, 2, 0}, {0, -1, 0}));
    // The world has been running again since the ball came back, yet the joint stays out until its
    // own object is enabled.
    EXPECT_FALSE(joint->IsJoined());
    hanger->SetActive(false);
    hanger->SetActive(true);
    EXPECT_TRUE(joint->IsJoined());
}

TEST_F(WorldLifetimeTest, ShutdownTakesEveryTwoDimensionalPartOutAndARestartStepsOncePerFrame) {
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<engine::BoxCollider2D>();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 5, 0});
    auto* body = crate->AddComponent<engine::Rigidbody2D>();
    auto* box = crate->AddComponent<engine::BoxCollider2D>();
    Step();
    ASSERT_TRUE(engine::Physics2DWorld::IsStarted());
    // Only the crate has a Rigidbody2D; the ground is a collider without a body and is not counted
    // here.
    ASSERT_EQ(engine::Physics2DWorld::Get().bodyCount(), 1u);

    engine::Physics2DWorld::Shutdown();
    EXPECT_FALSE(engine::Physics2DWorld::IsStarted());
    EXPECT_FALSE(body->IsInWorld());
    EXPECT_FALSE(box->IsInWorld());
    EXPECT_FALSE(ground->GetComponent<engine::BoxCollider2D>()->IsInWorld());
    const float y = crate->transform()->position().y;
    Step();
    EXPECT_EQ(crate->transform()->position().y, y);
    EXPECT_FALSE(engine::Physics2DWorld::IsStarted());

    const Vector2 before = body->velocity();
    crate->SetActive(false);
    crate->SetActive(true);
    EXPECT_TRUE(engine::Physics2DWorld::IsStarted());
    EXPECT_TRUE(body->IsInWorld());
    // The collider has to find its body again on rejoining, or it would come back as a static one.
    EXPECT_EQ(box->attachedRigidbody(), body);
    EXPECT_EQ(engine::Physics2DWorld::Get().bodyCount(), 1u);
    // Zero shows two things: the crate's box is tied to its body, and the ground, not yet enabled
    // again, is still out.
    EXPECT_EQ(engine::Physics2DWorld::Get().staticCount(), 0u);
    Step();
    EXPECT_NEAR(body->velocity().y, before.y - 10 * 0.02f, 1e-4f);
}

// Covers two ways of leaving once the worlds are gone: a is switched off and then destroyed, b is
// destroyed while still active. Neither may bring a world back just to be removed from it.
TEST_F(WorldLifetimeTest, ComponentsLeavingAfterAShutdownStartNoWorld) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<engine::BoxCollider>();
    a->AddComponent<engine::Rigidbody>();
    a->AddComponent<engine::CharacterJoint>();
    a->AddComponent<engine::BoxCollider2D>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<engine::Rigidbody2D>();
    Step();
    engine::PhysicsWorld::Shutdown();
    engine::Physics2DWorld::Shutdown();
    a->SetActive(false);
    GameObject::Destroy(a);
    GameObject::Destroy(b);
    // Destroy takes effect at the end of a frame, so one has to run before the checks mean
    // anything.
    Step();
    EXPECT_FALSE(engine::PhysicsWorld::IsStarted());
    EXPECT_FALSE(engine::Physics2DWorld::IsStarted());
}

}  // namespace
