// Shrinkable obstacles, reached by a kinematic runner through a real range trigger and shrunk by
// queued pointer movement while the game is slowed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/GameTypes.h"
#include "game/GameplayEvents.h"
#include "game/ShrinkableMesh.h"
#include "game/ShrinkableScale.h"
#include "gameplay/triggers/ExecuteOnTrigger.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Material;
using engine::PointerEventType;
using engine::Time;
using engine::Vector2;
using engine::Vector3;
using States = Shrinkable::States;

// Brings up the process-wide services an obstacle needs and builds obstacles, bodies and finger
// moves for the tests. A test usually makes an obstacle, runs one frame so it starts with its
// fields filled in, raises game events and then checks state, looks, target and shape. The order
// of events matters: game start moves START to IDLE, the range trigger marks the obstacle as
// reached, and the next slow-down spends that mark and enters SHRINK. The fixture makes no
// TimeManager, so a test that needs slowed time sets the time scale itself.
class ShrinkableTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A failed load ends SetUp here; gtest then skips the test body but still runs TearDown.
        // The load has to come before the next line, which copies the loaded timestep into Time.
        ASSERT_TRUE(
            engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
        Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());
        // The finger paths below stay inside this 1080 by 1920 screen. The gate's slide, for one,
        // goes from y = 1850 down 30 steps of 60 to y = 50.
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 1080, 1920);
        Input::Install();
        Input::Reset();
        RegisterGameTypes();
        m_mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m_mesh.triangles = {0, 1, 2};
        // The entries are offsets from the base vertices: at full weight the third vertex (0, 1,
        // 0) moves by (0, -1, 0) onto the first and the triangle has no height left.
        m_mesh.blendShapes.push_back({"Flat", {{0, 0, 0}, {0, 0, 0}, {0, -1, 0}}, {}});
        m_mesh.MarkChanged();
        // Some tests provoke errors on purpose. They are kept off the console, while the listener
        // below still collects them for the checks.
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_logListener);
    }
    void TearDown() override {
        // The listener is a member that captures this, so it must leave the global log event
        // before the fixture is destroyed.
        engine::Debug::logMessageReceived().Unsubscribe(m_logListener);
        engine::Debug::SetStderrEnabled(true);
        Input::Reset();
        EngineTest::TearDown();
        engine::RenderWorld::Shutdown();
        engine::Resources::UnloadAll();
        engine::Application::ResetForTests();
        // The defaults have to be back before the fixed step is read again two lines down, or the
        // loaded timestep would carry over into later tests. The time scale is global too, and
        // some tests leave it at 0.2.
        engine::ProjectSettings::ResetToDefaults();
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());
    }

    static int Layer(const char* name) { return engine::LayerMask::NameToLayer(name); }

    // The solid part the runner would hit.
    static engine::BoxCollider* Solid(GameObject* root) {
        // The collider sits on a child of its own because a cleared blob deactivates this whole
        // object; the root with the obstacle component stays active and keeps running.
        GameObject* solid = GameObject::Create("Solid");
        solid->transform()->SetParent(root->transform(), false);
        solid->SetLayer(Layer("Obstacle"));
        return solid->AddComponent<engine::BoxCollider>();
    }
    // The range zone, x in -1..1 around the obstacle, bound to it as a level binds it.
    static void Range(Shrinkable* obstacle) {
        GameObject* range = GameObject::Create("Range");
        range->transform()->SetParent(obstacle->transform(), false);
        auto* box = range->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({2, 4, 4});
        auto* relay = range->AddComponent<TSGameplay::ExecuteOnTrigger>();
        // The handler is bound by its name, so renaming the method breaks this at run time, not at
        // compile time. A failed ASSERT in a helper returns only from the helper: the test goes on
        // with an unbound zone, but is reported as failed.
        ASSERT_TRUE(relay->m_events.AddPersistentListener(obstacle, "OnEnableShrinkTriggerEnter"));
    }

    // A blob whose first blend shape flattens it, two authored materials, its range at x = 0.
    ShrinkableMesh* Blob(float blend, float minPoint = 60, float shrinkTime = 0.2f) {
        GameObject* root = GameObject::Create("Blob");
        // The body and its renderer must exist before the ShrinkableMesh is added further down,
        // because the obstacle looks for its renderer below itself when it is made.
        GameObject* body = GameObject::Create("Body");
        body->transform()->SetParent(root->transform(), false);
        auto* renderer = body->AddComponent<engine::SkinnedMeshRenderer>();
        renderer->SetSharedMesh(&m_mesh);
        // Two different materials in two slots let a test see both that a look fills every slot
        // and that each slot gets its own material back afterwards.
        renderer->SetSharedMaterials({&m_authoredA, &m_authoredB});
        renderer->SetBlendShapeWeight(0, blend);
        engine::BoxCollider* solid = Solid(root);
        auto* blob = root->AddComponent<ShrinkableMesh>();
        // These fields are set after the component exists but before its first frame, so a test
        // must not run a frame until the builder has returned.
        blob->m_normalMat = &m_normal;
        blob->m_inRangeMat = &m_inRange;
        blob->m_activeMat = &m_active;
        blob->m_shrinkTime = shrinkTime;
        blob->m_minPoint = minPoint;
        blob->m_collider = solid;
        Range(blob);
        return blob;
    }

    // A gate of two scaled pivots, each drawn by its own renderer, plus a switched-off decoration.
    ShrinkableScale* Gate(float shrinkTime = 0.5f, Vector3 min = Vector3(0.2f, 0.2f, 0.2f),
                          Vector3 max = Vector3::one()) {
        GameObject* root = GameObject::Create("Gate");
        auto* gate_solid = Solid(root);
        // The order of this list is the order in which the gate animates its pivots, so index 0 is
        // the one that finishes first.
        std::vector<engine::Ref<engine::Transform>> pivots;
        for (Material* authored : {&m_authoredA, &m_authoredB}) {
            GameObject* pivot = GameObject::Create("Pivot");
            pivot->transform()->SetParent(root->transform(), false);
            pivot->AddComponent<engine::MeshFilter>();
            pivot->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({authored});
            pivots.emplace_back(pivot->transform());
        }
        // It has to be switched off before the ShrinkableScale is added: the gate gathers its
        // renderers when it is made and takes only the active ones, two here and not three.
        GameObject* hidden = GameObject::Create("Hidden");
        hidden->transform()->SetParent(root->transform(), false);
        hidden->AddComponent<engine::MeshFilter>();
        hidden->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({&m_authoredA});
        hidden->SetActive(false);
        auto* gate = root->AddComponent<ShrinkableScale>();
        gate->m_normalMat = &m_normal;
        gate->m_inRangeMat = &m_inRange;
        gate->m_activeMat = &m_active;
        gate->m_shrinkTime = shrinkTime;
        gate->m_shrinkMinScale = min;
        gate->m_shrinkMaxScale = max;
        gate->m_collider = gate_solid;
        gate->m_pivots = pivots;
        Range(gate);
        return gate;
    }

    // A kinematic body on `layer` that starts at x = -5.
    engine::Rigidbody* Body(const char* name, const char* layer) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer(Layer(layer));
        // With a radius of 0.3 the body first touches a range zone at x = -1.3, so at -5 it is
        // well outside. Tests that call the trigger handler themselves rely on this: the zone does
        // not fire as well.
        o->transform()->SetPosition({-5, 0, 0});
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        o->AddComponent<engine::CapsuleCollider>()->SetRadius(0.3f);
        return body;
    }
    // Moves a body along x to `x`, 0.1 per frame, through the physics steps.
    void RunTo(engine::Rigidbody* body, float x) {
        // The position is tracked here and not read back each time, since the body only gets to
        // the requested place in a physics step. From -5 to 0 this takes about 50 frames. The loop
        // ends at the first value not below x, so it can overshoot by up to one step, and a body
        // already past x is not moved.
        float at = body->transform()->position().x;
        while (at < x) {
            at += 0.1f;
            body->MovePosition({at, 0, 0});
            Frame();
        }
        // A few spare frames let the last requested move and the trigger callbacks it causes go
        // through before the test checks anything.
        Frames(3);
    }

    // The event is only queued, so it needs a following Frame to be seen by the obstacle.
    static void Pointer(PointerEventType type, Vector2 at) { Input::QueueEvent({0, type, at, 0}); }
    // The finger moves by `step` pixels every frame for `frames` frames.
    void Slide(Vector2& at, Vector2 step, int frames) {
        // The caller's position is advanced along with the finger, so a later slide or release
        // continues from where this one ended. One event per frame gives the obstacle a movement
        // in each of them.
        for (int i = 0; i < frames; ++i) {
            at = at + step;
            Pointer(PointerEventType::Move, at);
            Frame();
        }
    }

    static std::vector<Material*> Looks(engine::Renderer* renderer) { return renderer->sharedMaterials(); }
    // Matches the two material slots of a blob; a gate's pivots have one slot each and are
    // compared with a single material.
    std::vector<Material*> Twice(Material* m) const { return {m, m}; }
    static float Weight(ShrinkableMesh* blob) { return blob->skinnedMeshRenderer()->GetBlendShapeWeight(0); }
    // A blob clears its way by deactivating the collider's object, so tests look at activeSelf
    // here. A gate disables the collider component instead, and its tests look at enabled().
    static GameObject* SolidObject(ShrinkableMesh* blob) { return blob->m_collider->gameObject(); }
    static engine::Transform* Pivot(ShrinkableScale* gate, size_t i) { return gate->m_pivots[i].Get(); }
    static engine::MeshRenderer* PivotRenderer(ShrinkableScale* gate, size_t i) {
        return Pivot(gate, i)->gameObject()->GetComponent<engine::MeshRenderer>();
    }

    // m_normal is handed to each obstacle, yet the looks expected at rest are the authored
    // materials, not this one. The obstacles hold plain pointers to these members, as they do to
    // m_mesh.
    Material m_normal, m_inRange, m_active, m_authoredA, m_authoredB;
    engine::Mesh m_mesh;
    std::vector<std::string> m_errors;
    // Keeps errors only, so warnings and plain messages do not upset the tests that count entries
    // in m_errors.
    engine::Delegate<engine::Debug::LogMessageHandler> m_logListener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) m_errors.push_back(message);
        }};
};

