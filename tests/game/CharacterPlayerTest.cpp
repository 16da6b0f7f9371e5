// The runner on a small track built in code: real physics steps, a touch area fed queued pointer
// events, and the end-screen requests written down with the game time they came at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/UIAnimator.h"
#include "engine/EngineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/CharacterPlayer.h"
#include "game/CharacteraAnimator.h"
#include "game/CurveDirection.h"
#include "game/GameTypes.h"
#include "game/GameplayEvents.h"
#include "game/TimeManager.h"
#include "gameplay/input/TouchArea.h"

namespace {

using engine::GameObject;
using engine::Time;
using engine::Vector3;
using States = CharacterPlayer::States;
using EndScreen = CharacterPlayer::EndScreen;

// Both clocks are kept because slow motion pulls them apart: at a time scale of 0.2, one second of
// game time lasts five real seconds.
struct Opened {
    EndScreen screen;
    float gameTime;
    float realTime;
};

// A straight track along +z from the origin, a full-screen touch area, a time controller (0.2 over
// 0.3 s), and a runner template (inactive) that each test instantiates: a dynamic capsule without
// gravity, a model, a ray effect, and two ragdoll bones authored kinematic with trigger colliders.
class CharacterPlayerTest : public enginetest::EngineTest {
protected:
    // The render size, which also gives the pointer its position: events are queued at half of
    // each, the middle of the touch area.
    static constexpr int W = 540;
    static constexpr int H = 960;

    void SetUp() override {
        EngineTest::SetUp();
        // The settings have to be loaded before the next line, which takes the physics step from
        // them.
        ASSERT_TRUE(
            engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
        Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());
        engine::Physics::SetGravity({0, -9.81f, 0});
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), W, H);
        RegisterGameTypes();
        engine::Input::Install();
        engine::Input::Reset();
        TSGameplay::TouchArea::ResetForTests();
        TimeManager::ResetForTests();
        // Stands in for opening a real screen and notes the request with both clocks. The function
        // is static and captures this fixture, so TearDown has to clear it.
        CharacterPlayer::s_openEndScreen = [this](EndScreen s) {
            m_opened.push_back({s, Time::time(), static_cast<float>(m_clock.Now())});
        };
        // Both events outlive the fixture while the delegates are its members, so TearDown
        // unsubscribes the same two objects.
        GameplayEvents::SlowDown.Subscribe(m_onSlowDown);
        engine::Debug::logMessageReceived().Subscribe(m_onLog);

