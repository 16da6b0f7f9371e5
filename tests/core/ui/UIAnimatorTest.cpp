/*
 * Checks which states a UIAnimator agrees to play, when its end callback fires, how its states are
 * looked up, and how a clip's position combines with the object's own. The first three tests use
 * the prefab instance made in SetUp; the last two build a "Mover" by hand so that its start
 * position is known. Tests step through frames explicitly, so the frame counts are tied to the
 * lengths of the clips.
 */
#include "CoreUIFixture.h"
#include "engine/anim/Animator.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Instantiate.h"

namespace coreuitest {
namespace {

using TSCore::UI::UIAnimator;

// Plays a state from its own Update (which runs after the animator's, being enabled later) or
// from a routine it starts.
class LatePlayer : public engine::Behaviour {
public:
    UIAnimator* target = nullptr;
    std::string state;
    bool fromRoutine = false;
    // One-shot trigger: the test sets it and Update clears it before playing, so the state is not
    // started again on each frame.
    bool armed = false;

protected:
    void Update() override {
        if (!armed) return;
        armed = false;
        if (fromRoutine)
            StartCoroutine(PlayNextFrame());
        else
            target->PlayAnimation(state);
    }

private:
    // Target and state are read after the wait, so both must still be valid one frame after Update
    // started the routine.
    engine::Routine PlayNextFrame() {
        co_await engine::NextFrame{};
        target->PlayAnimation(state);
    }
};

class UIAnimatorTest : public CoreUITest {
protected:
    void SetUp() override {
        CoreUITest::SetUp();
        const engine::GameObject* model =
            engine::Resources::Load<engine::GameObject>("Prefabs/Popups/PopUpOutro");
        // A fatal failure here makes googletest skip the test body and keeps a null model away
        // from Instantiate; the collected errors tell why the load failed.
        ASSERT_NE(model, nullptr) << Errors();
        m_animator = engine::Instantiate(model, m_canvas->transform())->GetComponent<UIAnimator>();
        ASSERT_NE(m_animator, nullptr);
    }
    UIAnimator* m_animator = nullptr;
};

// Both refusals must drop the callback rather than keep it for later. The 60 frames outlast the 40
// within which a real "Outro" calls back in the next test.
TEST_F(UIAnimatorTest, AnUnknownStateNeverCallsBack) {
    int calls = 0;
    EXPECT_FALSE(m_animator->PlayAnimation("Spin", [&calls] { ++calls; }));
    m_animator->AddState("Missing");  // known here, but the animator has no such state
    EXPECT_FALSE(m_animator->PlayAnimation("Missing", [&calls] { ++calls; }));
    Frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_animator->GetCurrentAnim(), "Intro") << "the default state plays on";
}

// The callback has to arrive after frame 20 and by frame 40, and the last 20 frames show it does
// not repeat. "Outro" still counts as playing after its end, so the final call, with its last
// argument true, is refused.
TEST_F(UIAnimatorTest, AKnownStateCallsBackOnceWhenItEnds) {
    int calls = 0;
    ASSERT_TRUE(m_animator->PlayAnimation("Outro", [&calls] { ++calls; }));
    Frames(20);
    EXPECT_EQ(calls, 0);
    Frames(20);
    EXPECT_EQ(calls, 1);
    Frames(20);
    EXPECT_EQ(calls, 1);
    // Already playing: refused when asked to check first.
    EXPECT_FALSE(m_animator->PlayAnimation("Outro", nullptr, 0, true));
}

TEST_F(UIAnimatorTest, StatesCanBeRenamedAndFoundByHash) {
    EXPECT_TRUE(m_animator->HasAnimationStateWithName("Outro"));
    // Index 1 is "Outro" in this prefab. The lookups that follow show that the rename changes the
    // hash as well as the name, since both reach the same entry.
    m_animator->ChangeAnimaState(1, "Gone");
    EXPECT_FALSE(m_animator->HasAnimationStateWithName("Outro"));
    TSCore::UI::UIAnimState* renamed =
        m_animator->GetAnimStateFromAnimationNameHash(engine::Animator::StringToHash("Gone"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed, m_animator->GetAnimStateFromAnimationName("Gone"));
    // With two states, index 5 is out of range: that logs one error and neither adds nor removes
    // an entry.
    m_animator->ChangeAnimaState(5, "Nowhere");
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_animator->GetAnimationList().size(), 2u);
}

TEST_F(UIAnimatorTest, RelativePositionsAreOffsetsFromWhereTheAnimationStarted) {
    // A plain object: UI layout would own a rect element's position.
    engine::GameObject* object = engine::GameObject::Create("Mover");
    // The clip's final x of 10 is added to this start, 100 + 10 = 110, while y stays at 7.
    object->transform()->SetLocalPosition({100, 7, 0});
    auto* animator = object->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::Resources::Load<engine::AnimatorController>("Anim/PopUp"));
    auto* ui = object->AddComponent<UIAnimator>();
    // Without this entry PlayAnimation would refuse "Nudge", even though the controller has such a
    // state.
    ui->AddState("Nudge");
    ui->GetAnimStateFromAnimationName("Nudge")->isPositionRelative = true;
    Frame();
    ASSERT_TRUE(ui->PlayAnimation("Nudge"));
    Frames(45);  // past the 0.5 s clip: the curve holds 10
    EXPECT_NEAR(object->transform()->localPosition().x, 110, 1e-3f);
    EXPECT_NEAR(object->transform()->localPosition().y, 7, 1e-3f);
    // If the offset were added again to the already shifted position, x would climb past 110
    // during these frames.
    Frames(5);
    EXPECT_NEAR(object->transform()->localPosition().x, 110, 1e-3f) << "no drift while it holds";
}