TEST_F(ShrinkableTest, TheRunnerReachesABlobWhichAFingerSlideClearsWhileSlowedDown) {
    ShrinkableMesh* blob = Blob(/*blend=*/10, /*minPoint=*/60);
    engine::SkinnedMeshRenderer* renderer = blob->skinnedMeshRenderer();
    ASSERT_NE(renderer, nullptr) << "found below the obstacle when it was made";
    // The obstacle is still in START after its first frame and leaves it only on the game-started
    // event.
    Frame();
    EXPECT_TRUE(blob->IsState(States::START));
    GameplayEvents::SendGameStartedEvent();
    Frame();
    EXPECT_TRUE(blob->IsState(States::IDLE));

    // A slow-down before the runner has arrived must neither start the shrinking nor touch the
    // looks, since both depend on the range trigger.
    GameplayEvents::SendSlowDown(true);
    Frame();
    EXPECT_TRUE(blob->IsState(States::IDLE)) << "not reached yet";
    EXPECT_EQ(Looks(renderer), (std::vector<Material*>{&m_authoredA, &m_authoredB}));
    GameplayEvents::SendSlowDown(false);
    Frame();

    // This body crosses the whole zone and leaves it on the far side, so a missing layer check
    // would surely show. It runs before the runner because the mark, once set, stays until a
    // slow-down spends it.
    RunTo(Body("Stray", "Default"), 5);
    EXPECT_FALSE(blob->shrinkTriggered()) << "only the runner's layer counts";
    RunTo(Body("Runner", "Character"), 0);
    EXPECT_TRUE(blob->shrinkTriggered());
    EXPECT_EQ(Looks(renderer), Twice(&m_inRange)) << "every slot shows the in-range look";

    Vector2 finger{540, 200};
    // The finger goes down a frame before the slow-down, so that shrinking begins with a resting
    // finger and the weight can be compared with exactly 10.
    Pointer(PointerEventType::Down, finger);
    Frame();
    GameplayEvents::SendSlowDown(true);
    Time::SetTimeScale(0.2f);
    Frame();
    EXPECT_TRUE(blob->IsState(States::SHRINK));
    EXPECT_FALSE(blob->shrinkTriggered()) << "spent by this slow-down";
    EXPECT_EQ(Looks(renderer), Twice(&m_active)) << "every slot shows the active look while shrinking";
    EXPECT_FLOAT_EQ(Weight(blob), 10) << "the press itself moved nothing";

    Slide(finger, {0, 40}, 40);
    EXPECT_GT(Weight(blob), 10);
    // One animation takes 0.2 s, or 12 frames. At worst one is still heading for an older target
    // and a second has to follow, 24 frames together, so 30 are enough. In game time, at scale
    // 0.2, they would be only a tenth of a second, too short for even one.
    Frames(30);  // the finger rests: the target stays and the weight catches up
    EXPECT_GE(Weight(blob), 60);
    EXPECT_FLOAT_EQ(Weight(blob), blob->scalePercent());
    EXPECT_FALSE(SolidObject(blob)->activeSelf()) << "cleared from the minimum point up";

    Pointer(PointerEventType::Up, finger);
    GameplayEvents::SendSlowDown(false);
    Frame();
    EXPECT_TRUE(blob->IsState(States::IDLE));
    EXPECT_EQ(Looks(renderer), (std::vector<Material*>{&m_authoredA, &m_authoredB}));
    EXPECT_GE(Weight(blob), 60) << "the shape stays as shrunk";
    EXPECT_TRUE(m_errors.empty());
}