        m_time = GameObject::Create("Time")->AddComponent<TimeManager>();
        m_time->m_slowDownFactor = 0.2f;
        m_time->m_slowDownTimer = 0.3f;
        BuildTouchArea();
        m_track = GameObject::Create("Track")->AddComponent<engine::TrackSpline>();
        m_track->SetKnots({{{0, 0, 0}, {}}, {{0, 0, 50}, {}}, {{0, 0, 100}, {}}});
        BuildTemplate();
    }
    void TearDown() override {
        GameplayEvents::SlowDown.Unsubscribe(m_onSlowDown);
        engine::Debug::logMessageReceived().Unsubscribe(m_onLog);
        CharacterPlayer::s_openEndScreen = nullptr;
        engine::Input::Reset();
        EngineTest::TearDown();
        engine::RenderWorld::Shutdown();
        TSGameplay::TouchArea::ResetForTests();
        TimeManager::ResetForTests();
        // Comes before the fixed step is set two lines below, which then reads the default and not
        // the loaded value.
        engine::ProjectSettings::ResetToDefaults();
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());
    }

    // Builds the least that lets a queued pointer event reach the touch area: an event system, a
    // canvas and a stretched rectangle with an image.
    void BuildTouchArea() {
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        auto* canvas = root->AddComponent<engine::Canvas>();
        GameObject* o = GameObject::Create("TouchArea");
        auto* rt = o->AddComponent<engine::RectTransform>();
        o->transform()->SetParent(canvas->transform(), false);
        // Anchors from 0 to 1 with no extra size stretch the area over its whole parent, so the
        // middle of the screen lies inside it.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        o->AddComponent<engine::Image>()->SetColor(engine::Color(0, 0, 0, 0));
        o->AddComponent<TSGameplay::TouchArea>();
    }

    // The three state names go into both the animator's controller and the UIAnimator. Tests read
    // the current animation from the UIAnimator, so a name added to the controller alone would not
    // be enough.
    void BuildTemplate() {
        engine::AnimatorLayer layer;
        layer.m_name = "Base";
        for (const char* name :
             {CharacteraAnimator::ANIM_CHARACTER_IDLE_01, CharacteraAnimator::ANIM_CHARACTER_RUN,
              CharacteraAnimator::ANIM_CHARACTER_CELEBRATION})
            layer.m_states.push_back(engine::AnimatorState{name, nullptr, 1, true});
        // The fixture owns the controller and the animators get a bare pointer, so it has to live
        // as long as the template and its copies.
        m_controller = std::make_unique<engine::AnimatorController>();
        ASSERT_TRUE(m_controller->AddLayer(std::move(layer)));

        m_template = GameObject::Create("Runner");
        // Inactive, the template neither runs nor takes part in collisions; Spawn switches on the
        // copies only. Fields set on it before Spawn carry over to the copy.
        m_template->SetActive(false);
        m_template->SetLayer(engine::LayerMask::NameToLayer("Character"));
        m_template->transform()->SetPosition({0, 1, 0});
        m_template->AddComponent<engine::CapsuleCollider>();
        auto* body = m_template->AddComponent<engine::Rigidbody>();
        // Without gravity and with rotation frozen, the runner keeps its height of 1 with no floor
        // under it and does not tip over.
        body->SetUseGravity(false);
        body->SetConstraints(engine::FreezeRotation);
        m_template->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(m_controller.get());
        auto* ui = m_template->AddComponent<TSCore::UI::UIAnimator>();
        for (const char* name :
             {CharacteraAnimator::ANIM_CHARACTER_IDLE_01, CharacteraAnimator::ANIM_CHARACTER_RUN,
              CharacteraAnimator::ANIM_CHARACTER_CELEBRATION})
            ui->AddState(name);
        m_template->AddComponent<CharacteraAnimator>();
        auto* player = m_template->AddComponent<CharacterPlayer>();
        // Speed 10 reached over 0.5 s on a straight curve makes the expected speeds simple: 20
        // units per second gained each second, so 5 after 0.25 s.
        player->m_baseMovementSpeed = 10;
        player->m_accelTimer = 0.5f;
        player->m_accelCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        player->m_spline = m_track;
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(m_template->transform(), false);
        player->m_model = model->transform();
        GameObject* ray = GameObject::Create("Ray");
        ray->transform()->SetParent(m_template->transform(), false);
        auto* particles = ray->AddComponent<engine::ParticleSystem>();
        // Otherwise the effect could be playing from the start, and isPlaying would say nothing
        // about the press.
        particles->SetPlayOnAwake(false);
        player->m_rayVFX = particles;
        // The order counts: the tests expect the impulse of the fall on the first body, the hips,
        // and none on the head. As kinematic triggers the bones follow the runner and push nothing
        // until the fall.
        for (float y : {0.0f, 0.7f}) {
            GameObject* bone = GameObject::Create(y == 0 ? "Hips" : "Head");
            bone->transform()->SetParent(m_template->transform(), false);
            bone->transform()->SetLocalPosition({0, y, 0});
            bone->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
            auto* b = bone->AddComponent<engine::Rigidbody>();
            b->SetIsKinematic(true);
            b->SetMass(BONE_MASS);
            player->m_rigidbodies.emplace_back(b);
        }
    }

    // A fresh runner from the template, as a rebuilt stage brings one; it stands in START after a
    // frame.
    CharacterPlayer* Spawn() {
        // The copy is inactive like its template, so it is switched on here, and the frame lets it
        // start up before a test looks at it.
        GameObject* runner = engine::Instantiate(m_template);
        runner->SetActive(true);
        Frame();
        auto* p = runner->GetComponent<CharacterPlayer>();
        // The copy's references are to its own pieces, not the template's.
        for (const auto& bone : p->m_rigidbodies) EXPECT_EQ(bone->transform()->parent(), runner->transform());
        EXPECT_EQ(p->m_model->parent(), runner->transform());
        // The track is not part of the template, so the copy must keep pointing at the shared one.
        EXPECT_EQ(p->m_spline.Get(), m_track);
        return p;
    }
    static GameObject* Box(const std::string& name, Vector3 at, Vector3 size, const char* layer,
                           const char* tag, bool trigger) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer(engine::LayerMask::NameToLayer(layer));
        // A null tag leaves the object's own default in place; obstacles are made that way and are
        // told apart by their layer.
        if (tag) o->SetTag(tag);
        o->transform()->SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return o;
    }
    // The gate is 0.5 deep around z, so its near face is at z - 0.25. It is 6 wide and 4 high, so
    // a runner on a straight track cannot pass beside it.
    static GameObject* Trigger(const char* tag, float z) {
        return Box(tag, {0, 1, z}, {6, 4, 0.5f}, "Default", tag, true);
    }
    // One unit deep around z: the near face is at z - 0.5, and a capsule of radius 0.5 touches it
    // with its centre at z - 1.
    static GameObject* Obstacle(float z, float x = 0, float width = 4) {
        return Box("Obstacle", {x, 1, z}, {width, 4, 1}, "Obstacle", nullptr, false);
    }
    static void Pointer(engine::PointerEventType type) {
        // The event is only queued; a test has to run a frame before it can see the effect.
        engine::Input::QueueEvent({0, type, {W / 2.0f, H / 2.0f}, 0});
    }
    // Frames until `done` holds, at most `limit`; answers whether it came.
    template <class F>
    bool Until(F done, int limit = 2000) {
        // The condition is checked before each frame, so one that already holds costs no time.
        // 2000 frames are about 33 s of clock time, and the last check covers the final frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    static const char* Anim(CharacterPlayer* p) {
        // The static string keeps the returned pointer valid after the return. The next call
        // overwrites it, so use the result before asking again.
        static std::string name;
        name = p->GetComponent<TSCore::UI::UIAnimator>()->GetCurrentAnim();
        return name.c_str();
    }
    // at() throws for an index beyond the list, so a runner that lost its bones fails the test
    // instead of reading foreign memory.
    static engine::Rigidbody* Bone(CharacterPlayer* p, size_t i) { return p->m_rigidbodies.at(i).Get(); }

    // Also the divisor for the expected speed after the fall: an impulse of 60 on a mass of 2
    // gives 30 units per second.
    static constexpr float BONE_MASS = 2.0f;

    TimeManager* m_time = nullptr;
    engine::TrackSpline* m_track = nullptr;
    GameObject* m_template = nullptr;
    std::unique_ptr<engine::AnimatorController> m_controller;
    std::vector<Opened> m_opened;
    std::vector<bool> m_slowDowns;
    engine::Delegate<void(bool)> m_onSlowDown{[this](bool on) { m_slowDowns.push_back(on); }};
    std::vector<std::string> m_errors;
    engine::Delegate<engine::Debug::LogMessageHandler> m_onLog{
        [this](const std::string& text, const std::string&, engine::LogType type) {
            // Warnings and plain messages are left out, so tests can compare the exact number of
            // errors.
            if (type == engine::LogType::Error) m_errors.push_back(text);
        }};
};

