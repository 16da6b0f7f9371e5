/*
 * Plays clips on a small hierarchy, Hero with child Body and grandchild Hand, and checks the pose
 * and the Tint component on Hand. A test builds clips from curve bindings, puts them into the
 * states and layers of a controller, attaches an animator to Hero, then runs frames or steps the
 * animator by hand and reads the result back. The fixture owns clips and controllers and keeps
 * them until the world is reset, because animators are given bare pointers to them. Errors and
 * warnings the engine logs are collected in m_warnings, so tests can count refusals exactly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestTypes.h"
#include "EngineFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/Debug.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimationCurveBinding;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorLayer;
using engine::AnimatorState;
using engine::GameObject;

// Samples a child's x in Update and LateUpdate, to see where in the frame the pose is written.
class PoseProbe : public engine::Behaviour {
public:
    engine::Transform* target = nullptr;
    // The start value -1 is no position the test expects, so a callback that never ran cannot pass
    // for a sampled pose.
    float inUpdate = -1, inLateUpdate = -1;

protected:
    void Update() override { inUpdate = target->localPosition().x; }
    void LateUpdate() override { inLateUpdate = target->localPosition().x; }
};

// Sets up the hierarchy once per test and offers short builders for clips, states, controllers and
// bindings, so that a test body states little more than curves and expected numbers.
class AnimatorTest : public enginetest::EngineTest {
protected:
    // The base class must run first, since it resets the runtime and creates the scene that the
    // objects below go into. Stderr output is switched off because several tests provoke warnings
    // on purpose; the listener still receives them.
    void SetUp() override {
        EngineTest::SetUp();
        animtest::RegisterAnimTestTypes();
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_listener);
        // Binding paths start below the object that has the animator, so the hand is "Body/Hand"
        // and the name Hero appears in none of them.
        m_root = GameObject::Create("Hero");
        m_body = GameObject::Create("Body");
        m_body->transform()->SetParent(m_root->transform(), false);
        m_hand = GameObject::Create("Hand");
        m_hand->transform()->SetParent(m_body->transform(), false);
        m_tint = m_hand->AddComponent<animtest::Tint>();
    }
    void TearDown() override {
        // The listener captures this fixture, and the message event outlives it, so it has to be
        // unsubscribed. The time scale is global too and would carry over into the next test.
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        engine::Time::SetTimeScale(1);
        // The world goes before the clips and controllers, so no animator is left that could still
        // use them when they are freed.
        EngineTest::TearDown();
        m_clips.clear();
        m_controllers.clear();
    }

    // A refused binding fails the test here, so tests about bad bindings build their AnimationClip
    // directly. Ownership through unique_ptr keeps the returned pointer valid when m_clips grows.
    AnimationClip* Clip(std::string name, std::vector<AnimationCurveBinding> curves) {
        auto clip = std::make_unique<AnimationClip>();
        clip->name = std::move(name);
        for (auto& c : curves) EXPECT_TRUE(clip->AddCurve(std::move(c)));
        m_clips.push_back(std::move(clip));
        return m_clips.back().get();
    }
    // One layer per list of states; the first state is the default.
    AnimatorController* Controller(std::vector<std::vector<AnimatorState>> layers) {
        auto controller = std::make_unique<AnimatorController>();
        int i = 0;
        for (auto& states : layers) {
            AnimatorLayer layer;
            // The first layer is "Base" and the following ones "Layer1", "Layer2" and so on.
            // Qualified state names such as "Base.Slide" depend on this.
            layer.m_name = i++ == 0 ? "Base" : "Layer" + std::to_string(i - 1);
            layer.m_states = std::move(states);
            EXPECT_TRUE(controller->AddLayer(std::move(layer)));
        }
        m_controllers.push_back(std::move(controller));
        return m_controllers.back().get();
    }
    // Puts the animator on the root. Tests that attach several in a loop destroy each one before
    // the next, or two animators would write the same channels.
    Animator* Attach(AnimatorController* controller) {
        Animator* a = m_root->AddComponent<Animator>();
        a->SetRuntimeAnimatorController(controller);
        return a;
    }
    static AnimatorState State(std::string name, AnimationClip* clip, bool loop = false, float speed = 1) {
        return AnimatorState{std::move(name), clip, speed, loop};
    }
    static AnimationCurveBinding Bind(std::string path, std::string type, std::string property,
                                      AnimationCurve c) {
        return AnimationCurveBinding{std::move(path), std::move(type), std::move(property), std::move(c)};
    }
    float HandX() const { return m_hand->transform()->localPosition().x; }

    GameObject* m_root = nullptr;
    GameObject* m_body = nullptr;
    GameObject* m_hand = nullptr;
    animtest::Tint* m_tint = nullptr;
    std::vector<std::unique_ptr<AnimationClip>> m_clips;
    std::vector<std::unique_ptr<AnimatorController>> m_controllers;
    std::vector<std::string> m_warnings;
    // Ordinary log messages are left out, so the size of m_warnings counts only problems. The
    // delegate is kept as a member because a lambda can be unsubscribed only through the same
    // delegate or a copy of it.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener{
        [this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Warning)
                m_warnings.push_back(message);
        }};
};

TEST_F(AnimatorTest, StateNamesHashAsCrc32) {
    // The hash is a signed int, so 0xCBF43926, which is 3421780262 unsigned, appears as 3421780262
    // - 4294967296 = -873187034.
    EXPECT_EQ(Animator::StringToHash("123456789"), -873187034);  // the CRC-32 check value 0xCBF43926
    EXPECT_EQ(Animator::StringToHash("Spin"), -1304917071);
    EXPECT_EQ(Animator::StringToHash(""), 0);
}

TEST_F(AnimatorTest, AClipMovesAChildInScaledTimeAfterUpdate) {
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10))});
    Animator* a = Attach(Controller({{State("Slide", slide)}}));
    auto* probe = m_root->AddComponent<PoseProbe>();
    probe->target = m_hand->transform();

    // The curve rises from 0 to 10 in one second, so 0.25 s gives 2.5.
    Frame(0.25);
    // The pose is written after Update and before LateUpdate.
    EXPECT_NEAR(probe->inLateUpdate, 2.5f, 1e-4f);
    EXPECT_NEAR(HandX(), 2.5f, 1e-4f);
    Frame(0.25);
    // Update runs before the animator writes, so it still sees the 2.5 of the previous frame,
    // while LateUpdate in the same frame already sees 5.
    EXPECT_NEAR(probe->inUpdate, 2.5f, 1e-4f);
    EXPECT_NEAR(probe->inLateUpdate, 5.0f, 1e-4f);

    engine::Time::SetTimeScale(0.5f);
    Frames(2, 0.25);  // 0.25 s of scaled time
    EXPECT_NEAR(HandX(), 7.5f, 1e-4f);
    engine::Time::SetTimeScale(1);

    // Not looping: it holds the last pose while normalised time goes on.
    Frames(6, 0.25);
    // Six more frames bring the time from 0.75 to 2.25 s. The pose stays at the end of the curve,
    // but the normalised time counts on to 2.25, so a value of 1 or more tells that the clip has
    // ended.
    EXPECT_NEAR(HandX(), 10.0f, 1e-4f);
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Slide"));
    EXPECT_TRUE(info.IsName("Base.Slide"));
    EXPECT_NEAR(info.normalizedTime, 2.25f, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_FALSE(info.loop);
}

TEST_F(AnimatorTest, LoopingStatesWrapWhileNormalisedTimeGrows) {
    AnimationClip* spin =
        Clip("Spin", {Bind("Body", "", "localEulerAngles.y", AnimationCurve::Linear(0, 0, 2, 180))});
    Animator* a = Attach(Controller({{State("Spin", spin, true)}}));
    Frames(10, 0.25);  // 2.5 s: the second round, a quarter in
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Spin"));
    EXPECT_NEAR(info.normalizedTime, 1.25f, 1e-5f);
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_TRUE(info.loop);
    // The normalised time 1.25 wraps to a quarter of the clip, and a quarter of 180 degrees is 45.
    EXPECT_NEAR(m_body->transform()->localEulerAngles().y, 45.0f, 1e-2f);
}

// Played backwards, a loop wraps from its start to its end: a quarter second back from 0 is 0.75.
TEST_F(AnimatorTest, ALoopPlayedBackwardsWrapsToItsEnd) {
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10))});
    // The direction can come from either factor of the playback speed, so both are tried with -1
    // while the other stays at 1.
    for (const bool stateSpeed : {true, false}) {
        SCOPED_TRACE(stateSpeed ? "the state's speed" : "the animator's speed");
        Animator* a = Attach(Controller({{State("Slide", slide, true, stateSpeed ? -1.0f : 1.0f)}}));
        if (!stateSpeed) a->SetSpeed(-1);
        Frame(0.25);
        EXPECT_NEAR(HandX(), 7.5f, 1e-4f);
        Frames(3, 0.25);
        // Four steps of -0.25 s end at exactly -1, which wraps to the start of the clip, x = 0,
        // and not to its end, x = 10.
        EXPECT_NEAR(HandX(), 0.0f, 1e-4f) << "a whole round back";
        engine::Object::DestroyImmediate(a);
    }
}

// Each component of a transform's position, scale or Euler angles may be the only one a clip drives.
TEST_F(AnimatorTest, ASingleComponentOfPositionScaleOrRotationIsDriven) {
    for (const char* property :
         {"localPosition.x", "localPosition.y", "localPosition.z", "localScale.x", "localScale.y",
          "localScale.z", "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
        SCOPED_TRACE(property);
        AnimationClip* clip =
            Clip(property, {Bind("Body/Hand", "", property, AnimationCurve::Constant(0, 1, 4))});
        Animator* a = Attach(Controller({{State("Only", clip)}}));
        Frame(0.1);
        const engine::Transform* t = m_hand->transform();
        const char kind = property[5];  // Position, Scale or Euler
        const engine::Vector3 v = kind == 'P'   ? t->localPosition()
                                  : kind == 'S' ? t->localScale()
                                                : t->localEulerAngles();
        // A component the clip does not drive must keep its rest value, which is 1 for scale and 0
        // for position and angles.
        const float rest = kind == 'S' ? 1.0f : 0.0f;
        const char axis = property[std::string_view(property).size() - 1];
        EXPECT_NEAR(v.x, axis == 'x' ? 4.0f : rest, 1e-3f);
        EXPECT_NEAR(v.y, axis == 'y' ? 4.0f : rest, 1e-3f);
        EXPECT_NEAR(v.z, axis == 'z' ? 4.0f : rest, 1e-3f);
        engine::Object::DestroyImmediate(a);
        // The next property expects its undriven components at rest, so the 4 written by this clip
        // has to be cleared by hand once the animator is gone.
        m_hand->transform()->SetLocalPosition({0, 0, 0});
        m_hand->transform()->SetLocalScale({1, 1, 1});
        m_hand->transform()->SetLocalEulerAngles({0, 0, 0});
    }
}

TEST_F(AnimatorTest, QuaternionChannelsBlendAndStayUnit) {
    // A quarter turn about y, authored as quaternion components.
    const float h = std::sqrt(0.5f);
    AnimationClip* turn =
        Clip("Turn", {Bind("Body", "", "localRotation.y", AnimationCurve::Linear(0, 0, 1, h)),
                      Bind("Body", "", "localRotation.w", AnimationCurve::Linear(0, 1, 1, h))});
    Attach(Controller({{State("Turn", turn)}}));
    Frames(4, 0.25);
    EXPECT_NEAR(m_body->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    auto* a = m_root->GetComponent<Animator>();
    a->Play("Turn", 0, 0.5f);
    // An update of zero seconds writes the pose for the time Play has set without moving it on.
    a->Update(0);
    const engine::Quaternion q = m_body->transform()->localRotation();
    // Halfway, the curves give y = 0.354 and w = 0.854, a quaternion of length 0.924. It must be
    // normalised before use; its direction lies midway between no turn and 90 degrees, hence 45.
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    EXPECT_NEAR(m_body->transform()->localEulerAngles().y, 45.0f, 1e-2f);
}

TEST_F(AnimatorTest, AClipFadesAComponentsColour) {
    AnimationClip* fade =
        Clip("FadeOut", {Bind("Body/Hand", "Tint", "color.a", AnimationCurve::Linear(0, 1, 1, 0))});
    m_tint->m_color = engine::Color(0.2f, 0.4f, 0.6f, 1);
    Attach(Controller({{State("FadeOut", fade)}}));
    Frame(0.25);
    // Only alpha has a curve, 1 - 0.25 = 0.75. Red and blue must keep the values set above, so the
    // animator may not write the whole colour from defaults.
    EXPECT_NEAR(m_tint->m_color.a, 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(m_tint->m_color.r, 0.2f);
    EXPECT_FLOAT_EQ(m_tint->m_color.b, 0.6f);
    Frames(4, 0.25);
    EXPECT_NEAR(m_tint->m_color.a, 0.0f, 1e-6f);
}

TEST_F(AnimatorTest, ASubclassInheritsItsBasesChannels) {
    auto* bright = m_body->AddComponent<animtest::BrightTint>();
    // The binding names Tint, but the component on Body is a BrightTint, so the lookup has to
    // accept a subclass. The plain Tint on Hand lies at another path and must stay at 0.
    AnimationClip* clip = Clip("Glow", {Bind("Body", "Tint", "weight", AnimationCurve::Constant(0, 1, 42))});
    Attach(Controller({{State("Glow", clip)}}));
    Frame(0.1);
    EXPECT_FLOAT_EQ(bright->m_weight, 42.0f);
    EXPECT_FLOAT_EQ(m_tint->m_weight, 0.0f) << "only the object at the path is animated";
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheCurrentStateToTheNext) {
    AnimationClip* left =
        Clip("Left", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Constant(0, 1, 0))});
    AnimationClip* right =
        Clip("Right", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Constant(0, 1, 10))});
    Animator* a = Attach(Controller({{State("Left", left, true), State("Right", right, true)}}));
    Frame(0.1);
    EXPECT_FLOAT_EQ(HandX(), 0.0f);

    a->CrossFade("Right", 1.0f, 0);
    // During a fade the state being left is still the current one and the target is the next one;
    // they change places only when the fade is complete.
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Left"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Right"));
    Frame(0.25);
    // A quarter into the one-second fade, the mix is 0.75 * 0 + 0.25 * 10 = 2.5.
    EXPECT_NEAR(HandX(), 2.5f, 1e-4f);
    Frame(0.25);
    EXPECT_NEAR(HandX(), 5.0f, 1e-4f);
    Frames(2, 0.25);
    EXPECT_NEAR(HandX(), 10.0f, 1e-4f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Right"));
    // With no fade running there is no next state, and valid is the way to tell.
    EXPECT_FALSE(a->GetNextAnimatorStateInfo(0).valid);
    // Its time ran during the fade.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-4f);

    // A zero-length fade is a Play.
    a->CrossFade("Left", 0.0f);
    EXPECT_FALSE(a->IsInTransition(0));
    Frame(0.1);
    EXPECT_FLOAT_EQ(HandX(), 0.0f);
}

// A fade interrupted by another starts from what shows most: the state it was going to once past
// its middle, the one it came from before.
TEST_F(AnimatorTest, AnInterruptedCrossFadeGoesOnFromTheStateThatShowsMost) {
    auto constant = [this](const char* name, float x) {
        return Clip(name, {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Constant(0, 1, x))});
    };
    AnimationClip* a = constant("A", 0);
    AnimationClip* b = constant("B", 10);
    AnimationClip* c = constant("C", 20);
    // With two fifths done, A still shows most, so the new fade starts at 0 and gives 0.75 * 0 +
    // 0.25 * 20 = 5. With three fifths done, B has taken over: 0.75 * 10 + 0.25 * 20 = 12.5. The
    // blended pose itself is not a starting point.
    const struct {
        int fifths;  // of the fade to B done when C is asked for
        const char* from;
        float x;  // a quarter into the fade to C
    } cases[] = {{2, "A", 5.0f}, {3, "B", 12.5f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.fifths);
        Animator* animator =
            Attach(Controller({{State("A", a, true), State("B", b, true), State("C", c, true)}}));
        Frame(0.1);
        animator->CrossFade("B", 1.0f, 0);
        Frames(k.fifths, 0.2);
        animator->CrossFade("C", 1.0f, 0);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(k.from));
        EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("C"));
        Frame(0.25);
        EXPECT_NEAR(HandX(), k.x, 1e-4f);
        engine::Object::DestroyImmediate(animator);
    }
}

TEST_F(AnimatorTest, AZeroLengthClipIsCompleteAtOnce) {
    AnimationClip* pose =
        Clip("Pose", {Bind("Body", "", "localScale.y", AnimationCurve({engine::Keyframe{0, 3, 0, 0}}))});
    Animator* a = Attach(Controller({{State("Idle", nullptr), State("Pose", pose)}}));
    // A state may have no clip. Its length is then 0 and its normalised time is given as 1, since
    // dividing by the length would yield no usable number.
    engine::AnimatorStateInfo idle = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(idle.IsName("Idle"));
    EXPECT_EQ(idle.length, 0.0f);
    EXPECT_EQ(idle.normalizedTime, 1.0f);

    a->Play("Pose");
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.length, 0.0f);
    EXPECT_EQ(info.normalizedTime, 1.0f);
    Frame(0.1);
    EXPECT_FLOAT_EQ(m_body->transform()->localScale().y, 3.0f);
    // The time stays at 1 here, unlike that of a finished clip with a real length, which goes on
    // growing.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, PlayStartsAStateByNameOrHashAndRefusesUnknownOnes) {
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 2, 20))});
    Animator* a = Attach(Controller({{State("Idle", nullptr), State("Slide", slide)}}));
    // A state can be found by the hash of its short name or of its name with the layer in front. A
    // layer that does not exist simply answers false.
    EXPECT_TRUE(a->HasState(0, Animator::StringToHash("Slide")));
    EXPECT_TRUE(a->HasState(0, Animator::StringToHash("Base.Slide")));
    EXPECT_FALSE(a->HasState(0, Animator::StringToHash("Jump")));
    EXPECT_FALSE(a->HasState(3, Animator::StringToHash("Slide")));

    // The start offset is a fraction of the clip and not seconds: 0.5 of this 2 s clip is 1 s. Two
    // frames later the time is 1.5 s, which gives x = 15.
    a->Play(Animator::StringToHash("Slide"), 0, 0.5f);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);
    Frames(2, 0.25);
    EXPECT_NEAR(HandX(), 15.0f, 1e-4f);

    m_warnings.clear();
    a->Play("Jump");
    // A refused Play must leave the running state alone and log one warning that names the state
    // asked for.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Slide")) << "nothing changes";
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_THAT(m_warnings[0], ::testing::HasSubstr("\"Jump\""));
    // The state exists, but the layer does not, so the message has to be about the layer.
    a->Play("Slide", 4);
    ASSERT_EQ(m_warnings.size(), 2u);
    EXPECT_THAT(m_warnings[1], ::testing::HasSubstr("no layer 4"));
}

// An animator on an object not yet active already answers for its controller's states.
TEST_F(AnimatorTest, AnAnimatorNotYetEnabledKnowsItsStates) {
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10))});
    // Deactivated before the animator is added, so the component has never been enabled and
    // HasState cannot rely on anything prepared at that point.
    m_root->SetActive(false);
    Animator* a = Attach(Controller({{State("Slide", slide)}}));
    EXPECT_TRUE(a->HasState(0, Animator::StringToHash("Slide")));
    EXPECT_FALSE(a->HasState(0, Animator::StringToHash("Jump")));
}

TEST_F(AnimatorTest, SpeedEnabledAndManualUpdate) {
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 4, 40))});
    Animator* a = Attach(Controller({{State("Slide", slide, false, 2.0f)}}));
    a->SetSpeed(0.5f);
    // One second of frames times 2 times 0.5 is one second of the 4 s clip, hence 10.
    Frames(4, 0.25);  // state speed 2 × animator speed 0.5
    EXPECT_NEAR(HandX(), 10.0f, 1e-4f);
    // The state info reports the state's own speed, without the animator's factor of 0.5.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).speed, 2.0f);

    a->SetEnabled(false);
    Frames(4, 0.25);
    EXPECT_NEAR(HandX(), 10.0f, 1e-4f) << "a disabled animator does not run";
    // A manual step applies both speeds as well: one more second of clip time, from 10 to 20.
    a->Update(1.0f);
    EXPECT_NEAR(HandX(), 20.0f, 1e-4f) << "but a tool can step it";

    // Enabled again, it starts over in the default state.
    a->SetEnabled(true);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-6f);
    // At speed 0 the time stands still, but the pose is still written: the hand goes from 20 back
    // to the 0 of the restarted state.
    a->SetSpeed(0);
    Frames(4, 0.25);
    EXPECT_NEAR(HandX(), 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, ChannelsNoStateDrivesGoBackToTheirRestValues) {
    // These values are set before the animator is attached, so they are the ones it has to return
    // to. None is a default, so a reset to zero would be noticed.
    m_hand->transform()->SetLocalPosition({1, 2, 3});
    m_hand->transform()->SetLocalEulerAngles({30, 0, 0});
    m_tint->m_weight = 2;
    AnimationClip* up =
        Clip("Up", {Bind("Body/Hand", "", "localPosition.y", AnimationCurve::Constant(0, 1, 9)),
                    Bind("Body/Hand", "", "localEulerAngles.x", AnimationCurve::Constant(0, 1, 90))});
    AnimationClip* tint =
        Clip("Tint", {Bind("Body/Hand", "Tint", "weight", AnimationCurve::Constant(0, 1, 5))});
    Animator* a = Attach(Controller({{State("Up", up), State("Tint", tint)}}));
    Frame(0.1);
    EXPECT_FLOAT_EQ(m_hand->transform()->localPosition().y, 9.0f);
    a->Play("Tint");
    Frame(0.1);
    // The Tint state does not drive the position, so y goes from 9 back to 2. The x component was
    // never driven and must have kept its 1 all along.
    EXPECT_FLOAT_EQ(m_hand->transform()->localPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(m_hand->transform()->localPosition().x, 1.0f);
    EXPECT_NEAR(m_hand->transform()->localEulerAngles().x, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m_tint->m_weight, 5.0f);
    a->Play("Up");
    Frame(0.1);
    EXPECT_FLOAT_EQ(m_tint->m_weight, 2.0f) << "a component's property too";
}

// A new controller drives only its own channels: what the old one drove is the game's again.
TEST_F(AnimatorTest, AControllerSwappedInDropsTheChannelsOfTheOldOne) {
    AnimationClip* tint =
        Clip("Tint", {Bind("Body/Hand", "Tint", "weight", AnimationCurve::Constant(0, 1, 5))});
    AnimationClip* up =
        Clip("Up", {Bind("Body/Hand", "", "localPosition.y", AnimationCurve::Constant(0, 1, 9))});
    Animator* a = Attach(Controller({{State("Tint", tint)}}));
    Frame(0.1);
    ASSERT_FLOAT_EQ(m_tint->m_weight, 5.0f);
    a->SetRuntimeAnimatorController(Controller({{State("Up", up)}}));
    Frame(0.1);
    // Written by the test after the swap, as game code would. If the old channel were still held,
    // the next frame would put back either the clip's 5 or the rest value.
    m_tint->m_weight = 3;
    Frame(0.1);
    EXPECT_FLOAT_EQ(m_tint->m_weight, 3.0f);
    EXPECT_FLOAT_EQ(m_hand->transform()->localPosition().y, 9.0f);
}

// One past the last layer is no layer, for every way of starting a state: one error, no warning.
TEST_F(AnimatorTest, ALayerOnePastTheLastIsRefusedOnce) {
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10))});
    Animator* a = Attach(Controller({{State("Slide", slide)}}));
    const int hash = Animator::StringToHash("Slide");
    // Each way of starting a state has its own entry here, because a check missing in one of them
    // would not show in the others.
    const struct {
        const char* call;
        std::function<void()> start;
    } cases[] = {
        {"Play by name", [&] { a->Play("Slide", 1); }},
        {"Play by hash", [&] { a->Play(hash, 1); }},
        {"CrossFade by name", [&] { a->CrossFade("Slide", 0.5f, 1); }},
        {"CrossFade by hash", [&] { a->CrossFade(hash, 0.5f, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        m_warnings.clear();
        c.start();
        // Exactly one message: after the layer is refused, the search for the state must not add a
        // second complaint.
        ASSERT_EQ(m_warnings.size(), 1u);
        EXPECT_THAT(m_warnings[0], ::testing::HasSubstr("no layer 1"));
    }
}

TEST_F(AnimatorTest, LaterLayersOverrideEarlierOnesOnTheirChannels) {
    AnimationClip* walk =
        Clip("Walk", {Bind("Body", "", "localPosition.x", AnimationCurve::Constant(0, 1, 1)),
                      Bind("Body", "", "localPosition.z", AnimationCurve::Constant(0, 1, 2))});
    AnimationClip* wave =
        Clip("Wave", {Bind("Body", "", "localPosition.x", AnimationCurve::Constant(0, 1, 7))});
    Animator* a = Attach(Controller({{State("Walk", walk)}, {State("Wave", wave)}}));
    EXPECT_EQ(a->layerCount(), 2);
    Frame(0.1);
    // Both layers drive x and the later one replaces the value, 7 and not 1 + 7. Only the first
    // layer has a curve for z, so its 2 shows through.
    EXPECT_FLOAT_EQ(m_body->transform()->localPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(m_body->transform()->localPosition().z, 2.0f);
    // Play with layer -1 finds the layer that has the state.
    a->Play("Wave", -1, 0.0f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Wave"));
}

TEST_F(AnimatorTest, TheActiveFlagIsAChannel) {
    const float inf = std::numeric_limits<float>::infinity();
    // The infinite tangents on the facing sides of the two keys make a step instead of a slope:
    // the value holds 1 until 0.5 s and is 0 from there on.
    AnimationClip* blink = Clip(
        "Blink", {Bind("Body/Hand", "", "active",
                       AnimationCurve({engine::Keyframe{0, 1, 0, inf}, engine::Keyframe{0.5f, 0, inf, 0}}))});
    Attach(Controller({{State("Blink", blink)}}));
    Frame(0.25);
    EXPECT_TRUE(m_hand->activeSelf());
    Frames(2, 0.25);
    EXPECT_FALSE(m_hand->activeSelf());
}

TEST_F(AnimatorTest, MissingAndDestroyedTargetsAreSkipped) {
    AnimationClip* clip =
        Clip("Both", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10)),
                      Bind("Body/Gone", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10)),
                      Bind("Body", "Tint", "weight", AnimationCurve::Linear(0, 0, 1, 1))});
    Attach(Controller({{State("Both", clip)}}));
    // Bindings are resolved when the controller is set, so the warnings are there before any frame
    // has run. One is for the path without an object, the other for Body, which has no Tint.
    ASSERT_EQ(m_warnings.size(), 2u);
    EXPECT_THAT(m_warnings[0], ::testing::HasSubstr("Body/Gone"));
    EXPECT_THAT(m_warnings[1], ::testing::HasSubstr("Tint.weight"));
    Frames(2, 0.25);
    // The good binding keeps working beside the two that failed: 0.5 s gives 5.
    EXPECT_NEAR(HandX(), 5.0f, 1e-4f);
    // This target was resolved and already in use, so the animator has to notice by itself that
    // the object is gone. The fixture's pointer is cleared because HandX would otherwise read a
    // destroyed object.
    engine::Object::DestroyImmediate(m_hand);
    m_hand = nullptr;
    Frame(0.25);  // nothing to write to, nothing touched
}

TEST_F(AnimatorTest, BadBindingsAndLayersAreRefusedWhenBuilt) {
    AnimationClip clip;
    clip.name = "Broken";
    // Three different faults: a component that positions do not have, a type that is not
    // registered, and a property that the type does not offer. A refused curve leaves the clip
    // unchanged.
    EXPECT_FALSE(clip.AddCurve(Bind("", "", "localPosition.w", AnimationCurve())));
    EXPECT_FALSE(clip.AddCurve(Bind("", "Nothing", "weight", AnimationCurve())));
    EXPECT_FALSE(clip.AddCurve(Bind("", "Tint", "colour.a", AnimationCurve())));
    EXPECT_TRUE(clip.curves().empty());

    AnimatorController controller;
    AnimatorLayer layer;
    // State names must be unique within a layer, and a default state that is named must be one of
    // the layer's own; "B" is not.
    layer.m_states = {State("A", nullptr), State("A", nullptr)};
    EXPECT_FALSE(controller.AddLayer(layer));
    layer.m_states = {State("A", nullptr)};
    layer.m_defaultState = "B";
    EXPECT_FALSE(controller.AddLayer(layer));
    EXPECT_TRUE(controller.layers().empty());
    // One message for each refusal: three curves and two layers.
    EXPECT_EQ(m_warnings.size(), 5u);
}

TEST_F(AnimatorTest, AControllerUnloadedUnderARunningAnimatorIsLetGo) {
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10))});
    Animator* a = Attach(Controller({{State("Slide", slide)}}));
    Frame(0.25);
    m_controllers.clear();  // as an asset cache unloading it would
    Frame(0.25);
    // The hand stays where the last frame put it. It neither moves on to 5 nor falls back to its
    // rest value of 0.
    EXPECT_NEAR(HandX(), 2.5f, 1e-4f);
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid);
    EXPECT_EQ(a->runtimeAnimatorController(), nullptr);
}

TEST_F(AnimatorTest, WithoutAControllerNothingHappens) {
    Animator* a = m_root->AddComponent<Animator>();
    Frame(0.1);
    // Without a controller there are no layers to search, so the call must return quietly, and the
    // queries below answer with invalid, false and 0.
    a->Play("Anything");
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).valid);
    EXPECT_FALSE(a->HasState(0, 0));
    EXPECT_EQ(a->layerCount(), 0);
}

}  // namespace

namespace {
TEST_F(AnimatorTest, ExtremeSpeedsAndValuesKeepTimesAndPosesFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10))});
    AnimationClip* turn =
        Clip("Turn", {Bind("Body", "", "localRotation.x", AnimationCurve::Linear(0, big, 1, big)),
                      Bind("Body", "", "localRotation.w", AnimationCurve::Linear(0, big, 1, -big))});
    // The time step, the animator's speed and the state's speed are all the largest float, so
    // their product overflows to infinity. Wrapping infinity into a loop gives NaN, which would
    // then stay in the state's time for good.
    Animator* a = Attach(Controller({{State("Slide", slide, true, big)}, {State("Turn", turn, true)}}));
    a->SetSpeed(big);
    for (int i = 0; i < 4; ++i) {
        a->Update(big);
        const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(std::isfinite(info.normalizedTime));
        EXPECT_TRUE(std::isfinite(HandX()));
        // Squaring components this large overflows as well, so a plain division by the length
        // would turn the rotation into zeros. It must still come out as a unit quaternion.
        const engine::Quaternion q = m_body->transform()->localRotation();
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
    // A curve whose values are not numbers never joins a clip.
    AnimationClip bad;
    EXPECT_FALSE(
        bad.AddCurve(Bind("Body", "", "localPosition.x",
                          AnimationCurve({engine::Keyframe{0, 1, 0, 0}, engine::Keyframe{1, nan, 0, 0}}))));
    EXPECT_TRUE(bad.curves().empty());
    // A state whose speed is not a number stands still instead of poisoning its time.
    a->SetSpeed(1);
    auto* controller = Controller({{State("Slide", slide, false, nan)}});
    a->SetRuntimeAnimatorController(controller);
    a->Update(0.5f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(HandX(), 0.0f);
    a->SetSpeed(-1);
    a->Play("Slide", 0, 0.5f);
    // Minus one times a NaN speed is still NaN, so this checks that playing backwards from the
    // middle does not let it into the time either.
    a->Update(0.25f);
    EXPECT_TRUE(std::isfinite(a->GetCurrentAnimatorStateInfo(0).normalizedTime));
}

TEST_F(AnimatorTest, AControllerWithoutStatesOrWithSelfFadesIsHarmless) {
    AnimationClip* slide =
        Clip("Slide", {Bind("Body/Hand", "", "localPosition.x", AnimationCurve::Linear(0, 0, 1, 10))});
    // One layer with an empty list of states: it is accepted, but there is no default state to
    // start, so frames and Play have nothing to act on.
    Animator* empty = Attach(Controller({{}}));
    Frames(3, 0.1);
    empty->Play("Anything");
    EXPECT_FALSE(empty->GetCurrentAnimatorStateInfo(0).valid);
    engine::Object::DestroyImmediate(empty);
    Animator* a = Attach(Controller({{State("Slide", slide)}}));
    Frame(0.5);
    a->CrossFade("Slide", 0.5f);
    Frame(0.25);
    // Interrupts a fade from a state to itself at its exact middle with another one of the same
    // kind, so current and next share a clip but not a time.
    a->CrossFade("Slide", 0.5f);
    Frames(4, 0.25);
    // The last fade started Slide again from 0. One second later that fade is over and the clip
    // has just reached its end, 10.
    EXPECT_NEAR(HandX(), 10.0f, 1e-4f);
}
}  // namespace