// Upward and rightward movement count as positive and are multiplied by the sensitivity, so a
// negative value turns the direction round. The weight starts at 50 to leave room both ways.
TEST_F(ShrinkableTest, TheSensitivitysSignPicksWhichSlideGrowsTheWeight) {
    struct Case {
        const char* name;
        float sensitivity;
        Vector2 step;
        bool grows;
    };
    const Case cases[] = {
        {"up", 0.01f, {0, 15}, true},
        {"right", 0.01f, {15, 0}, true},
        {"down", 0.01f, {0, -15}, false},
        {"up, reversed", -0.01f, {0, 15}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShrinkableMesh* blob = Blob(50);
        blob->m_inputSensitivity = c.sensitivity;
        Frame();
        GameplayEvents::SendGameStartedEvent();
        // The handler is called directly with a collider on the runner's layer, which marks the
        // obstacle as reached without the 50 frames of a run.
        blob->OnEnableShrinkTriggerEnter(*Body("Runner", "Character")->GetComponent<engine::Collider>());
        Vector2 finger{540, 900};
        Pointer(PointerEventType::Down, finger);
        Frame();
        GameplayEvents::SendSlowDown(true);
        Frame();
        Slide(finger, c.step, 10);
        // The blob's animations take 12 frames each, so 20 more frames let the weight move on
        // towards its target after the finger stops.
        Frames(20);
        if (c.grows)
            EXPECT_GT(Weight(blob), 50);
        else
            EXPECT_LT(Weight(blob), 50);
        // The finger is lifted and the blob destroyed so that the next case starts with a fresh
        // press and no older obstacle hearing its events. The closing Frame lets the destruction
        // take place.
        Pointer(PointerEventType::Up, finger);
        GameplayEvents::SendSlowDown(false);
        engine::Object::Destroy(blob->gameObject());
        Frame();
    }
}

TEST_F(ShrinkableTest, ABlobsTargetMovesByAFractionOfItselfWithinZeroToAHundred) {
    struct Case {
        float from, diff, want;
    };
    // Shrink time 0.5: the step is from × 0.5 × diff, plus 0.1 when the target is exactly 0.
    const Case cases[] = {
        {0, 0, 0.1f}, {0, 5, 0.1f}, {50, 1, 75}, {50, -1, 25}, {90, 1, 100}, {50, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.diff);
        ShrinkableMesh* blob = Blob(c.from, 60, 0.5f);
        // The frame lets the blob take its starting target from the renderer's weight, which the
        // multiplication in ModifyScalePercent then works on.
        Frame();
        blob->ModifyScalePercent(c.diff);
        EXPECT_FLOAT_EQ(blob->scalePercent(), c.want);
        engine::Object::Destroy(blob->gameObject());
        Frame();
    }
}

TEST_F(ShrinkableTest, ABlobsWeightFollowsItsTargetInRealTimeOneAnimationAtATime) {
    ShrinkableMesh* blob = Blob(20, 60, 0.5f);
    Frame();
    Time::SetTimeScale(0.2f);
    blob->ModifyScalePercent(1);  // target 30
    EXPECT_TRUE(blob->isShrinking());
    // On real time the weight is near 20 + 10 × 0.5 = 25 by now. Had the animation followed game
    // time at scale 0.2, it would have reached only about 21, outside the tolerance.
    Frames(14);
    EXPECT_NEAR(Weight(blob), 25, 0.5f) << "half way after a quarter second of real time";
    blob->ModifyScalePercent(1);  // target 45; the running animation keeps heading for 30
    EXPECT_FLOAT_EQ(blob->scalePercent(), 45);
    // 14 + 17 = 31 frames, one more than the 30 of the half-second animation. The weight ends on
    // 30 and not 45 because an animation keeps the target it began with.
    Frames(17);
    EXPECT_FLOAT_EQ(Weight(blob), 30);
    EXPECT_FALSE(blob->isShrinking());
    // A difference of 0 leaves the target at 45, but the call still starts an animation when none
    // is running, here from 30 to 45.
    blob->ModifyScalePercent(0);  // the next animation starts from the target as it is now
    Frames(31);
    EXPECT_FLOAT_EQ(Weight(blob), 45);
}

TEST_F(ShrinkableTest, WithNoShrinkTimeABlobJumpsToItsTargetAndItsColliderFollows) {
    struct Case {
        float blend;
        bool solid;
    };
    for (const Case c : {Case{95, false}, Case{50, true}}) {
        SCOPED_TRACE(c.blend);
        ShrinkableMesh* blob = Blob(c.blend, /*minPoint=*/90, /*shrinkTime=*/0);
        Frame();
        // The shrink time is also a factor of the step, so at 0 the target does not move: 95 + 95
        // × 0 × 3 = 95. What is left to see is that the weight is written in the same call and
        // that the collider follows: 95 is past the minimum point of 90, 50 is not.
        blob->ModifyScalePercent(3);
        EXPECT_FLOAT_EQ(Weight(blob), c.blend);
        EXPECT_FALSE(blob->isShrinking());
        EXPECT_EQ(SolidObject(blob)->activeSelf(), c.solid);
        engine::Object::Destroy(blob->gameObject());
        Frame();
    }
}

TEST_F(ShrinkableTest, AnObstacleReachedDuringSlowMotionWaitsForTheNextSlowDown) {
    ShrinkableMesh* blob = Blob(10);
    engine::Rigidbody* runner = Body("Runner", "Character");
    Frame();
    GameplayEvents::SendGameStartedEvent();
    // The slow-down comes before the runner gets there. Reaching the zone afterwards only sets the
    // mark, as the obstacle enters SHRINK on the event itself and not on time being slow.
    GameplayEvents::SendSlowDown(true);
    Frame();
    RunTo(runner, 0);
    EXPECT_TRUE(blob->IsState(States::IDLE));
    EXPECT_EQ(Looks(blob->skinnedMeshRenderer()), Twice(&m_inRange));
    GameplayEvents::SendSlowDown(false);
    Frame();
    EXPECT_EQ(Looks(blob->skinnedMeshRenderer()), Twice(&m_inRange)) << "it never shrank: the look stays";

    // This slow-down finds the mark set and spends it. The next one does nothing, because the
    // runner, still standing in the zone, causes no new enter event.
    GameplayEvents::SendSlowDown(true);
    Frame();
    EXPECT_TRUE(blob->IsState(States::SHRINK));
    GameplayEvents::SendSlowDown(false);
    Frame();
    GameplayEvents::SendSlowDown(true);
    Frame();
    EXPECT_TRUE(blob->IsState(States::IDLE)) << "a second slow-down finds it unreached";
}

TEST_F(ShrinkableTest, ARestartBringsBackShapeAndLooksAndStopsTheAnimation) {
    ShrinkableMesh* blob = Blob(10, /*minPoint=*/20, /*shrinkTime=*/0.5f);
    Frame();
    GameplayEvents::SendGameStartedEvent();
    blob->OnEnableShrinkTriggerEnter(*Body("Runner", "Character")->GetComponent<engine::Collider>());
    GameplayEvents::SendSlowDown(true);
    Frame();
    blob->ModifyScalePercent(4);  // target 30, once the animation the slow-down started has ended
    // Two animations of 30 frames each have to pass, first the one already under way and then the
    // one towards 10 + 10 × 0.5 × 4 = 30, with 10 frames to spare. 30 is past the minimum point of
    // 20, so the collider is cleared.
    Frames(70);
    ASSERT_FALSE(SolidObject(blob)->activeSelf());
    // 30 + 30 × 0.5 × 4 = 90. Five frames of the 30 leave this animation clearly unfinished, so
    // the restart has something to stop.
    blob->ModifyScalePercent(4);  // target 90, animating
    Frames(5);
    ASSERT_TRUE(blob->isShrinking());

    GameplayEvents::SendRestartGameEvent();
    Frame();
    EXPECT_TRUE(blob->IsState(States::START));
    EXPECT_FALSE(blob->isShrinking());
    EXPECT_FLOAT_EQ(Weight(blob), 10);
    EXPECT_FLOAT_EQ(blob->scalePercent(), 10);
    EXPECT_FALSE(blob->shrinkTriggered());
    EXPECT_EQ(Looks(blob->skinnedMeshRenderer()), (std::vector<Material*>{&m_authoredA, &m_authoredB}));
    // Longer than the whole half-second animation, so one that had survived the restart would have
    // written its end value by now.
    Frames(40);
    EXPECT_FLOAT_EQ(Weight(blob), 10) << "the stopped animation writes nothing more";
    // The collider is not part of the authored state a restart brings back: the stage is rebuilt.
    EXPECT_FALSE(SolidObject(blob)->activeSelf());

    // The event is raised while the obstacle is disabled and is not made up for once it is enabled
    // again, so it stays in START.
    blob->SetEnabled(false);
    GameplayEvents::SendGameStartedEvent();
    blob->SetEnabled(true);
    Frame();
    EXPECT_TRUE(blob->IsState(States::START)) << "a disabled obstacle hears nothing";
}

TEST_F(ShrinkableTest, AGateLooksInRangeThenActiveWhileAFingerShrinksItShut) {
    ShrinkableScale* gate = Gate(/*shrinkTime=*/0.1f);
    // Checked before the first frame: the gate has its renderers as soon as it is made.
    ASSERT_EQ(gate->meshMatInfos().size(), 2u) << "the switched-off renderer is not one of its own";
    Frame();
    GameplayEvents::SendGameStartedEvent();
    RunTo(Body("Runner", "Character"), 0);
    EXPECT_EQ(Looks(PivotRenderer(gate, 0)), std::vector<Material*>{&m_inRange});
    EXPECT_EQ(Looks(PivotRenderer(gate, 1)), std::vector<Material*>{&m_inRange});

    Vector2 finger{540, 1850};
    Pointer(PointerEventType::Down, finger);
    Frame();
    GameplayEvents::SendSlowDown(true);
    Frame();
    EXPECT_EQ(Looks(PivotRenderer(gate, 0)), std::vector<Material*>{&m_active});
    Slide(finger, {0, -60}, 30);
    // Two pivots at 0.1 s each make a round of 12 frames. A round under way and one more with the
    // final target need 24, so 30 let both pivots arrive.
    Frames(30);
    EXPECT_EQ(gate->scalePercent(), Vector3(0.2f, 0.2f, 0.2f)) << "held at the lower bound";
    EXPECT_EQ(Pivot(gate, 1)->localScale(), Vector3(0.2f, 0.2f, 0.2f));
    EXPECT_FALSE(gate->m_collider->enabled()) << "shut at the bound it shrinks towards";

    // Each renderer has to get back its own material; restoring one shared look would pass for the
    // first pivot and fail for the second.
    GameplayEvents::SendSlowDown(false);
    Frame();
    EXPECT_EQ(Looks(PivotRenderer(gate, 0)), std::vector<Material*>{&m_authoredA});
    EXPECT_EQ(Looks(PivotRenderer(gate, 1)), std::vector<Material*>{&m_authoredB}) << "each its own";

    GameplayEvents::SendRestartGameEvent();
    Frame();
    EXPECT_EQ(Pivot(gate, 0)->localScale(), Vector3::one());
    EXPECT_EQ(gate->scalePercent(), Vector3::one());
}

TEST_F(ShrinkableTest, AGatesPivotsAnimateOneAfterAnotherInRealTimeAndTheColliderFollowsAtTheEnd) {
    ShrinkableScale* gate = Gate(/*shrinkTime=*/0.5f);
    Frame();
    Time::SetTimeScale(0.2f);
    gate->ModifyScalePercent(-4);  // 1 - 2: held at the lower bound 0.2
    const Vector3 low(0.2f, 0.2f, 0.2f);
    // One pivot takes 30 frames of real time, so after 31 the first is done and the second has
    // barely begun, at about 1 - 0.8 / 30 = 0.97.
    Frames(31);
    EXPECT_EQ(Pivot(gate, 0)->localScale(), low) << "the first pivot after half a second of real time";
    EXPECT_GT(Pivot(gate, 1)->localScale().x, 0.9f);
    EXPECT_TRUE(gate->m_collider->enabled()) << "not before the last pivot is done";
    Frames(33);
    EXPECT_EQ(Pivot(gate, 1)->localScale(), low);
    EXPECT_FALSE(gate->m_collider->enabled());
    EXPECT_FALSE(gate->isShrinking());

    gate->ModifyScalePercent(2);  // 0.2 + 0.2: away from the bound again
    // After 40 frames the first pivot is done and the second about a third of the way. The
    // collider is still off, as it is set only at the end of the round; the 25 frames that follow
    // complete the 60 needed.
    Frames(40);
    EXPECT_FALSE(gate->m_collider->enabled());
    Frames(25);
    EXPECT_EQ(Pivot(gate, 1)->localScale(), Vector3(0.4f, 0.4f, 0.4f));
    EXPECT_TRUE(gate->m_collider->enabled());
}

TEST_F(ShrinkableTest, EachPivotHeadsForTheTargetAsItStandsWhenItsTurnComes) {
    ShrinkableScale* gate = Gate(/*shrinkTime=*/0.5f, /*min=*/Vector3(0.1f, 0.1f, 0.1f));
    Frame();
    gate->ModifyScalePercent(-1);  // 0.5
    Frames(10);
    // This call comes during the first pivot's 30 frames and only changes the target, 0.5 + 0.5 ×
    // 0.5 × -1 = 0.25. The first pivot ends at the 0.5 it set out for, and the second reads 0.25
    // when it starts. The minimum of 0.1 keeps both values clear of the bound.
    gate->ModifyScalePercent(-1);  // 0.25, taken by the second pivot
    Frames(70);
    EXPECT_EQ(Pivot(gate, 0)->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Pivot(gate, 1)->localScale(), Vector3(0.25f, 0.25f, 0.25f));
}

TEST_F(ShrinkableTest, AGatesTargetLeavesZeroAndStaysWithinItsBoundsPerAxis) {
    struct Case {
        const char* name;
        Vector3 start, min, max;
        float diff;
        Vector3 want;
        bool scaleUp, solid;
    };
    // Shrink time 0.5: each axis moves by axis × 0.5 × diff, plus 0.01 when the target is zero.
    const Case cases[] = {
        {"zero gets the kick", {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, 0, {0.01f, 0.01f, 0.01f}, false, true},
        {"per-axis bounds",
         {1, 2, 0.5f},
         {0.5f, 0.5f, 0.5f},
         {1.5f, 1.5f, 3},
         2,
         {1.5f, 1.5f, 1},
         false,
         true},
        {"growing gate shut at its upper bound", {1, 1, 1}, {1, 1, 1}, {3, 3, 3}, 4, {3, 3, 3}, true, false},
        {"growing gate open at its lower bound", {2, 2, 2}, {1, 1, 1}, {3, 3, 3}, -4, {1, 1, 1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShrinkableScale* gate = Gate(0.5f, c.min, c.max);
        gate->m_scaleUp = c.scaleUp;
        // The pivots are rescaled before the first frame, in which the gate takes over their scale
        // as its starting target.
        for (size_t i = 0; i < 2; ++i) Pivot(gate, i)->SetLocalScale(c.start);
        Frame();
        gate->ModifyScalePercent(c.diff);
        EXPECT_EQ(gate->scalePercent(), c.want);
        // Both pivots need 30 frames each, one after the other, and the collider is set only after
        // the second.
        Frames(65);
        EXPECT_EQ(gate->m_collider->enabled(), c.solid);
        engine::Object::Destroy(gate->gameObject());
        Frame();
    }
}

// An obstacle as a level authors it: pivots, collider and bounds in the template, and the range
// zone's trigger bound to the obstacle.
TEST_F(ShrinkableTest, AnAuthoredGateIsReachedThroughItsBoundRangeTrigger) {
    // The template names its materials by asset path, so the data path is set before it is read.
    engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
    // Objects refer to each other by id: the gate's collider is object 2, its pivot object 3, and
    // the trigger on object 4 calls back to the gate on object 1.
    const char* text = R"({"objects": [
      {"id": 1, "name": "Gate", "components": [
        {"type": "ShrinkableScale", "id": 10, "fields": {
          "m_normalMat": {"asset": "Materials/LitWhite"}, "m_inRangeMat": {"asset": "Materials/LitOrange"},
          "m_activeMat": {"asset": "Materials/UnlitYellow"}, "m_inputSensitivity": -0.02,
          "m_shrinkTime": 0.25, "m_shrinkMinScale": [0.1, 1, 1], "m_shrinkMaxScale": [1, 1, 1],
          "m_scaleUp": false, "m_collider": {"ref": 2, "component": "BoxCollider"},
          "m_pivots": [{"ref": 3, "component": "Transform"}]}}]},
      {"id": 2, "name": "Solid", "parent": 1, "layer": "Obstacle",
       "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]},
      {"id": 3, "name": "Pivot", "parent": 1, "components": [
        {"type": "MeshFilter"}, {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": "Materials/Ground"}]}}]},
      {"id": 4, "name": "Range", "parent": 1, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 4, 4]}},
        {"type": "ExecuteOnTrigger", "fields": {"m_events": [
          {"target": {"ref": 1, "component": "ShrinkableScale"}, "method": "OnEnableShrinkTriggerEnter"}]}}]}
    ]})";
    std::unique_ptr<GameObject> authored = engine::ContentLoader::ReadTemplate(text, "Gate.json");
    // The list may be empty even when reading fails, so it is tested before the first error is
    // printed.
    ASSERT_NE(authored, nullptr) << (m_errors.empty() ? "" : m_errors[0]);
    auto* gate = engine::Instantiate(authored.get())->GetComponent<ShrinkableScale>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FLOAT_EQ(gate->m_shrinkTime, 0.25f);
    EXPECT_FLOAT_EQ(gate->m_inputSensitivity, -0.02f);
    ASSERT_EQ(gate->m_pivots.size(), 1u);
    ASSERT_NE(gate->m_collider.Get(), nullptr);
    EXPECT_EQ(gate->m_collider->gameObject()->name, "Solid") << "the copy's own collider";
    Frame();
    GameplayEvents::SendGameStartedEvent();
    RunTo(Body("Runner", "Character"), 0);
    EXPECT_TRUE(gate->shrinkTriggered());
    EXPECT_EQ(PivotRenderer(gate, 0)->sharedMaterial(), gate->m_inRangeMat.Get());
    // gtest evaluates the streamed part only when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(m_errors.empty()) << m_errors[0];
}

TEST_F(ShrinkableTest, ANegativeShrinkTimeIsALoadErrorNamingTheField) {
    for (const char* type : {"ShrinkableMesh", "ShrinkableScale"}) {
        SCOPED_TRACE(type);
        // Emptied for each type, so that the count of one below belongs to this load alone. That
        // count is an ASSERT because the checks after it index the first entry.
        m_errors.clear();
        const std::string text =
            std::string(R"({"objects": [{"id": 1, "name": "Obstacle", "components": [{"type": ")") + type +
            R"(", "fields": {"m_shrinkTime": -0.5}}]}]})";
        EXPECT_EQ(engine::ContentLoader::ReadTemplate(text, "Obstacle.json"), nullptr);
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_NE(m_errors[0].find("m_shrinkTime"), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find("0 or more seconds"), std::string::npos) << m_errors[0];
    }
}

TEST_F(ShrinkableTest, ABlobWithoutABlendShapeSaysSoOnceAndLeavesItsShapeAlone) {
    // gtest builds a new fixture for each test, so the shape removed here is back for the others.
    m_mesh.blendShapes.clear();
    m_mesh.MarkChanged();
    ShrinkableMesh* blob = Blob(0);
    m_errors.clear();  // the builder's own weight write
    // The blob's first frame reports the missing shape. The frames after it, including 20 with a
    // moving finger in SHRINK, must add nothing to the list.
    Frame();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("blend shape"), std::string::npos) << m_errors[0];
    GameplayEvents::SendGameStartedEvent();
    blob->OnEnableShrinkTriggerEnter(*Body("Runner", "Character")->GetComponent<engine::Collider>());
    GameplayEvents::SendSlowDown(true);
    Vector2 finger{540, 200};
    Pointer(PointerEventType::Down, finger);
    Frame();
    Slide(finger, {0, 40}, 20);
    EXPECT_TRUE(blob->IsState(States::SHRINK));
    EXPECT_EQ(m_errors.size(), 1u) << "not one per frame";
}

}  // namespace