TEST_F(CharacterPlayerTest, TheWinPathOpensLevelCompleteOneSecondAfterTheFinish) {
    Trigger("Finish", 20);
    CharacterPlayer* p = Spawn();
    EXPECT_TRUE(p->stateMachine().IsState(States::START));
    EXPECT_STREQ(Anim(p), CharacteraAnimator::ANIM_CHARACTER_IDLE_01);
    Frames(10);
    EXPECT_FLOAT_EQ(p->transform()->position().z, 0) << "it waits for the run to start";

    GameplayEvents::SendGameStartedEvent();
    EXPECT_FALSE(p->stateMachine().IsState(States::RUN)) << "the request lands at the next frame";
    Frame();
    ASSERT_TRUE(p->stateMachine().IsState(States::RUN));
    Frame();  // the animator takes the new state at its next update
    EXPECT_STREQ(Anim(p), CharacteraAnimator::ANIM_CHARACTER_RUN);
    // Linear acceleration over 0.5 s of game time.
    Frames(15);
    // 15 frames are 0.25 s, half of the ramp, so about half of 10. The tolerance of 0.4 equals
    // 0.02 s of ramp, little more than one frame.
    EXPECT_NEAR(p->movementSpeed(), 5, 0.4f);
    Frames(30);
    // By now more than 0.5 s have passed; the exact comparison shows that the speed stops at the
    // base value and does not overshoot.
    EXPECT_FLOAT_EQ(p->movementSpeed(), 10);

    float winTime = 0;
    ASSERT_TRUE(Until([&] { return p->stateMachine().IsState(States::WIN); }));
    winTime = Time::time();
    EXPECT_TRUE(p->levelComplete());
    // The capsule (radius 0.5) met the gate's near face at 19.75; the win landed a step later.
    EXPECT_NEAR(p->transform()->position().z, 19.4f, 0.3f);
    // The stopping place follows from the numbers: 19.75 less the radius is 19.25, and one step at
    // 10 units per second for 0.02 s adds 0.2. It is kept to show later that the runner stays
    // there.
    const Vector3 stopped = p->transform()->position();
    Frame();
    EXPECT_STREQ(Anim(p), CharacteraAnimator::ANIM_CHARACTER_CELEBRATION);

    ASSERT_TRUE(Until([&] { return !m_opened.empty(); }));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].screen, EndScreen::LEVEL_COMPLETE);
    // The delay is counted from the frame in which WIN was first seen; one and a half frames of
    // slack cover the rounding to whole frames.
    EXPECT_NEAR(m_opened[0].gameTime - winTime, 1.0f, 1.5f / 60);
    EXPECT_LT(Vector3::Distance(p->transform()->position(), stopped), 0.25f) << "no longer driven";
    // Two more seconds would bring out a request that repeats.
    Frames(120);
    EXPECT_EQ(m_opened.size(), 1u);
}