// Crosses two ways of starting late with two ways of placing the object, giving four cases. In
// each, the first frame drawn after the play must already be near x = 100.
TEST_F(UIAnimatorTest, AStatePlayedAfterTheAnimatorsUpdateIsPlacedInTheVeryNextFrame) {
    // The clip moves x from 0 to 10: drawn raw, the object would jump from 100 to about 0.
    struct Case {
        const char* name;
        bool fromRoutine;
        bool relative;
    };
    for (const Case& c :
         {Case{"later Update, relative", false, true}, Case{"routine, relative", true, true},
          Case{"later Update, first position", false, false}, Case{"routine, first position", true, false}}) {
        SCOPED_TRACE(c.name);
        engine::GameObject* object = engine::GameObject::Create("Mover");
        object->transform()->SetLocalPosition({100, 7, 0});
        auto* animator = object->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(
            engine::Resources::Load<engine::AnimatorController>("Anim/PopUp"));
        auto* ui = object->AddComponent<UIAnimator>();
        ui->AddState("Nudge");
        ui->GetAnimStateFromAnimationName("Nudge")->isPositionRelative = c.relative;
        // Each case sets exactly one of the two flags, so the placement modes are tested apart.
        ui->GetAnimStateFromAnimationName("Nudge")->overrideFirstPosition = !c.relative;
        // Added after both animators, because its Update has to come later in the frame than
        // theirs.
        auto* player = object->AddComponent<LatePlayer>();
        player->target = ui;
        player->state = "Nudge";
        player->fromRoutine = c.fromRoutine;
        // Passes unarmed, so the player is already updating when the test arms it.
        Frame();
        player->armed = true;
        Frame();  // the routine waits for the next frame; the later Update plays at once
        if (c.fromRoutine) Frame();
        // One frame into the clip: the offset (relative) or the start position (first position)
        // already applies.
        EXPECT_NEAR(object->transform()->localPosition().x, 100, 4.0f);
        // A raw clip value lies between 0 and 10, far below this bound, so a frame without the
        // placement cannot pass.
        EXPECT_GT(object->transform()->localPosition().x, 95);
        EXPECT_NEAR(object->transform()->localPosition().y, 7, 1e-3f);
        EXPECT_EQ(ui->GetCurrentAnim(), "Nudge");
        if (c.relative) {
            Frames(45);
            EXPECT_NEAR(object->transform()->localPosition().x, 110, 1e-3f) << "offset once, no drift";
        }
        // Removed at once, so no earlier "Mover" is still animating when the next case begins.
        engine::Object::DestroyImmediate(object);
    }
}

}  // namespace
}  // namespace coreuitest
