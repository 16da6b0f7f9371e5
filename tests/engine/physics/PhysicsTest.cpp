/*
 * Tests the physics layer through its public behaviour: objects get colliders, bodies and
 * behaviours, time advances in short frames, and the tests compare which callbacks came, where
 * things ended up and what queries answer. Recorder stores the other object's name for each
 * callback, so comparing its lists with exact vectors proves both who was met and how often.
 * Runner and Mover supply steady motion, StaticBox the scenery. StaticChangeTest builds on the
 * same fixture and checks that changes to static colliders reach the next step or query. Layers
 * and gravity are global state, set up before a test and reset after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/BulletParts.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Writes down every physics callback its object receives.
struct Recorder : engine::Behaviour {
    // Names of the other objects in the order the calls came. A repeated call leaves a repeated
    // entry, so comparing with a one-element vector also proves that there was only one.
    std::vector<std::string> collisions, triggerEnters, triggerExits;
    // This and the values below are overwritten by each collision, so they describe the latest
    // one.
    int contacts = 0;
    Vector3 normal, relativeVelocity;
    const engine::Collider* contactSelf = nullptr;  // thisCollider of the first contact
    // Optional; lets a test act from inside the callback, for instance by destroying the object
    // that entered.
    std::function<void(engine::Collider&)> onTriggerEnter;
    void OnCollisionEnter(const engine::Collision& c) override {
        collisions.push_back(c.gameObject()->name);
        contacts = c.contactCount();
        // A first contact exists only when the count is above zero; otherwise the normal and
        // collider of an earlier collision stay as they were.
        if (contacts > 0) {
            normal = c.GetContact(0).normal;
            contactSelf = c.GetContact(0).thisCollider;
        }
        relativeVelocity = c.relativeVelocity();
    }
    // The name is taken before the hook runs, because the hook may destroy the other object.
    void OnTriggerEnter(engine::Collider& other) override {
        triggerEnters.push_back(other.gameObject()->name);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(engine::Collider& other) override { triggerExits.push_back(other.gameObject()->name); }
};

// Drives its body along a fixed step per physics step.
struct Mover : engine::Behaviour {
    Vector3 step;
    // The target is measured from where the body is now, not from a planned path, so a body held
    // up by a wall builds up no arrears. A step of 0.1 every 0.02 s is a speed of 5. The object
    // must carry a Rigidbody, as the result is used unchecked.
    void FixedUpdate() override {
        auto* body = GetComponent<engine::Rigidbody>();
        body->MovePosition(body->position() + step);
    }
};

class PhysicsTest : public enginetest::EngineTest {
protected:
    // The project file is loaded before any object is made, because the helpers below look layers
    // up by name and the ignored layer pairs can come from such a file.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::ProjectSettings::Load(std::string(TESSEL_ASSETS_DIR) + "/ProjectSettings.json"));
        engine::Time::SetFixedDeltaTime(0.02f);
        engine::Physics::SetGravity({0, -9.81f, 0});
    }
    // Tests that call IgnoreLayerCollision do not undo it themselves; the settings are reset here
    // and loaded again by the next SetUp.
    void TearDown() override {
        EngineTest::TearDown();
        engine::ProjectSettings::ResetToDefaults();
        engine::Physics::SetGravity({0, -9.81f, 0});
        engine::Time::SetFixedDeltaTime(0.02f);
    }
    // One physics step per frame, so 50 are one second. A test that alters the fixed step calls
    // Frames directly.
    void Steps(int n) { Frames(n, 0.02); }

    // Without a Rigidbody the box is static. The position is its centre and the size its full
    // edges, so a box at x = 3 with width 1 spans 2.5 to 3.5.
    static GameObject* StaticBox(const std::string& name, Vector3 at, Vector3 size, const char* layer,
                                 bool trigger = false) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer(engine::LayerMask::NameToLayer(layer));
        o->transform()->SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return o;
    }
    // A gravity-free capsule on the "Character" layer, moved by MovePosition each step.
    static GameObject* Runner(Vector3 at, Vector3 step, bool kinematic = false) {
        GameObject* o = GameObject::Create("Runner");
        o->SetLayer(engine::LayerMask::NameToLayer("Character"));
        o->transform()->SetPosition(at);
        // Left at its defaults: upright along y with radius 0.5, the figure that the distances in
        // these tests are worked out from.
        o->AddComponent<engine::CapsuleCollider>();
        auto* body = o->AddComponent<engine::Rigidbody>();
        // Without gravity, and with rotation frozen below, a runner moves only as its Mover says
        // or as a solid pushes it, and a hit cannot tip it over.
        body->SetUseGravity(false);
        body->SetIsKinematic(kinematic);
        body->SetConstraints(engine::FreezeRotation);
        o->AddComponent<Mover>()->step = step;
        return o;
    }
};

TEST_F(PhysicsTest, MovedCapsuleHitsObstacleBoxExactlyOnce) {
    // The near face is at x = 2.5, so the capsule touches when its centre reaches 2.0, after about
    // 20 steps of 0.1. The other 40 steps press it against the wall, and they must not produce a
    // second enter.
    GameObject* box = StaticBox("Wall", {3, 0, 0}, {1, 4, 4}, "Obstacle");
    auto* boxLog = box->AddComponent<Recorder>();
    GameObject* runner = Runner({0, 0, 0}, {0.1f, 0, 0});
    auto* log = runner->AddComponent<Recorder>();
    Steps(60);
    ASSERT_EQ(log->collisions, std::vector<std::string>{"Wall"});
    EXPECT_GT(log->contacts, 0);
    EXPECT_LT(log->normal.x, -0.9f);  // the wall pushes the runner back along -x
    // The runner closes in at 0.1 / 0.02 = 5 units per second; the check leaves room for what the
    // solver reports.
    EXPECT_GT(log->relativeVelocity.x, 1.0f);
    EXPECT_EQ(boxLog->collisions, std::vector<std::string>{"Runner"});
    // Each side's contacts are its own: this collider is the one that hears of them.
    EXPECT_EQ(log->contactSelf, runner->GetComponent<engine::CapsuleCollider>());
    EXPECT_EQ(boxLog->contactSelf, box->GetComponent<engine::BoxCollider>());
    // The wall stopped it: its front face is at x = 2.5 and the capsule's radius is 0.5.
    EXPECT_LT(runner->transform()->position().x, 2.1f);
    EXPECT_TRUE(log->triggerEnters.empty());
}

TEST_F(PhysicsTest, KinematicBodyMeetsNoStaticSolid) {
    // Two solids pair only when a body is dynamic: a kinematic runner goes through the wall unheard.
    auto* wallLog = StaticBox("Wall", {3, 0, 0}, {1, 4, 4}, "Obstacle")->AddComponent<Recorder>();
    GameObject* runner = Runner({0, 0, 0}, {0.1f, 0, 0}, true);
    auto* log = runner->AddComponent<Recorder>();
    Steps(60);
    EXPECT_TRUE(log->collisions.empty());
    EXPECT_TRUE(wallLog->collisions.empty());
    // 60 steps of 0.1 take it to x = 6, clear through the wall at 2.5 to 3.5.
    EXPECT_GT(runner->transform()->position().x, 5.5f);
}

TEST_F(PhysicsTest, PassingThroughTaggedTriggerEntersAndExitsOnce) {
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        // The gate spans 1.75 to 2.25, so with a radius of 0.5 the runner is inside while its
        // centre is between about 1.25 and 2.75. The 50 steps carry it to 5, leaving time for both
        // the enter and the exit.
        GameObject* gate = StaticBox("Gate", {2, 0, 0}, {0.5f, 4, 4}, "Default", true);
        gate->SetTag("Finish");
        auto* gateLog = gate->AddComponent<Recorder>();
        GameObject* runner = Runner({0, 0, 0}, {0.1f, 0, 0}, kinematic);
        auto* log = runner->AddComponent<Recorder>();
        bool sawTag = false;
        // Asked inside the callback, so it shows that the collider handed over is usable there and
        // leads to the gate's tag.
        log->onTriggerEnter = [&](engine::Collider& other) { sawTag = other.CompareTag("Finish"); };
        Steps(50);
        EXPECT_EQ(log->triggerEnters, std::vector<std::string>{"Gate"});
        EXPECT_EQ(log->triggerExits, std::vector<std::string>{"Gate"});
        EXPECT_TRUE(sawTag);
        EXPECT_EQ(gateLog->triggerEnters, std::vector<std::string>{"Runner"});
        EXPECT_EQ(gateLog->triggerExits, std::vector<std::string>{"Runner"});
        EXPECT_TRUE(log->collisions.empty());
        EXPECT_GT(runner->transform()->position().x, 4.5f);  // a trigger stops nothing
        // Both go before the next round, or its runner would start inside this gate's path and
        // meet two gates.
        GameObject::DestroyImmediate(gate);
        GameObject::DestroyImmediate(runner);
    }
}

TEST_F(PhysicsTest, LayersSwitchedOffInTheMatrixReportNothing) {
    const int character = engine::LayerMask::NameToLayer("Character");
    const int obstacle = engine::LayerMask::NameToLayer("Obstacle");
    engine::Physics::IgnoreLayerCollision(character, obstacle);
    // Asked with the layers the other way round from the call above: ignoring a pair holds in both
    // directions.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(obstacle, character));
    auto* wallLog = StaticBox("Wall", {3, 0, 0}, {1, 4, 4}, "Obstacle")->AddComponent<Recorder>();
    auto* gateLog = StaticBox("Gate", {6, 0, 0}, {1, 4, 4}, "Obstacle", true)->AddComponent<Recorder>();
    // Steps of 0.2 take it to x = 10 in 50 steps, past both the solid wall and the trigger.
    GameObject* runner = Runner({0, 0, 0}, {0.2f, 0, 0});
    auto* log = runner->AddComponent<Recorder>();
    Steps(50);
    EXPECT_TRUE(log->collisions.empty());
    EXPECT_TRUE(log->triggerEnters.empty());
    EXPECT_TRUE(wallLog->collisions.empty());
    EXPECT_TRUE(gateLog->triggerEnters.empty());
    EXPECT_GT(runner->transform()->position().x, 9.0f);  // it went through the wall

    // Moved to a layer that meets the runner's, the wall stops it.
    GameObject* second = StaticBox("Second", {14, 0, 0}, {1, 4, 4}, "Obstacle");
    auto* secondLog = second->AddComponent<Recorder>();
    // One step on the ignored layer first, so that the change below is made to a collider the
    // world has already taken in.
    Steps(1);
    second->SetLayer(engine::LayerMask::NameToLayer("Default"));
    // The runner starts this stretch at about 10.2 and touches the face at 13.5 with its centre at
    // 13.0, some 14 steps on. Unstopped, it would reach about 18.
    Steps(40);
    EXPECT_EQ(secondLog->collisions, std::vector<std::string>{"Runner"});
    EXPECT_LT(runner->transform()->position().x, 13.1f);
}

// A static collider moved to another layer is paired again at once, even with a body already
// inside it that its old layer ignored; moved back, the pair ends.
TEST_F(PhysicsTest, AStaticColliderMovedToAnotherLayerMeetsWhatIsAlreadyInsideIt) {
    const int character = engine::LayerMask::NameToLayer("Character");
    const int obstacle = engine::LayerMask::NameToLayer("Obstacle");
    engine::Physics::IgnoreLayerCollision(character, obstacle);
    GameObject* gate = StaticBox("Gate", {0, 0, 0}, {4, 4, 4}, "Obstacle", true);
    auto* gateLog = gate->AddComponent<Recorder>();
    // Kinematic and given a step of zero, it stays at the gate's centre throughout, so the layer
    // is the only thing that can begin or end the pair.
    Runner({0, 0, 0}, {0, 0, 0}, true);
    Steps(2);
    EXPECT_TRUE(gateLog->triggerEnters.empty());
    gate->SetLayer(engine::LayerMask::NameToLayer("Default"));
    Steps(2);
    EXPECT_EQ(gateLog->triggerEnters, std::vector<std::string>{"Runner"});
    gate->SetLayer(obstacle);
    Steps(2);
    EXPECT_EQ(gateLog->triggerExits, std::vector<std::string>{"Runner"});
}

TEST_F(PhysicsTest, IgnoredLayersFromTheProjectFile) {
    const auto file = std::string(TESSEL_TEST_DATA_DIR) + "/physics/ProjectSettings.json";
    // Replaces the settings that SetUp loaded. One pair is ignored in this file and another is
    // not, so a matrix filled with a single answer would fail one of the checks.
    ASSERT_TRUE(engine::ProjectSettings::Load(file));
    const int character = engine::LayerMask::NameToLayer("Character");
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(character, engine::LayerMask::NameToLayer("Water")));
    EXPECT_FALSE(
        engine::Physics::GetIgnoreLayerCollision(character, engine::LayerMask::NameToLayer("Obstacle")));
}

TEST_F(PhysicsTest, RagdollSwitchedToDynamicSolidsFallsAndStaysJointed) {
    // Three bones in a row along x, each jointed to the one before at their touching ends.
    std::vector<GameObject*> bones;
    // Holds the bodies in the order of the bones, so that while a bone is being built the last
    // entry is still the body of the one before it.
    std::vector<engine::Rigidbody*> bodies;
    for (int i = 0; i < 3; ++i) {
        GameObject* bone = GameObject::Create("Bone" + std::to_string(i));
        bone->transform()->SetPosition({static_cast<float>(i), 10, 0});
        auto* capsule = bone->AddComponent<engine::CapsuleCollider>();
        // Axis 0 lays the capsule along x, in line with the row; the default, 1, would stand it
        // upright.
        capsule->SetDirection(0);
        capsule->SetRadius(0.2f);
        capsule->SetHeight(0.9f);
        // The ragdoll starts as kinematic triggers, which nothing pushes and gravity does not
        // move. The joints are made in this state and must survive the switch to dynamic solids
        // below.
        capsule->SetIsTrigger(true);
        auto* body = bone->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        if (i > 0) {
            auto* joint = bone->AddComponent<engine::CharacterJoint>();
            joint->SetConnectedBody(bodies.back());
            // In the bone's own space. For the bone at x = 1 this is x = 0.5, which is also the
            // +0.5 end of the bone at 0, so the joint starts with no gap to close.
            joint->SetAnchor({-0.5f, 0, 0});
            EXPECT_TRUE(joint->IsJoined());
        }
        bones.push_back(bone);
        bodies.push_back(body);
    }
    Steps(10);
    EXPECT_FLOAT_EQ(bones[2]->transform()->position().y, 10);  // kinematic: held in place

    // All the bones are switched before the next step, so no step sees a chain that is half
    // kinematic and half dynamic.
    for (GameObject* bone : bones) {
        bone->GetComponent<engine::CapsuleCollider>()->SetIsTrigger(false);
        bone->GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
    }
    Steps(50);  // one second
    // One second of free fall is about 5 units, from 10 to about 5.
    for (GameObject* bone : bones) EXPECT_LT(bone->transform()->position().y, 7);
    for (int i = 1; i < 3; ++i) {
        auto* joint = bones[static_cast<size_t>(i)]->GetComponent<engine::CharacterJoint>();
        EXPECT_TRUE(joint->IsJoined());
        // Each bone's start still meets the previous bone's end.
        const Vector3 here = bones[static_cast<size_t>(i)]->transform()->TransformPoint({-0.5f, 0, 0});
        // Taken through both transforms, so the two points must meet however the bones have turned
        // during the fall.
        const Vector3 there = bones[static_cast<size_t>(i) - 1]->transform()->TransformPoint({0.5f, 0, 0});
        EXPECT_LT(Vector3::Distance(here, there), 0.05f) << "joint " << i;
    }
}

// Each case starts a ball at rest without gravity, pushes it once and takes one step, so the
// velocity comes from that push alone.
TEST_F(PhysicsTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        engine::ForceMode mode;
        float mass;
        Vector3 push;
        float expected;  // velocity along x after one 0.02 s step
    };
    // An impulse is divided by the mass: 60 / 2 = 30. A velocity change ignores it: 5 stays 5. A
    // force is divided by the mass and spread over the step: 100 / 2 * 0.02 = 1. An acceleration
    // takes only the step: 100 * 0.02 = 2.
    const Case cases[] = {
        {engine::ForceMode::Impulse, 1, {60, 0, 0}, 60},      {engine::ForceMode::Impulse, 2, {60, 0, 0}, 30},
        {engine::ForceMode::VelocityChange, 2, {5, 0, 0}, 5}, {engine::ForceMode::Force, 2, {100, 0, 0}, 1},
        {engine::ForceMode::Acceleration, 2, {100, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* o = GameObject::Create("Ball");
        o->AddComponent<engine::SphereCollider>();
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetMass(c.mass);
        body->SetUseGravity(false);
        body->AddForce(c.push, c.mode);
        Steps(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-3f);
        // The body already moves with its new velocity in the step that changed it: 60 * 0.02 =
        // 1.2 and not 0.
        EXPECT_NEAR(o->transform()->position().x, c.expected * 0.02f, 1e-4f);
        // The next ball is made at the origin too and would overlap this one if it stayed.
        GameObject::DestroyImmediate(o);
    }
}

// Velocities given while the object is inactive are the ones it starts with.
TEST_F(PhysicsTest, ABodyKeepsTheVelocitiesGivenBeforeItEntersTheWorld) {
    GameObject* top = GameObject::Create("Top");
    // Switched off before the components are added, so the body is outside the world when its
    // velocities are set and has to carry them in later.
    top->SetActive(false);
    top->AddComponent<engine::SphereCollider>();
    auto* body = top->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    body->SetAngularVelocity({0, 3, 0});
    top->SetActive(true);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(body->angularVelocity().y, 3.0f, 1e-2f);
    // And what it had when switched off is what it has when switched on again.
    body->SetVelocity({2, 0, 0});
    body->SetAngularVelocity({0, 5, 0});
    Steps(1);
    // Off and on with no step in between: the velocities must survive leaving and entering the
    // world.
    top->SetActive(false);
    top->SetActive(true);
    Steps(1);
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(body->angularVelocity().y, 5.0f, 0.05f);  // less its damping
}

TEST_F(PhysicsTest, ChangingFixedDeltaTimeChangesTheStepLength) {
    GameObject* o = GameObject::Create("Ball");
    o->AddComponent<engine::SphereCollider>();
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    Frames(1, 0.02);
    EXPECT_NEAR(o->transform()->position().x, 0.02f, 1e-5f);
    engine::Time::SetFixedDeltaTime(0.005f);
    // If the old step of 0.02 were still in force, a frame of 0.005 would not be due for a step
    // and the ball would stay at 0.02. With the new one it adds 1 * 0.005, giving 0.025.
    Frames(1, 0.005);
    EXPECT_NEAR(o->transform()->position().x, 0.025f, 1e-5f);
}

TEST_F(PhysicsTest, DestroyedColliderReportsNothingMore) {
    // Two gates the runner enters in the same step; whichever reports first destroys the runner.
    int enters = 0;
    // The gates lie on either side of the runner's path, from z = -0.55 to -0.05 and from 0.05 to
    // 0.55. Its radius of 0.5 reaches into both, by symmetry at the same x.
    for (float z : {-0.3f, 0.3f}) {
        auto* log = StaticBox("Gate", {1, 0, z}, {0.5f, 4, 0.5f}, "Default", true)->AddComponent<Recorder>();
        log->onTriggerEnter = [&enters](engine::Collider& other) {
            ++enters;
            // The runner dies in the middle of the step's callbacks, so the enter still due at the
            // other gate has to be dropped; otherwise the count would be 2.
            GameObject::DestroyImmediate(other.gameObject());
        };
    }
    Runner({0, 0, 0}, {0.1f, 0, 0});
    Steps(20);
    EXPECT_EQ(enters, 1);

    // Destroyed while inside a trigger: no exit, for it or anyone.
    auto* wide = StaticBox("Wide", {10, 0, 0}, {4, 4, 4}, "Default", true)->AddComponent<Recorder>();
    GameObject* runner = Runner({10, 0, 0}, {0, 0, 0});
    Steps(2);
    EXPECT_EQ(wide->triggerEnters.size(), 1u);
    // Destroy takes effect at the end of the frame, unlike the DestroyImmediate above, so this
    // covers the other way an object can go while inside a trigger.
    GameObject::Destroy(runner);
    Steps(3);
    EXPECT_TRUE(wide->triggerExits.empty());
}

// Pairs are kept sorted by the colliders' ids, so the order objects are made in decides which pair
// of a step sorts first; each order must give the same calls.
TEST_F(PhysicsTest, LeavingOneTriggerForAnotherInOneStepExitsOnceAndEntersOnce) {
    const char* orders[] = {"AB-", "-AB", "A-B", "B-A"};  // '-' is the runner
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        // Indexed by letter, A at 0 and B at 1, so the checks below can speak of A and B whichever
        // was made first.
        GameObject* made[2] = {};
        GameObject* runner = nullptr;
        // Makes the objects in the order of the string. A is centred at x = -1, where the runner
        // also starts, and B at x = 1.
        for (const char* c = order; *c; ++c) {
            if (*c == '-')
                runner = Runner({-1, 0, 0}, {0, 0, 0});
            else
                made[*c - 'A'] = StaticBox(std::string(1, *c), {*c == 'A' ? -1.0f : 1.0f, 0, 0}, {1, 4, 4},
                                           "Default", true);
        }
        auto* a = made[0]->AddComponent<Recorder>();
        auto* b = made[1]->AddComponent<Recorder>();
        auto* log = runner->AddComponent<Recorder>();
        Steps(2);
        ASSERT_EQ(log->triggerEnters, std::vector<std::string>{"A"});
        // The boxes span -1.5 to -0.5 and 0.5 to 1.5. A step of 2 takes the runner from -1 to 1,
        // so the same step ends one pair and begins the other.
        runner->GetComponent<Mover>()->step = {2, 0, 0};  // from A's middle to B's in one step
        Steps(1);
        // Back to zero at once, or the next step would carry the runner on to x = 3 and out of B.
        runner->GetComponent<Mover>()->step = {0, 0, 0};
        Steps(3);
        EXPECT_EQ(a->triggerEnters, std::vector<std::string>{"Runner"});
        EXPECT_EQ(a->triggerExits, std::vector<std::string>{"Runner"});
        EXPECT_EQ(b->triggerEnters, std::vector<std::string>{"Runner"});
        EXPECT_TRUE(b->triggerExits.empty());
        EXPECT_EQ(log->triggerEnters, (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(log->triggerExits, std::vector<std::string>{"A"});
        // Cleared before the next order, whose boxes and runner take the same places.
        for (GameObject* o : {made[0], made[1], runner}) GameObject::DestroyImmediate(o);
    }
}

// Whichever of the two is made first, a falling body lands on a static floor and says so, and a
// kinematic one resting in a static solid hears nothing.
TEST_F(PhysicsTest, BodiesMeetStaticSolidsWhicheverIsMadeFirst) {
    for (const bool kinematic : {false, true}) {
        for (const bool bodyFirst : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (kinematic ? "kinematic" : "dynamic")
                                              << (bodyFirst ? ", body first" : ", floor first"));
            GameObject* floor = nullptr;
            // Wrapped in a lambda so that the same floor can be made either before or after the
            // crate.
            auto makeFloor = [&] { floor = StaticBox("Floor", {0, 0, 0}, {10, 1, 10}, "Default"); };
            if (!bodyFirst) makeFloor();
            GameObject* crate = GameObject::Create("Crate");
            // At 0.5 the kinematic crate spans 0 to 1 and sits half in the floor, whose top is at
            // 0.5. At 2.0 the dynamic one starts with its underside 1 above the floor and has 1.2
            // s to land.
            crate->transform()->SetPosition({0, kinematic ? 0.5f : 2.0f, 0});
            crate->AddComponent<engine::BoxCollider>();
            crate->AddComponent<engine::Rigidbody>()->SetIsKinematic(kinematic);
            auto* log = crate->AddComponent<Recorder>();
            if (bodyFirst) makeFloor();
            // Added once both objects exist but before the first step, so no callback can be
            // missed.
            auto* floorLog = floor->AddComponent<Recorder>();
            Steps(60);
            if (kinematic) {
                EXPECT_TRUE(log->collisions.empty());
                EXPECT_TRUE(floorLog->collisions.empty());
                // Compared exactly: nothing moves a kinematic body here, so its height must not
                // even pick up rounding.
                EXPECT_EQ(crate->transform()->position().y, 0.5f);
            } else {
                EXPECT_EQ(log->collisions, std::vector<std::string>{"Floor"});
                EXPECT_EQ(floorLog->collisions, std::vector<std::string>{"Crate"});
                EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.05f) << "on the floor's top";
            }
            GameObject::DestroyImmediate(crate);
            GameObject::DestroyImmediate(floor);
        }
    }
}

// Switched off inside a trigger, a collider leaves without an exit; switched on again, even before
// the next step, it is a newcomer and enters again; moved out while off, it never exits.
TEST_F(PhysicsTest, AColliderSwitchedOffAndOnInsideATriggerEntersAfreshWithNoExit) {
    auto* zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4}, "Default", true)->AddComponent<Recorder>();
    GameObject* runner = Runner({0, 0, 0}, {0, 0, 0});
    auto* log = runner->AddComponent<Recorder>();
    auto* capsule = runner->GetComponent<engine::CapsuleCollider>();
    Steps(2);
    ASSERT_EQ(zone->triggerEnters.size(), 1u);
    capsule->SetEnabled(false);
    Steps(2);
    capsule->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(zone->triggerEnters.size(), 2u) << "off for a while";
    // No step runs between these two calls, so the world cannot learn of the absence by comparing
    // one step's pairs with the next; it still has to count the capsule as new.
    capsule->SetEnabled(false);
    capsule->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(zone->triggerEnters.size(), 3u) << "off and on between two steps";
    capsule->SetEnabled(false);
    // The Mover queues a move from its FixedUpdate; with it off, the position written to the
    // transform is the only thing that places the runner.
    runner->GetComponent<Mover>()->SetEnabled(false);
    runner->transform()->SetPosition({10, 0, 0});
    capsule->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(runner->transform()->position().x, 10.0f);
    // Still three: switched on again at x = 10, outside the zone, the capsule neither enters nor
    // makes up for the exit it missed.
    EXPECT_EQ(zone->triggerEnters, std::vector<std::string>(3, "Runner"));
    EXPECT_EQ(log->triggerEnters, std::vector<std::string>(3, "Zone"));
    EXPECT_TRUE(zone->triggerExits.empty());
    EXPECT_TRUE(log->triggerExits.empty());
}

// A trigger a body carries stops nothing, like any trigger: a crate falls through it and hears of it.
TEST_F(PhysicsTest, ATriggerABodyCarriesStopsNothing) {
    for (const bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        GameObject* platform = GameObject::Create("Platform");
        auto* zone = platform->AddComponent<engine::BoxCollider>();
        zone->SetSize({4, 1, 4});
        zone->SetIsTrigger(true);
        auto* body = platform->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(kinematic);
        // Frozen in every axis, so that the dynamic platform stays exactly at y = 0 as the
        // kinematic one does, and the final check can compare without a tolerance.
        body->SetConstraints(engine::FreezeAll);
        GameObject* crate = GameObject::Create("Crate");
        crate->transform()->SetPosition({0, 3, 0});
        crate->AddComponent<engine::BoxCollider>();
        crate->AddComponent<engine::Rigidbody>();
        auto* log = crate->AddComponent<Recorder>();
        // 1.2 s of free fall is about 7 units, from 3 to about -4. Had the platform been solid,
        // the crate would have come to rest at y = 1.
        Steps(60);
        EXPECT_EQ(log->triggerEnters, std::vector<std::string>{"Platform"});
        EXPECT_LT(crate->transform()->position().y, -2.0f) << "fell through";
        EXPECT_EQ(platform->transform()->position().y, 0.0f);
        GameObject::DestroyImmediate(crate);
        GameObject::DestroyImmediate(platform);
    }
}

// No step is run anywhere in this test: switching a collider, switching its object and moving its
// transform must all show in the very next query.
TEST_F(PhysicsTest, CollidersJoinAndLeaveTheWorldAtOnce) {
    GameObject* wall = StaticBox("Wall", {0, 0, 5}, {2, 2, 1}, "Default");
    auto* box = wall->GetComponent<engine::BoxCollider>();
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The box's near face is at 5 - 0.5 = 4.5, and its normal points back at the ray's start.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

    box->SetEnabled(false);
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    box->SetEnabled(true);
    EXPECT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    wall->SetActive(false);
    EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // An inactive object takes its collider out of the world, though the component itself is still
    // there and still enabled.
    EXPECT_FALSE(box->IsInWorld());
    wall->SetActive(true);
    // A moved transform moves its collider.
    wall->transform()->SetPosition({0, 0, 8});
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(box->bounds().center().z, 8, 1e-3f);
}

// Along z the trigger spans 1.4 to 1.6, the near box 2.5 to 3.5 and the far box 5.5 to 6.5, so
// each ray below shows its filter by which of them it reaches first.
TEST_F(PhysicsTest, QueriesHonourLayerMasksAndTriggers) {
    StaticBox("Near", {0, 0, 3}, {1, 1, 1}, "Obstacle");
    StaticBox("Trigger", {0, 0, 1.5f}, {1, 1, 0.2f}, "Default", true);
    StaticBox("Far", {0, 0, 6}, {1, 1, 1}, "Default");
    engine::RaycastHit hit;
    // With no filter given, a ray also hits triggers; passing false as the last argument below
    // leaves them out.
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Trigger");
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, engine::Physics::AllLayers, false));
    EXPECT_EQ(hit.collider->gameObject()->name, "Near");
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100,
                                         engine::LayerMask::GetMask({"Default"}), false));
    EXPECT_EQ(hit.collider->gameObject()->name, "Far");
    // The limit of 5 falls short of the far box's face at 5.5, and the two nearer colliders are
    // filtered out.
    EXPECT_FALSE(
        engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 5.0f, engine::LayerMask::GetMask({"Default"}), false));

    // The sphere reaches from z = 1.4 to 3.4: into the trigger and the near box, and 2.1 short of
    // the far one.
    auto found = engine::Physics::OverlapSphere({0, 0, 2.4f}, 1.0f);
    EXPECT_EQ(found.size(), 2u);  // the trigger and the near box
    found = engine::Physics::OverlapSphere({0, 0, 2.4f}, 1.0f, engine::LayerMask::GetMask({"Obstacle"}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject()->name, "Near");
    EXPECT_TRUE(engine::Physics::OverlapSphere({0, 0, -5}, 1.0f).empty());
}

TEST_F(PhysicsTest, ComputePenetrationSaysHowToSeparate) {
    auto* a = GameObject::Create("A")->AddComponent<engine::BoxCollider>();
    auto* b = GameObject::Create("B")->AddComponent<engine::BoxCollider>();
    Vector3 direction;
    float distance = 0;
    // The poses are passed in and used instead of the objects' own, which both stand at the
    // origin. Unit boxes 0.75 apart overlap by 0.25, and the direction is the way the first one
    // must move to get clear, here towards -x.
    ASSERT_TRUE(engine::Physics::ComputePenetration(*a, {0, 0, 0}, engine::Quaternion::identity(), *b,
                                                    {0.75f, 0, 0}, engine::Quaternion::identity(), direction,
                                                    distance));
    EXPECT_NEAR(direction.x, -1, 1e-3f);
    EXPECT_NEAR(distance, 0.25f, 0.01f);
    // Centres 1.5 apart leave a gap of 0.5 between the boxes, so there is nothing to separate.
    EXPECT_FALSE(engine::Physics::ComputePenetration(*a, {0, 0, 0}, engine::Quaternion::identity(), *b,
                                                     {1.5f, 0, 0}, engine::Quaternion::identity(), direction,
                                                     distance));
    // A convex hull of a unit cube's corners behaves as the box does.
    auto* hull = GameObject::Create("Hull")->AddComponent<engine::MeshCollider>();
    std::vector<Vector3> corners;
    // The three low bits of i choose the signs of x, y and z: i = 5, binary 101, gives (0.5, -0.5,
    // 0.5). Counting to 7 gives each corner once.
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    hull->SetPoints(corners);
    // The hull is 0.8 above the box, so they overlap by 1 - 0.8 = 0.2 and the shortest way out is
    // up.
    ASSERT_TRUE(engine::Physics::ComputePenetration(*hull, {0, 0.8f, 0}, engine::Quaternion::identity(), *b,
                                                    {0, 0, 0}, engine::Quaternion::identity(), direction,
                                                    distance));
    EXPECT_NEAR(direction.y, 1, 1e-3f);
    EXPECT_NEAR(distance, 0.2f, 0.02f);
}

TEST_F(PhysicsTest, StaticCollidersOfAPileBecomePartOfABodyAddedLater) {
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 5, 0});
    crate->AddComponent<engine::BoxCollider>();
    auto* sensor = crate->AddComponent<engine::SphereCollider>();
    sensor->SetIsTrigger(true);
    EXPECT_EQ(sensor->attachedRigidbody(), nullptr);
    // Added after the colliders, the body has to take over both of those already on the object,
    // which until now were static.
    auto* body = crate->AddComponent<engine::Rigidbody>();
    EXPECT_EQ(sensor->attachedRigidbody(), body);
    EXPECT_EQ(crate->GetComponent<engine::BoxCollider>()->attachedRigidbody(), body);
    StaticBox("Floor", {0, 0, 0}, {10, 1, 10}, "Default");
    Steps(100);
    // Resting on the floor's top (y = 0.5) with its half height of 0.5.
    EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.05f);
    crate->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    EXPECT_TRUE(body->isKinematic());
    // Only the Rigidbody component is destroyed. The object and its colliders live on and must
    // return to being static ones.
    GameObject::DestroyImmediate(body);
    EXPECT_EQ(sensor->attachedRigidbody(), nullptr);
    EXPECT_TRUE(sensor->IsInWorld());
    // Without its body the crate's box is a static one, still there to hit.
    engine::RaycastHit hit;
    // Triggers are left out because the sensor sphere shares the crate's place, and the ray from
    // above would meet it at the same height as the box.
    ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100,
                                         engine::Physics::DefaultRaycastLayers, false));
    EXPECT_EQ(hit.collider, crate->GetComponent<engine::BoxCollider>());
}

TEST_F(PhysicsTest, CallbacksGoToTheColliderAndItsBodysObjects) {
    GameObject* ship = GameObject::Create("Ship");
    // The body is on the parent and the collider on the child, so ship and hull hear of a hit by
    // different routes: the hull as owner of the collider, the ship as owner of the body.
    auto* body = ship->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({5, 0, 0});
    auto* shipLog = ship->AddComponent<Recorder>();
    GameObject* hull = GameObject::Create("Hull");
    hull->transform()->SetParent(ship->transform(), false);
    auto* hullLog = hull->AddComponent<Recorder>();
    auto* sphere = hull->AddComponent<engine::SphereCollider>();
    // The hull has no body of its own, so its collider attaches to the nearest one above it.
    EXPECT_EQ(sphere->attachedRigidbody(), body);
    auto* sleepyLog = hull->AddComponent<Recorder>();
    sleepyLog->SetEnabled(false);  // disabled behaviours hear it too, so they can switch themselves on
    StaticBox("Dock", {3, 0, 0}, {1, 2, 2}, "Default");
    // The dock's face is at 2.5, so the sphere touches it at x = 2.0, after 0.4 s at speed 5:
    // about half of these 40 steps.
    Steps(40);
    EXPECT_EQ(hullLog->collisions, std::vector<std::string>{"Dock"});
    EXPECT_EQ(shipLog->collisions, std::vector<std::string>{"Dock"});
    EXPECT_EQ(sleepyLog->collisions, std::vector<std::string>{"Dock"});
}

TEST_F(PhysicsTest, TriggerCallsGoOnceToTheColliderAndOnceToItsBodysObject) {
    GameObject* ship = GameObject::Create("Ship");
    auto* body = ship->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({5, 0, 0});
    auto* shipLog = ship->AddComponent<Recorder>();
    GameObject* sensor = GameObject::Create("Sensor");
    sensor->transform()->SetParent(ship->transform(), false);
    sensor->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    auto* sensorLog = sensor->AddComponent<Recorder>();
    StaticBox("Dock", {3, 0, 0}, {1, 2, 2}, "Default");
    // 1.2 s at speed 5 is 6 units. The sensor is out of the dock once its centre passes 4.0, so
    // the exit falls within this run.
    Steps(60);  // through the dock and out
    // The same pair is told to both objects; an exact one-element list on each side rules out a
    // second call to either.
    EXPECT_EQ(sensorLog->triggerEnters, std::vector<std::string>{"Dock"});
    EXPECT_EQ(shipLog->triggerEnters, std::vector<std::string>{"Dock"});
    EXPECT_EQ(sensorLog->triggerExits, std::vector<std::string>{"Dock"});
    EXPECT_EQ(shipLog->triggerExits, std::vector<std::string>{"Dock"});
}

// A body's trigger on a child sits where the child is, not at the body's origin.
TEST_F(PhysicsTest, ABodysTriggerOnAChildSitsWhereTheChildIs) {
    auto* crateLog = StaticBox("Crate", {5, 0, 0}, {1, 1, 1}, "Default")->AddComponent<Recorder>();
    GameObject* cart = GameObject::Create("Cart");
    auto* body = cart->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    GameObject* reach = GameObject::Create("Reach");
    reach->transform()->SetParent(cart->transform(), false);
    // The crate spans 4.5 to 5.5 in x while the cart stays at the origin. A sphere wrongly placed
    // at the body's origin would reach only to 0.5 and never meet it.
    reach->transform()->SetLocalPosition({5, 0, 0});
    reach->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    Steps(2);
    EXPECT_EQ(crateLog->triggerEnters, std::vector<std::string>{"Reach"});
}

// MovePosition moves a dynamic body for one step; afterwards it goes on as it went before.
TEST_F(PhysicsTest, ADynamicBodyMovedByMovePositionKeepsItsVelocity) {
    GameObject* puck = GameObject::Create("Puck");
    puck->AddComponent<engine::SphereCollider>();
    auto* body = puck->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, 2, 0});
    Steps(1);
    // The y of the target is the body's own, so only x is asked to change. Covering 1 unit in one
    // step amounts to a speed of 50, none of which may be left over afterwards.
    body->MovePosition({1, body->position().y, 0});
    Steps(1);
    EXPECT_NEAR(puck->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(body->velocity().y, 2.0f, 1e-3f);
}

// A kinematic body's queued move and turn reach its transform, its children and the trigger a
// child carries; a move to where it already is writes nothing (its subtree stays clean).
TEST_F(PhysicsTest, AKinematicBodyTakesItsMovesToItsTransformChildrenAndTriggers) {
    // Repeats its move or turn in each fixed step, so from the second step on the body is sent to
    // where it already is.
    struct Driver : engine::Behaviour {
        bool move = false, turn = false;
        Vector3 to;
        engine::Quaternion rotation;
        void FixedUpdate() override {
            auto* body = GetComponent<engine::Rigidbody>();
            if (move) body->MovePosition(to);
            if (turn) body->MoveRotation(rotation);
        }
    };
    const Vector3 start{0, 0, 0}, target{3, 0, 1}, arm{2, 0, 0};
    const engine::Quaternion startTurn = engine::Quaternion::Euler(0, 30, 0);
    const engine::Quaternion targetTurn = engine::Quaternion::Euler(0, 90, 0);
    struct Case {
        const char* name;
        bool move, turn;
        Vector3 to;
    };
    for (const Case& c :
         {Case{"move", true, false, target}, Case{"turn", false, true, start},
          Case{"move and turn", true, true, target}, Case{"move to where it is", true, false, start}}) {
        SCOPED_TRACE(c.name);
        GameObject* cart = GameObject::Create("Cart");
        cart->transform()->SetPositionAndRotation(start, startTurn);
        auto* body = cart->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        auto* driver = cart->AddComponent<Driver>();
        driver->move = c.move;
        driver->turn = c.turn;
        driver->to = c.to;
        driver->rotation = targetTurn;
        GameObject* reach = GameObject::Create("Reach");
        reach->transform()->SetParent(cart->transform(), false);
        reach->transform()->SetLocalPosition(arm);
        reach->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        reach->GetComponent<engine::SphereCollider>()->SetIsTrigger(true);
        // A case that does not turn keeps the starting rotation, so this is the rotation expected
        // at the end.
        const engine::Quaternion turn = c.turn ? targetTurn : startTurn;
        // The child's expected place: its arm turned with the cart and added to where the cart
        // ends. The crate is put there, so the child's trigger enters it only if both the move and
        // the turn reach it.
        const Vector3 reachAt = c.to + turn * arm;
        GameObject* crate = StaticBox("Crate", reachAt, {0.5f, 0.5f, 0.5f}, "Default");
        auto* crateLog = crate->AddComponent<Recorder>();
        // Read after the whole hierarchy is set up, so that any later change comes from the
        // physics steps.
        const uint32_t cartVersion = cart->transform()->worldVersion();
        const uint32_t reachVersion = reach->transform()->worldVersion();

        Steps(3);
        const Vector3 at = cart->transform()->position(), reached = reach->transform()->position();
        EXPECT_LT((at - c.to).magnitude(), 1e-5f);
        EXPECT_LT(engine::Quaternion::Angle(cart->transform()->rotation(), turn), 0.01f);
        EXPECT_LT((reached - reachAt).magnitude(), 1e-4f);
        // In the last case the trigger is inside the crate from the start; in the others it
        // arrives during the run. Both must give a single enter, although the move is queued again
        // in each step.
        EXPECT_EQ(crateLog->triggerEnters, std::vector<std::string>{"Reach"});
        EXPECT_TRUE(crateLog->triggerExits.empty());
        // True only for the move to the starting point. There the versions must be untouched,
        // because any write to the transform, even of equal values, would count as a change for
        // its children.
        if (!c.turn && (c.to - start).magnitude() == 0) {
            EXPECT_EQ(cart->transform()->worldVersion(), cartVersion);
            EXPECT_EQ(reach->transform()->worldVersion(), reachVersion);
        }
        GameObject::DestroyImmediate(crate);
        GameObject::DestroyImmediate(cart);
    }
}

// A long MovePosition widens the body's broadphase box over its whole way for that step; once
// back in a stretch it already crossed, the box is narrowed again and the pairs along the way go,
// instead of being looked at every step from then on.
TEST_F(PhysicsTest, ABodySentFarAndBackKeepsNoPairsAlongItsWay) {
    // The gates stand at x = 0, 2, and so on up to 198.
    for (int i = 0; i < 100; ++i) StaticBox("Gate", {i * 2.0f, 0, 0}, {0.2f, 3, 3}, "Default", true);
    GameObject* runner = GameObject::Create("Runner");
    runner->transform()->SetPosition({-1, 0, 0});
    runner->AddComponent<engine::CapsuleCollider>();
    auto* body = runner->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    // Reads Bullet's own count of broadphase pairs, since leftover pairs cost time without causing
    // a callback that a Recorder could notice.
    auto pairs = [] {
        return engine::detail::BulletAccess::World(engine::PhysicsWorld::Get())
            .getPairCache()
            ->getNumOverlappingPairs();
    };
    Steps(2);
    // The capsule spans -1.5 to -0.5 and the first gate begins at -0.1, so nothing is paired yet.
    EXPECT_EQ(pairs(), 0);
    // 199 is just beyond the last gate, so the way there and the way back each sweep over all 100
    // of them.
    body->MovePosition({199, 0, 0});
    Steps(1);
    body->MovePosition({-1, 0, 0});
    Steps(1);
    EXPECT_GT(pairs(), 50);  // the way there and back
    Steps(100);
    // One pair is tolerated, as the first gate stands close to where the runner ends up.
    EXPECT_LE(pairs(), 1);
    EXPECT_NEAR(runner->transform()->position().x, -1, 1e-3f);
}

TEST_F(PhysicsTest, ScalingAStaticColliderResizesItsShape) {
    GameObject* wall = StaticBox("Wall", {0, 0, 5}, {1, 1, 1}, "Default");
    // At size 1 the wall reaches only to y = 0.5, so a ray at height 1.5 passes over it.
    EXPECT_FALSE(engine::Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}));
    wall->transform()->SetLocalScale({4, 4, 4});
    engine::RaycastHit hit;
    // Scaled by 4 the wall reaches up to y = 2 and its near face moves to 5 - 2 = 3. No step is
    // run in between, so the query itself has to notice the new scale.
    ASSERT_TRUE(engine::Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3, 1e-3f);
}

TEST_F(PhysicsTest, BadSettingsAreRefused) {
    engine::Debug::SetStderrEnabled(false);
    auto* sphere = GameObject::Create("S")->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(-1);
    // A refused setting leaves the old value, here the default radius; the mass and the axis below
    // behave the same way.
    EXPECT_FLOAT_EQ(sphere->radius(), 0.5f);
    auto* body = sphere->gameObject()->AddComponent<engine::Rigidbody>();
    body->SetMass(0);
    EXPECT_FLOAT_EQ(body->mass(), 1);
    auto* capsule = GameObject::Create("C")->AddComponent<engine::CapsuleCollider>();
    // The axes are 0 to 2 for x, y and z, so 3 is the first value out of range and the default, y,
    // stays.
    capsule->SetDirection(3);
    EXPECT_EQ(capsule->direction(), 1);
    engine::Debug::SetStderrEnabled(true);
}

}  // namespace

// The world looks only at static colliders whose transforms noticed a change; each way a static
// collider can change must still reach the next step (or query).
class StaticChangeTest : public PhysicsTest {
protected:
    // How far along +z from (x, 0, 0) the first collider on `mask` is, or -1.
    static float HitDistance(float x, int mask = engine::Physics::AllLayers) {
        // The ray reaches 100 units. A miss gives -1, which no real distance can be, so a test can
        // compare for it exactly.
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 100, mask)) return -1;
        return hit.distance;
    }
};

TEST_F(StaticChangeTest, AStaticMovedThroughAnAncestorIsSeen) {
    // The grandparent moves: the collider two levels down follows, each time it moves.
    GameObject* top = GameObject::Create("Top");
    GameObject* middle = GameObject::Create("Middle");
    // The wall ends up two levels below the top object and carries the only collider, so a move of
    // either ancestor has to be passed down to it.
    middle->transform()->SetParent(top->transform());
    GameObject* wall = StaticBox("Wall", {0, 0, 5}, {1, 1, 1}, "Default");
    wall->transform()->SetParent(middle->transform());
    Steps(1);
    EXPECT_NEAR(HitDistance(0), 4.5f, 1e-3f);
    top->transform()->SetPosition({0, 0, 2});
    Steps(1);
    // 2 further along z than before: 4.5 + 2.
    EXPECT_NEAR(HitDistance(0), 6.5f, 1e-3f);
    // Moved twice between steps (the second finds the subtree dirty already), then once more.
    top->transform()->SetPosition({10, 0, 0});
    middle->transform()->SetLocalPosition({0, 0, 1});
    Steps(1);
    EXPECT_EQ(HitDistance(0), -1);
    // The top object's move also put its z back to 0, so the wall is at z = 5 + 1 = 6 with its
    // face at 5.5, now in the column x = 10.
    EXPECT_NEAR(HitDistance(10), 5.5f, 1e-3f);
    top->transform()->SetPosition({20, 0, 0});
    // Asked without a step, so the query has to bring the moved static up to date by itself.
    EXPECT_NEAR(HitDistance(20), 5.5f, 1e-3f);
    // Taken from under its parent: placed where it is in the world, and followed from there.
    wall->transform()->SetParent(nullptr);
    // The former ancestor moves away; if the wall were still tied to it, the wall would leave x =
    // 20 and the ray would miss.
    top->transform()->SetPosition({0, 0, 0});
    EXPECT_NEAR(HitDistance(20), 5.5f, 1e-3f);
}

TEST_F(StaticChangeTest, AStaticsLayerChangeIsSeenByTheNextStep) {
    // Pairing goes by the layer the world last took (queries read the object's own layer).
    const int character = engine::LayerMask::NameToLayer("Character");
    const int obstacle = engine::LayerMask::NameToLayer("Obstacle");
    engine::Physics::IgnoreLayerCollision(character, obstacle);
    // The gate spans 8 to 12 in x, far from the runner at 0, and its layer is ignored as well, so
    // two things must change before they can pair.
    GameObject* gate = StaticBox("Gate", {10, 0, 0}, {4, 4, 4}, "Obstacle", true);
    auto* log = gate->AddComponent<Recorder>();
    Runner({0, 0, 0}, {0, 0, 0}, true);
    Steps(2);
    // Moved onto the runner and given a layer that meets it, in one step: both are taken.
    gate->transform()->SetPosition({0, 0, 0});
    // If only one of the two changes were taken, the gate would be either on the runner but
    // ignored, or on a layer that meets it but out of reach.
    gate->SetLayer(engine::LayerMask::NameToLayer("Default"));
    Steps(1);
    EXPECT_EQ(log->triggerEnters, std::vector<std::string>{"Runner"});
    // A layer change alone, on a static synced since.
    gate->SetLayer(obstacle);
    // A single step has to be enough, both to end the pair here and to begin it again below.
    Steps(1);
    EXPECT_EQ(log->triggerExits, std::vector<std::string>{"Runner"});
    gate->SetLayer(engine::LayerMask::NameToLayer("Default"));
    Steps(1);
    EXPECT_EQ(log->triggerEnters, (std::vector<std::string>{"Runner", "Runner"}));
}

TEST_F(StaticChangeTest, AStaticMovedInTheFrameItWasMadeIsSeenWhereItWasMoved) {
    GameObject* gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, "Default", true);
    auto* log = gate->AddComponent<Recorder>();
    // Moved before the world has taken a single step with it, so the place it was made at must
    // never be used.
    gate->transform()->SetPosition({10, 0, 0});
    GameObject* parent = GameObject::Create("Parent");
    GameObject* wall = StaticBox("Wall", {0, 0, 5}, {1, 1, 1}, "Default");
    wall->transform()->SetParent(parent->transform(), false);
    // The wall is moved by its parent alone; its own local position stays as it was made.
    parent->transform()->SetPosition({20, 0, 0});
    Runner({10, 0, 0}, {0, 0, 0}, true);
    Steps(1);
    EXPECT_EQ(log->triggerEnters, std::vector<std::string>{"Runner"});
    // The mask leaves out the runner, which is on the Character layer. A miss at x = 0 shows that
    // neither the gate nor the wall was left behind where it was made.
    EXPECT_EQ(HitDistance(0, engine::LayerMask::GetMask({"Default"})), -1);
    EXPECT_NEAR(HitDistance(20, engine::LayerMask::GetMask({"Default"})), 4.5f, 1e-3f);
}

TEST_F(StaticChangeTest, AStaticDestroyedOrSwitchedOffAfterAMoveLeavesSafely) {
    // Moved, then gone before the step: by Destroy, DestroyImmediate, or its collider switched off;
    // a second collider on the same object keeps following its moves.
    GameObject* later = StaticBox("Later", {0, 0, 5}, {1, 1, 1}, "Default");
    GameObject* now = StaticBox("Now", {3, 0, 5}, {1, 1, 1}, "Default");
    GameObject* pair = StaticBox("Pair", {6, 0, 5}, {1, 1, 1}, "Default");
    // Placed by its centre offset at z = 5 + 3 = 8, behind the box, so a ray reaches it only when
    // the box is off.
    auto* second = pair->AddComponent<engine::SphereCollider>();
    second->SetRadius(0.5f);
    second->SetCenter({0, 0, 3});
    Steps(1);
    // All three now have a move the world has not yet taken in, and the next lines remove their
    // colliders before it can.
    for (GameObject* o : {later, now, pair}) o->transform()->Translate({0, 0, 1});
    GameObject::Destroy(later);
    GameObject::DestroyImmediate(now);
    pair->GetComponent<engine::BoxCollider>()->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(HitDistance(0), -1);
    EXPECT_EQ(HitDistance(3), -1);
    // The box is off, so the ray goes on to the sphere, which followed the move to z = 9: 9 - 0.5
    // = 8.5.
    EXPECT_NEAR(HitDistance(6), 8.5f, 1e-3f);
    pair->transform()->Translate({0, 0, 1});
    pair->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    Steps(1);
    // Two moves have brought the box to z = 7, one of them made while it was off. Its face at 6.5
    // is nearer than the sphere and is hit first.
    EXPECT_NEAR(HitDistance(6), 6.5f, 1e-3f);
    // Its last collider destroyed after a move: the object lives on, unwatched.
    pair->transform()->Translate({0, 0, 1});
    engine::Object::DestroyImmediate(pair->GetComponent<engine::BoxCollider>());
    engine::Object::DestroyImmediate(second);
    Steps(1);
    EXPECT_EQ(HitDistance(6), -1);
    // With no collider left to follow the transform, it must neither be watched nor have a notice
    // of its last move still waiting.
    EXPECT_FALSE(pair->transform()->watched());
    EXPECT_FALSE(pair->transform()->noticePending());
}