TEST_F(CharacterPlayerTest, EachPhysicsStepMovesSpeedTimesTheStepAlongTheNearestTangent) {
    // A quarter circle of radius 20 from +z towards +x; the runner starts 0.5 to the side of it.
    std::vector<engine::TrackKnot> knots;
    // Thirteen knots, from (0, 0, 0) at angle 0 to (20, 0, 20) at a right angle, on a circle
    // centred at (20, 0, 0).
    for (int i = 0; i <= 12; ++i) {
        const float a = static_cast<float>(i) / 12 * 1.5707963f;
        knots.push_back({{20 - 20 * std::cos(a), 0, 20 * std::sin(a)}, {}});
    }
    m_track->SetKnots(knots);
    m_track->transform()->SetPosition({0, 1, 0});  // the spline's frame meets the runner's height
    // On the outer side of the curve, at radius 20.5, so the path length tells the runner's own
    // speed apart from progress along the track.
    m_template->transform()->SetPosition({-0.5f, 1, 0});
    CharacterPlayer* p = Spawn();
    // Set on the copy after it has started but before the run, which is when the acceleration
    // begins.
    p->m_accelTimer = 0;
    GameplayEvents::SendGameStartedEvent();
    Frame();
    ASSERT_FLOAT_EQ(p->movementSpeed(), 10) << "no acceleration time: cruising at once";

    // 60 physics steps of 0.02 s at 10 units per second: 12 units of path.
    const Vector3 start = p->transform()->position();
    int steps = 0;
    float path = 0;
    Vector3 last = start;
    // Steps are counted from the physics clock because frames and steps do not line up: 60 steps
    // of 0.02 s are 1.2 s, or 72 frames, and some frames hold no step.
    const float first = Time::fixedTime();
    while (steps < 60) {
        Frame();
        const Vector3 now = p->transform()->position();
        // Summed piece by piece, since the straight line from start to end would be shorter than
        // the curved path.
        path += Vector3::Distance(now, last);
        last = now;
        // Rounded to the nearest whole number: the difference of two float times can fall just
        // below it, and cutting it off would lose a step.
        steps = static_cast<int>(std::lround((Time::fixedTime() - first) / Time::fixedDeltaTime()));
    }
    EXPECT_NEAR(path, 12, 0.05f);
    // Never pulled onto the track: the side offset goes along (the local position is in the
    // spline's frame here, up to its height).
    const Vector3 local = last - Vector3{0, 1, 0};
    // The track object stands at height 1 and its lookups work in its own frame, so both points
    // are compared there, without that height.
    const Vector3 nearest = m_track->EvaluatePosition(m_track->GetNearestParameter(local));
    EXPECT_NEAR(Vector3::Distance(local, nearest), 0.5f, 0.1f);
    // The model faces the way it moves, level.
    const Vector3 tangent = m_track->EvaluateTangent(m_track->GetNearestParameter(local));
    const Vector3 facing = p->m_model->forward();
    EXPECT_NEAR(facing.y, 0, 1e-4f);
    EXPECT_GT(Vector3::Dot(facing, tangent), 0.99f);
}

TEST_F(CharacterPlayerTest, TheLosePathFallsAsARagdollAndOpensGameOverAfterThreeSeconds) {
    // Two obstacles side by side: the capsule meets both in the same step.
    Obstacle(10, -1.0f, 2.0f);
    // The two boxes reach from x -2 to 0 and from 0 to 2, so they meet on the runner's line.
    Obstacle(10, 1.0f, 2.0f);
    CharacterPlayer* p = Spawn();
    auto* capsule = p->GetComponent<engine::CapsuleCollider>();
    ASSERT_TRUE(Bone(p, 0)->isKinematic());
    GameplayEvents::SendGameStartedEvent();
    auto* body = p->GetComponent<engine::Rigidbody>();
    // The root body turning kinematic is the sign of the fall: the capsule stops simulating and
    // the bones take over.
    ASSERT_TRUE(Until([&] { return body->isKinematic(); }));
    EXPECT_FALSE(capsule->enabled());
    const float hitTime = Time::time();
    // The fall came at once, inside the collision callback; DEAD at the frame's update after it.
    EXPECT_TRUE(p->stateMachine().IsState(States::DEAD));
    EXPECT_FALSE(p->m_rayVFX->gameObject()->activeSelf());
    EXPECT_FALSE(p->GetComponent<engine::Animator>()->enabled());
    // Both changes are needed for a ragdoll: a bone left kinematic would hang in place, and one
    // left a trigger would pass through things without a contact response.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(Bone(p, i)->isKinematic());
        EXPECT_FALSE(Bone(p, i)->GetComponent<engine::Collider>()->isTrigger());
    }
    // One impulse of 60 along the runner's right, for both contacts together.
    EXPECT_NEAR(Bone(p, 0)->velocity().x, 60 / BONE_MASS, 2.0f);
    // The first bone gets 60 / 2 = 30; an impulse for each contact would have made it 60. The
    // second bone must get no sideways push at all.
    EXPECT_NEAR(Bone(p, 1)->velocity().x, 0, 2.0f);

    EXPECT_TRUE(m_slowDowns.empty()) << "no slow motion was on: nothing to ramp back";
    ASSERT_TRUE(Until([&] { return p->stateMachine().IsState(States::LOSE); }));
    // DEAD lasts a little over one second before LOSE; the rest of the three seconds is spent in
    // LOSE.
    EXPECT_GT(Time::time() - hitTime, 1.0f);
    ASSERT_TRUE(Until([&] { return !m_opened.empty(); }));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].screen, EndScreen::GAME_OVER);
    EXPECT_GT(m_opened[0].gameTime - hitTime, 3.0f);
    // Two waits follow each other and each may end a frame late, so up to three frames over 3 s
    // are accepted, but nothing short of it.
    EXPECT_LT(m_opened[0].gameTime - hitTime, 3.0f + 3.0f / 60);
    // The root stays put because it is kinematic, while gravity pulls the loosened bones down.
    // Comparing the two leaves the obstacle's position out of it.
    EXPECT_LT(Bone(p, 0)->position().y, p->transform()->position().y - 1) << "the bones fell";
}

TEST_F(CharacterPlayerTest, PressesOutsideARunDoNothingAndAnUngrantedPressOnlyShowsTheRay) {
    CharacterPlayer* p = Spawn();
    engine::ParticleSystem* ray = p->m_rayVFX.Get();
    Pointer(engine::PointerEventType::Down);
    Frame();
    ASSERT_TRUE(TSGameplay::TouchArea::pressed()) << "the press reached the touch area";
    EXPECT_FALSE(ray->isPlaying()) << "before the run: ignored";
    // The finger is lifted before the run starts, so the next Down is a new press and not one held
    // over.
    Pointer(engine::PointerEventType::Up);
    Frame();

    GameplayEvents::SendGameStartedEvent();
    Frames(2);
    Pointer(engine::PointerEventType::Down);
    Frame();
    EXPECT_TRUE(ray->isPlaying());
    // Half a second with the finger down and no EnableShrink gate passed: the time scale has to
    // stay at 1 and no slow-motion event may be raised.
    Frames(30);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(m_slowDowns.empty());
    Pointer(engine::PointerEventType::Up);
    Frame();
    EXPECT_FALSE(ray->isPlaying());
    EXPECT_TRUE(m_slowDowns.empty()) << "a release at normal speed raises nothing";

    // After a death the touch area is ignored again.
    Obstacle(p->transform()->position().z + 3);
    // The runner is still moving when the obstacle appears three units ahead, so it meets it
    // within a few frames.
    ASSERT_TRUE(Until([&] { return p->stateMachine().IsState(States::DEAD); }));
    Pointer(engine::PointerEventType::Down);
    Frame();
    EXPECT_FALSE(ray->isPlaying());
    EXPECT_TRUE(m_slowDowns.empty());
}

TEST_F(CharacterPlayerTest, ReachingTheFinishWithTheFingerDownKeepsSlowMotionOn) {
    Trigger("EnableShrink", 4);
    Trigger("Finish", 14);
    CharacterPlayer* p = Spawn();
    GameplayEvents::SendGameStartedEvent();
    // Passing the EnableShrink gate is what grants slow motion. Pressing before this point would
    // only show the ray, as in the test above.
    ASSERT_TRUE(Until([&] { return m_time->canUseSlowDown(); }));
    Pointer(engine::PointerEventType::Down);
    Frame();
    EXPECT_EQ(m_slowDowns, std::vector<bool>{true});
    EXPECT_TRUE(p->m_rayVFX->isPlaying());
    // Once slowed to 0.2 the physics step is a fifth as long, and so is each step's move: 2 units
    // per real second at 10 units per game second.
    Frames(30);
    // 30 frames are half a real second, longer than the 0.3 s given to the ramp, so the scale has
    // settled and the distance measured next is not mixed with it.
    ASSERT_FLOAT_EQ(Time::timeScale(), 0.2f);
    const float before = p->transform()->position().z;
    Frames(60);
    EXPECT_NEAR(p->transform()->position().z - before, 2.0f, 0.1f);
    ASSERT_TRUE(Until([&] { return p->stateMachine().IsState(States::WIN); }));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    const float winGame = Time::time();
    // Taken from the test's own clock, because Time::time() runs at a fifth of the speed here.
    const float winReal = static_cast<float>(m_clock.Now());
    Pointer(engine::PointerEventType::Up);
    Frame();
    // The list still holds just the one entry from the press: after the win nothing asks for
    // normal speed.
    EXPECT_EQ(m_slowDowns, std::vector<bool>{true}) << "the release is ignored outside a run";
    ASSERT_TRUE(Until([&] { return !m_opened.empty(); }));
    EXPECT_EQ(m_opened[0].screen, EndScreen::LEVEL_COMPLETE);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_NEAR(m_opened[0].gameTime - winGame, 1.0f, 0.02f);
    // One game second divided by 0.2 is five real seconds, so the delay is counted in game time.
    EXPECT_NEAR(m_opened[0].realTime - winReal, 5.0f, 0.1f) << "one game second at a fifth of the speed";
}

TEST_F(CharacterPlayerTest, DyingInSlowMotionRampsTimeBack) {
    Trigger("EnableShrink", 3);
    Obstacle(12);
    CharacterPlayer* p = Spawn();
    GameplayEvents::SendGameStartedEvent();
    ASSERT_TRUE(Until([&] { return m_time->canUseSlowDown(); }));
    Pointer(engine::PointerEventType::Down);
    // No frame is run after the press; Until runs them, so the press lands in its first frame. The
    // finger stays down until the death.
    ASSERT_TRUE(Until([&] { return p->stateMachine().IsState(States::DEAD); }));
    // The press gives true and the fall gives false, although no release was sent. In the lose
    // test, where no slow motion was on, the fall raises nothing.
    EXPECT_EQ(m_slowDowns, (std::vector<bool>{true, false}));
    Frames(30);
    // Half a real second covers the 0.3 s ramp back to normal speed.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(CharacterPlayerTest, ADeathAfterTheFinishCancelsLevelCompleteAndLeadsToGameOver) {
    Trigger("Finish", 10);
    CharacterPlayer* p = Spawn();
    GameplayEvents::SendGameStartedEvent();
    ASSERT_TRUE(Until([&] { return p->stateMachine().IsState(States::WIN); }));
    Frames(30);  // half of the level-complete delay
    // Something on the "Obstacle" layer runs into the standing runner.
    GameObject* mover = Obstacle(p->transform()->position().z + 3);
    auto* body = mover->AddComponent<engine::Rigidbody>();
    // Kinematic, so it goes exactly where MovePosition sends it and is not pushed back by the
    // runner.
    body->SetIsKinematic(true);
    const float start = Time::time();
    float deathTime = 0;
    ASSERT_TRUE(Until([&] {
        if (p->stateMachine().IsState(States::DEAD)) return true;
        // The gap to close is 3 - 0.5 - 0.5 = 2 units, so ten moves of 0.2 are enough, well inside
        // the half second that is left.
        body->MovePosition(mover->transform()->position() - Vector3{0, 0, 0.2f});
        // Updated until DEAD is seen, so it holds the time of the frame before. The three-frame
        // tolerance below takes in that difference.
        deathTime = Time::time();
        return false;
    }));
    ASSERT_LT(deathTime - start, 0.5f) << "it died before the level-complete delay ran out";
    ASSERT_TRUE(Until([&] { return !m_opened.empty(); }, 600));
    // Five more seconds, so that a level-complete request that was delayed but not cancelled would
    // still turn up and make two entries.
    Frames(300);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].screen, EndScreen::GAME_OVER);
    EXPECT_NEAR(m_opened[0].gameTime - deathTime, 3.0f, 3.0f / 60) << "1 s in DEAD, then 2 s";
    EXPECT_TRUE(p->levelComplete()) << "the win stays recorded";
}

TEST_F(CharacterPlayerTest, ARestartStandsTheRunnerBackAndARebuiltStageRunsAgainToAWin) {
    // The pointer is kept because the obstacle has to go later: at z 8 it would stop the second
    // runner before the finish at 12.
    GameObject* obstacle = Obstacle(8);
    CharacterPlayer* first = Spawn();
    GameplayEvents::SendGameStartedEvent();
    // Waiting for the request, not just for DEAD, takes the first runner through the whole lose
    // path before the restart.
    ASSERT_TRUE(Until([&] { return !m_opened.empty(); }));
    ASSERT_EQ(m_opened.back().screen, EndScreen::GAME_OVER);

    // The end screen's control: RestartedGame, then the stage is built again.
    GameplayEvents::SendRestartGameEvent();
    // A state asked for by an event takes hold at the next frame, as with the start of a run.
    Frame();
    EXPECT_TRUE(first->stateMachine().IsState(States::START));
    EXPECT_FLOAT_EQ(first->movementSpeed(), 0);
    EXPECT_LT(Vector3::Distance(first->transform()->position(), {0, 1, 0}), 1e-4f);
    EXPECT_FALSE(Bone(first, 0)->isKinematic()) << "START does not undo the fall: the stage is rebuilt";
    // The old runner is removed too, since it would answer the next start event alongside the new
    // one.
    engine::Object::Destroy(first->gameObject());
    engine::Object::Destroy(obstacle);
    Trigger("Finish", 12);
    // Cleared so that the count and index 0 below speak of the second run alone.
    m_opened.clear();

    CharacterPlayer* second = Spawn();
    EXPECT_FALSE(second->levelComplete());
    // The fall changed the first copy's bones only; a copy made from the template afterwards must
    // have them kinematic and as triggers again.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Bone(second, i)->isKinematic()) << "the fresh runner's ragdoll is not loose";
        EXPECT_TRUE(Bone(second, i)->GetComponent<engine::Collider>()->isTrigger());
    }
    EXPECT_TRUE(second->GetComponent<engine::CapsuleCollider>()->enabled());
    EXPECT_TRUE(second->m_rayVFX->gameObject()->activeSelf());
    GameplayEvents::SendGameStartedEvent();
    ASSERT_TRUE(Until([&] { return !m_opened.empty(); }));
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].screen, EndScreen::LEVEL_COMPLETE);
    EXPECT_STREQ(Anim(second), CharacteraAnimator::ANIM_CHARACTER_CELEBRATION);
}

TEST_F(CharacterPlayerTest, WithNothingToOpenEndScreensTheRequestIsAnError) {
    // Takes away the recorder that SetUp installed, leaving the runner nothing to call when its
    // delay runs out.
    CharacterPlayer::s_openEndScreen = nullptr;
    Trigger("Finish", 5);
    CharacterPlayer* p = Spawn();
    GameplayEvents::SendGameStartedEvent();
    ASSERT_TRUE(Until([&] { return p->stateMachine().IsState(States::WIN); }));
    // 70 frames are 1.17 s, past the one-second delay, and the single error shows that the request
    // is made once and not repeated each frame.
    Frames(70);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("level-complete"), std::string::npos);
}

TEST_F(CharacterPlayerTest, ARunnerMissingItsAuthoredPiecesSaysSoAndStillFalls) {
    // Only the capsule and the body: no track, no model, no ray, no bones, no animator.
    GameObject* bare = GameObject::Create("Bare");
    bare->transform()->SetPosition({0, 1, 0});
    bare->AddComponent<engine::CapsuleCollider>();
    bare->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    // Added to an active object with no fields set, so it starts in the next frame with empty
    // references. The two errors below come from that start, in this order.
    auto* p = bare->AddComponent<CharacterPlayer>();
    Frame();
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_NE(m_errors[0].find("no track spline"), std::string::npos);
    EXPECT_NE(m_errors[1].find("no ragdoll bodies"), std::string::npos);
    GameplayEvents::SendGameStartedEvent();
    Pointer(engine::PointerEventType::Down);
    Frames(10);
    // The press was sent with no ray effect to play; the runner must take it and stay in RUN.
    EXPECT_TRUE(p->stateMachine().IsState(States::RUN));
    EXPECT_FLOAT_EQ(bare->transform()->position().z, 0) << "no track: it stands";
    Pointer(engine::PointerEventType::Up);
    // An obstacle comes to it.
    GameObject* mover = Obstacle(3);
    // The runner cannot reach the obstacle without a track, so a kinematic body carries the
    // obstacle to it, as in the test of a death after the finish.
    auto* body = mover->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    ASSERT_TRUE(Until([&] {
        if (p->stateMachine().IsState(States::DEAD)) return true;
        body->MovePosition(mover->transform()->position() - Vector3{0, 0, 0.2f});
        return false;
    }));
    ASSERT_TRUE(Until([&] { return !m_opened.empty(); }));
    EXPECT_EQ(m_opened[0].screen, EndScreen::GAME_OVER);
    // Still the two errors from the start: the fall runs without bones, animator or ray and
    // reports nothing new.
    EXPECT_EQ(m_errors.size(), 2u);
}

// Everything the runner needs is authored in the level's scene.
TEST(CharacterPlayerContent, TheRunnerAndItsPiecesAreReadFromSceneText) {
    // The scene names its components as text, so the game's types have to be registered before it
    // is read.
    RegisterGameTypes();
    // Objects point at each other by id, with a component type beside it. The runner refers to ids
    // 3 to 6, which come later in the text, so references can be filled in only once the objects
    // exist.
    const std::string scene = R"({"objects": [
      {"id": 1, "name": "Track", "components": [{"type": "TrackSpline", "fields": {"m_knots": [
        {"position": [0, 0, 0]}, {"position": [0, 0, 40]}]}}]},
      {"id": 2, "name": "Runner", "layer": 9, "components": [
        {"type": "CapsuleCollider"}, {"type": "Rigidbody", "fields": {"useGravity": false}},
        {"type": "CharacteraAnimator"},
        {"type": "CharacterPlayer", "fields": {"m_baseMovementSpeed": 7.5, "m_accelTimer": 0.8,
          "m_accelCurve": [{"time": 0, "value": 0}, {"time": 1, "value": 1}],
          "m_spline": {"ref": 1, "component": "TrackSpline"},
          "m_model": {"ref": 3, "component": "Transform"},
          "m_rayVFX": {"ref": 4, "component": "ParticleSystem"},
          "m_rigidbodies": [{"ref": 5, "component": "Rigidbody"}, {"ref": 6, "component": "Rigidbody"}]}},
        {"type": "CurveDirection", "fields": {"m_directionType": "Left"}}]},
      {"id": 3, "name": "Model", "parent": 2},
      {"id": 4, "name": "Ray", "parent": 2, "components": [{"type": "ParticleSystem"}]},
      {"id": 5, "name": "Hips", "parent": 2, "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": true}}, {"type": "Rigidbody", "fields": {"isKinematic": true}}]},
      {"id": 6, "name": "Head", "parent": 5, "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": true}}, {"type": "Rigidbody", "fields": {"isKinematic": true}}]}
    ]})";
    std::vector<std::unique_ptr<GameObject>> roots;
    ASSERT_TRUE(engine::ContentLoader::ReadObjects(scene, "Runner.scene.json", roots));
    // Six objects but two roots, since only the track and the runner have no parent. The list owns
    // the roots, and the pointers taken below are valid while it lives.
    ASSERT_EQ(roots.size(), 2u);
    auto* p = roots[1]->GetComponent<CharacterPlayer>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_baseMovementSpeed, 7.5f);
    EXPECT_FLOAT_EQ(p->m_accelTimer, 0.8f);
    EXPECT_FLOAT_EQ(p->m_accelCurve.Evaluate(1), 1);
    // This reference crosses from one root to the other, so it has to be resolved over the whole
    // scene and not within one tree.
    EXPECT_EQ(p->m_spline.Get(), roots[0]->GetComponent<engine::TrackSpline>());
    ASSERT_NE(p->m_model.Get(), nullptr);
    EXPECT_EQ(p->m_model->gameObject()->name, "Model");
    ASSERT_NE(p->m_rayVFX.Get(), nullptr);
    ASSERT_EQ(p->m_rigidbodies.size(), 2u);
    // Checks the order of the list as well as its length: the second entry is id 6, although that
    // object sits under Hips and not directly under the runner.
    EXPECT_EQ(p->m_rigidbodies[1]->gameObject()->name, "Head");
    // The field was written as the name "Left", which must become the matching enum value; its
    // direction is -x.
    EXPECT_EQ(roots[1]->GetComponent<CurveDirection>()->GetDirection(), (Vector3{-1, 0, 0}));
}

TEST(CurveDirectionTest, EachDirectionIsItsAxisAndAnyOtherValueIsZero) {
    // Values 0 to 3 give +z, -z, -x and +x. 7 stands for a number outside them, as bad data could
    // hold, and must give a zero vector and no direction left over from the case before.
    const struct {
        int type;
        Vector3 want;
    } cases[] = {{0, {0, 0, 1}}, {1, {0, 0, -1}}, {2, {-1, 0, 0}}, {3, {1, 0, 0}}, {7, {0, 0, 0}}};
    // One object serves all the cases, without a GameObject around it; the direction has to follow
    // the field at each call.
    CurveDirection direction;
    for (const auto& c : cases) {
        direction.m_directionType = static_cast<CurveDirection::DirectionType>(c.type);
        EXPECT_EQ(direction.GetDirection(), c.want) << c.type;
    }
}

}  // namespace
