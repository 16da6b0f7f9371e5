/*
 * Runs the tween and wait routines of TweenRoutines frame by frame with chosen frame times, and
 * compares what they write and report with values worked out by hand. A routine takes its first
 * step as soon as it is handed to RoutineRunner, through Run() or an AutoExtensions call, and one
 * more in each later Frame(). Most expected numbers follow from that: with 0.25 s frames and a one
 * second duration, a move already stands at a quarter when Run() returns. The routines read the
 * global time scale, which some tests set to 0 and TearDown restores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/base/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "gameplay/motion/AutoExtensions.h"
#include "gameplay/motion/RoutineRunner.h"
#include "gameplay/motion/TweenRoutines.h"

namespace {

using engine::Color;
using engine::Vector3;
using TSGameplay::AutoExtensions;
using TSGameplay::RoutineRunner;
using TSGameplay::TweenRoutines;
using Type = TSGameplay::TSEase::Type;

// Tweens run on the real frame loop with a fixed dt (at most the engine's 1/3 s cap). Each test primes one
// frame first, so the step that runs inside Run() sees that frame's time, as a routine started from an Update
// does.
class TweenTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RoutineRunner::ResetForTests();
        m_object = engine::GameObject::Create("Tweened");
        m_transform = m_object->transform();
    }
    void TearDown() override {
        // The time scale is global, so a test that ends while paused would freeze the tweens of
        // the next one.
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
        RoutineRunner::ResetForTests();
    }
    // The returned handle is what RoutineRunner::Stop takes; a test that lets its routine run to
    // the end can ignore it.
    engine::Ref<engine::Coroutine> Run(engine::Routine routine) {
        return RoutineRunner::Instance()->Run(std::move(routine));
    }

    engine::GameObject* m_object = nullptr;
    engine::Transform* m_transform = nullptr;
    int m_finished = 0;
    // Counts calls instead of setting a flag, so that a callback raised twice is noticed. Tests
    // that loop over cases must set m_finished back to 0 themselves.
    TweenRoutines::Action Finished() {
        return [this] { ++m_finished; };
    }
};

TEST_F(TweenTest, MoveToStepsByFrameTimeShowsTheTargetThenFinishesAFrameLater) {
    struct Case {
        double dt;
        int stepsToTarget;  // counting the step inside Run
    };
    // With 0.3 s frames the elapsed time goes 0.3, 0.6, 0.9, 1.2, so the fourth step is the first
    // to show the target. With 1/60 s frames it takes 60 steps.
    for (const Case& c : {Case{0.3, 4}, Case{1.0 / 60.0, 60}}) {
        SCOPED_TRACE(c.dt);
        m_finished = 0;
        Frame(c.dt);
        std::vector<float> shown;
        Run(TweenRoutines::MoveTo(
            m_transform, Vector3(0, 0, 0), Vector3(10, 0, 0), 1.0f, Type::LINEAR,
            [&](Vector3 p) { shown.push_back(p.x); }, Finished()));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NEAR(shown[0], 10.0 * c.dt, 1e-4);  // never the origin itself
        EXPECT_NEAR(m_transform->position().x, 10.0 * c.dt, 1e-4);
        int steps = 1;
        // The limit of 1000 steps turns a tween that never arrives into a failed check instead of
        // an endless loop.
        while (shown.back() < 10.0f && steps < 1000) {
            Frame(c.dt);
            ++steps;
        }
        // About as many steps as the duration holds; with float time the last may slip by one.
        EXPECT_NEAR(steps, c.stepsToTarget, 1);
        EXPECT_EQ(m_finished, 0);
        // The step after e passed the duration ends the routine: exact target, then the callback.
        // (At 60 fps the float sum may land on the duration exactly, which takes one step more.)
        Frame(c.dt);
        ++steps;
        if (c.dt == 0.3) {
            EXPECT_EQ(m_finished, 1);
        }
        while (m_finished == 0 && steps < 1000) {
            Frame(c.dt);
            ++steps;
        }
        // Two steps beyond the nominal count: one that ends the routine, and one for a float sum
        // that falls just short of the duration or lands right on it.
        EXPECT_LE(steps, c.stepsToTarget + 2);
        EXPECT_EQ(m_transform->position(), Vector3(10, 0, 0));
        // Further frames must not raise the callback again.
        Frames(3, c.dt);
        EXPECT_EQ(m_finished, 1);
    }
}

// 0.25 is exact in binary, so the sums carry no rounding and the step count can be checked
// exactly, unlike in the test above.
TEST_F(TweenTest, ExactStepsAtAQuarterSecond) {
    // 0.25 s frames: 0.25, 0.5, 0.75, 1 (target), then 1.25 > 1 ends it on the next step.
    Frame(0.25);
    std::vector<float> shown;
    Run(TweenRoutines::MoveToLocal(
        m_transform, Vector3(0, 0, 0), Vector3(4, 0, 0), 1.0f, Type::LINEAR,
        [&](Vector3 p) { shown.push_back(p.x); }, Finished()));
    Frames(3, 0.25);
    EXPECT_EQ(shown, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(m_finished, 0);
    // This step starts at an elapsed time of 1.0, which is not greater than the duration, so the
    // routine writes and reports the target once more. Only the following step starts at 1.25 and
    // ends it.
    Frame(0.25);
    EXPECT_EQ(shown.size(), 5u);  // 1.25 is not past the duration yet at the start of that step
    EXPECT_EQ(m_finished, 0);
    Frame(0.25);
    EXPECT_EQ(m_finished, 1);
    EXPECT_EQ(shown.size(), 5u);  // the final step writes but does not report
}

// The parent stands at x = 100, so the two spaces differ: local 2 is world 102, and world 2 is
// local -98. A move that wrote the wrong space would miss by 100.
TEST_F(TweenTest, LocalAndWorldMovesWriteTheirOwnSpace) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(100, 0, 0));
    m_transform->SetParent(parent->transform(), false);
    Frame(0.5);
    Run(TweenRoutines::MoveToLocal(m_transform, Vector3(0, 0, 0), Vector3(2, 0, 0), 0.1f));
    // One 0.5 s frame already exceeds the 0.1 s duration, so the step inside Run() shows the
    // target and the next one ends the routine.
    Frames(2, 0.5);
    EXPECT_EQ(m_transform->localPosition(), Vector3(2, 0, 0));
    Run(TweenRoutines::MoveTo(m_transform, Vector3(0, 0, 0), Vector3(2, 0, 0), 0.1f));
    Frames(2, 0.5);
    EXPECT_EQ(m_transform->position(), Vector3(2, 0, 0));
}

TEST_F(TweenTest, BackEaseOvershootsOnlyWithoutClamp) {
    for (bool clamp : {true, false}) {
        SCOPED_TRACE(clamp);
        m_finished = 0;
        Frame(0.05);
        float highest = 0;
        Run(TweenRoutines::ScaleTo(
            m_transform, Vector3(1, 1, 1), Vector3(2, 2, 2), 1.0f, Type::OUT_BACK,
            [&](Vector3 s) { highest = std::max(highest, s.x); }, Finished(), clamp));
        Frames(30, 0.05);
        EXPECT_EQ(m_finished, 1);
        EXPECT_EQ(m_transform->localScale(), Vector3(2, 2, 2));  // settles exactly either way
        if (clamp)
            EXPECT_LE(highest, 2.0f);
        else
            EXPECT_GT(highest, 2.05f);
    }
}

TEST_F(TweenTest, ZeroOrNegativeDurationsEndAtOnce) {
    // While paused a zero-length move would divide 0 by 0 for ever.
    for (float duration : {-1.0f, 0.0f}) {
        for (float scale : {1.0f, 0.0f}) {
            SCOPED_TRACE(duration);
            SCOPED_TRACE(scale);
            m_finished = 0;
            m_transform->SetPosition(Vector3(0, 0, 0));
            // With scale 0 the frame time is 0 and the elapsed time would never grow, so the end
            // must not depend on time passing.
            engine::Time::SetTimeScale(scale);
            Frame();
            int reports = 0;
            Run(TweenRoutines::MoveTo(
                m_transform, Vector3(0, 0, 0), Vector3(3, 0, 0), duration, Type::LINEAR,
                [&](Vector3) { ++reports; }, Finished()));
            EXPECT_EQ(m_transform->position(), Vector3(3, 0, 0));
            EXPECT_EQ(m_finished, 1);
            // Starting from NAN proves that the callback ran. LerpFloat has no target object, so
            // it must deliver its end value through the callback even when it ends at once.
            float value = NAN;
            Run(TweenRoutines::LerpFloat(
                0, 5, duration, [&](float v) { value = v; }, Finished()));
            EXPECT_EQ(value, 5.0f);
            EXPECT_EQ(m_finished, 2);
            Run(TweenRoutines::RotateTo(m_transform, Vector3(0, 90, 0), duration, Type::LINEAR, nullptr,
                                        Finished()));
            EXPECT_NEAR(
                engine::Quaternion::Angle(m_transform->rotation(), engine::Quaternion::Euler(0, 90, 0)), 0,
                0.01);
            EXPECT_EQ(m_finished, 3);
            // The move ends without an intermediate step, and its final write is not reported.
            EXPECT_EQ(reports, 0);
        }
    }
}

TEST_F(TweenTest, UnscaledTimeRunsWhileTheGameIsPaused) {
    auto* scaled = engine::GameObject::Create("Scaled")->AddComponent<engine::CanvasGroup>();
    auto* unscaled = engine::GameObject::Create("Unscaled")->AddComponent<engine::CanvasGroup>();
    engine::Time::SetTimeScale(0.0f);
    Frame(0.1);
    Run(TweenRoutines::LerpAlpha(scaled, 1.0f, 0.0f, 0.5f));
    // The last two arguments are the clamp and the switch to unscaled time. The fade above leaves
    // both at their defaults and so stands still while the scale is 0.
    Run(TweenRoutines::LerpAlpha(unscaled, 1.0f, 0.0f, 0.5f, Type::LINEAR, nullptr, Finished(), true, true));
    // Together with the step inside Run() this makes 0.8 s of real time, enough for the 0.5 s fade
    // and its closing step.
    Frames(7, 0.1);
    EXPECT_FLOAT_EQ(unscaled->alpha(), 0.0f);
    EXPECT_EQ(m_finished, 1);
    EXPECT_FLOAT_EQ(scaled->alpha(), 1.0f);  // written every frame, never moved
}

TEST_F(TweenTest, AlphaFadesKeepTheColourReadAtTheStart) {
    auto* image = m_object->AddComponent<engine::Image>();
    image->SetColor(Color(1, 0, 0, 1));
    Frame(0.25);
    std::vector<float> alphas;
    Run(TweenRoutines::LerpAlpha(image, 1.0f, 0.0f, 1.0f, Type::LINEAR,
                                 [&](float a) { alphas.push_back(a); }));
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0.75f));
    // The fade combines the red it read at its start with the new alpha on each step, so this blue
    // is overwritten by the next frame. Code that recolours an image during a fade loses its
    // change.
    image->SetColor(Color(0, 0, 1, 1));  // someone else recolours it meanwhile
    Frame(0.25);
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0.5f));
    Frames(3, 0.25);
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0));
    EXPECT_EQ(alphas.front(), 0.75f);
    EXPECT_EQ(alphas.back(), 0.0f);

    // The colour-only form changes nothing but what it reports.
    Color reported;
    // A quarter of the way from 1 to 0.5 is 0.875. There is no object to write, so the callback is
    // the only result.
    Run(TweenRoutines::LerpAlpha(Color(0, 1, 0, 1), 1.0f, 0.5f, 1.0f, [&](Color c) { reported = c; }));
    EXPECT_EQ(reported, Color(0, 1, 0, 0.875f));

    // Materials: red, green and blue as read, only the alpha moves.
    engine::Material material;
    material.SetColor(Color(0.2f, 0.4f, 0.6f, 1));
    Run(TweenRoutines::LerpAlpha(&material, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(material.color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    // The material is a local of this test, so the fade is run to its end while the material still
    // exists: 0.5, 0.75, then the closing step.
    Frames(3, 0.25);
}

TEST_F(TweenTest, ColourFormsWriteTheTargetThenReport) {
    auto* image = m_object->AddComponent<engine::Image>();
    Frame(0.25);
    Color seenOnTarget;
    // The callback reads the image rather than its own argument, which proves the order: first the
    // write, then the report.
    Run(TweenRoutines::LerpGraphicColour(image, Color(0, 0, 0, 0), Color(1, 1, 1, 1), 1.0f, Type::LINEAR,
                                         [&](Color) { seenOnTarget = image->color(); }));
    EXPECT_EQ(seenOnTarget,
              Color(0.25f, 0.25f, 0.25f, 0.25f));  // all four channels, written before the report
    Frames(4, 0.25);
    EXPECT_EQ(image->color(), Color(1, 1, 1, 1));

    Color last;
    Run(TweenRoutines::LerpColour(Color(1, 0, 0, 1), Color(0, 0, 1, 0), 1.0f, [&](Color c) { last = c; }));
    EXPECT_EQ(last, Color(0.75f, 0, 0.25f, 0.75f));
}

// The third argument is a speed, not a duration: progress grows by 2 per second, so the turn takes
// 1 / 2 = 0.5 s.
TEST_F(TweenTest, RotateAtSpeedTwoTakesHalfASecond) {
    Frame();
    int steps = 1;
    std::vector<Vector3> reported;
    Run(TweenRoutines::Rotate(
        m_transform, Vector3(0, 90, 0), 2.0f, Type::LINEAR, [&](Vector3 e) { reported.push_back(e); },
        Finished()));
    ASSERT_EQ(reported.size(), 1u);
    // The first step still shows the start rotation, where a move is already one frame along.
    // Entry n of reported therefore stands at n / 60 s, and entry 15 at 15 / 60 * 2 = 0.5 of the
    // turn, or 45 degrees.
    EXPECT_NEAR(engine::Quaternion::Angle(m_transform->rotation(), engine::Quaternion::identity()), 0, 0.01);
    while (m_finished == 0 && steps < 100) {
        Frame();
        ++steps;
    }
    EXPECT_NEAR(steps / 60.0, 0.5, 2.0 / 60.0);
    EXPECT_NEAR(engine::Quaternion::Angle(m_transform->rotation(), engine::Quaternion::Euler(0, 90, 0)), 0,
                0.01);
    EXPECT_NEAR(reported[15].y, 45.0f, 1.0f);  // halfway after a quarter second
}

TEST_F(TweenTest, RotateToTurnsFromTheRotationItFindsOnItsFirstStep) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    m_transform->SetParent(parent->transform(), false);
    Frame(0.25);
    auto routine =
        TweenRoutines::RotateToLocal(m_transform, Vector3(0, 0, 90), 1.0f, Type::LINEAR, nullptr, Finished());
    // Building the routine runs none of its body, so the start rotation is read only inside Run().
    // From 45 degrees a quarter of the way is 56.25; read at the build it would be 22.5.
    m_transform->SetLocalEulerAngles(Vector3(0, 0, 45));  // built before this, started after
    Run(std::move(routine));
    EXPECT_NEAR(m_transform->localEulerAngles().z, 45.0f + 45.0f * 0.25f, 0.5f);
    Frames(3, 0.25);
    EXPECT_NEAR(engine::Quaternion::Angle(m_transform->localRotation(), engine::Quaternion::Euler(0, 0, 90)),
                0, 0.01);
    EXPECT_EQ(m_finished, 0);
    // The moves need one more step when the elapsed time lands exactly on the duration, as
    // ExactStepsAtAQuarterSecond shows. The rotation stops as soon as the duration is reached.
    Frame(0.25);
    EXPECT_EQ(m_finished, 1);  // e reached the duration on the last step: no extra frame
    // The local turn about z is applied first and the parent's 90 degrees about y after it, which
    // is Euler(0, 90, 90) in world space.
    EXPECT_NEAR(engine::Quaternion::Angle(m_transform->rotation(), engine::Quaternion::Euler(0, 90, 90)), 0,
                0.01);
}

TEST_F(TweenTest, Waits) {
    Frame(0.1);
    int frames = 0, endOfFrame = 0, scaled = 0, real = 0;
    // Zero frames means no wait: the callback has run by the time Run() returns.
    Run(TweenRoutines::WaitFrames(0, [&] { ++frames; }));
    EXPECT_EQ(frames, 1);
    Run(TweenRoutines::WaitFrames(3, [&] { ++frames; }));
    Frames(2, 0.1);
    EXPECT_EQ(frames, 1);
    Frame(0.1);
    EXPECT_EQ(frames, 2);

    // Even when started between frames this does not complete inside Run(); the callback comes
    // with the end of the next frame.
    Run(TweenRoutines::WaitForEndOfFrame([&] { ++endOfFrame; }));
    EXPECT_EQ(endOfFrame, 0);
    Frame(0.1);
    EXPECT_EQ(endOfFrame, 1);

    // Both delays start while the game is paused, so only the real-time one can run out in the
    // next four frames. The other has to keep its whole 0.3 s until the scale is back at 1.
    engine::Time::SetTimeScale(0.0f);
    Run(TweenRoutines::Delay(0.3f, [&] { ++scaled; }));
    Run(TweenRoutines::DelayRealtime(0.3f, [&] { ++real; }));
    // Four frames of 0.1 s instead of three leave room for float sums that fall just short of 0.3.
    Frames(4, 0.1);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    engine::Time::SetTimeScale(1.0f);
    Frames(4, 0.1);
    EXPECT_EQ(scaled, 1);
    // A missing callback is not called.
    Run(TweenRoutines::WaitFrames(0, nullptr));
}

TEST_F(TweenTest, StoppedOrOrphanedRoutines) {
    Frame(0.25);
    // Stopped: no finished callback, the target keeps its last value.
    auto handle = AutoExtensions::AutoMoveTo(m_transform, Vector3(0, 0, 0), Vector3(4, 0, 0), 1.0f,
                                             Type::LINEAR, nullptr, Finished());
    ASSERT_TRUE(handle);
    Frame(0.25);
    // Two steps have run by now, one inside AutoMoveTo and one in the frame above, so the object
    // stays at 2 of 4.
    RoutineRunner::Instance()->Stop(handle);
    Frames(6, 0.25);
    EXPECT_EQ(m_finished, 0);
    EXPECT_EQ(m_transform->position(), Vector3(2, 0, 0));

    // A target destroyed meanwhile is no longer written; the timing and the callbacks go on.
    auto* image = engine::GameObject::Create("Gone")->AddComponent<engine::Image>();
    int reports = 0;
    AutoExtensions::AutoLerpAlphaTo(
        image, 1.0f, 0.0f, 0.5f, Type::LINEAR, [&](float) { ++reports; }, Finished());
    AutoExtensions::AutoScaleTo(image->transform(), Vector3(1, 1, 1), Vector3(2, 2, 2), 0.5f);
    // Both tweens on this object have taken only their first step, so they outlive their target by
    // several frames.
    engine::Object::DestroyImmediate(image->gameObject());
    Frames(4, 0.25);
    EXPECT_EQ(m_finished, 1);
    // The reports come at 0.25, 0.5 and 0.75 s. The step after that finds the 0.5 s duration
    // passed and only raises the finished callback.
    EXPECT_EQ(reports, 3);
}

TEST_F(TweenTest, CurveFormsEaseByTheCurve) {
    // The curve ends at 0.5, not 1. At a quarter of the time it gives 0.125, which is 1 of the 8
    // units.
    const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 0.5f);
    Frame(0.25);
    auto handle =
        AutoExtensions::AutoMoveToLocal(m_transform, Vector3(0, 0, 0), Vector3(8, 0, 0), 1.0f, &curve);
    EXPECT_EQ(m_transform->localPosition(), Vector3(1, 0, 0));
    Frames(5, 0.25);
    // The handle tests false once its routine has ended, so it also serves to ask whether a tween
    // is still running.
    EXPECT_FALSE(handle);
    // The curve alone would stop at 4; the closing step writes the target itself, whatever the
    // easing ends on.
    EXPECT_EQ(m_transform->localPosition(), Vector3(8, 0, 0));
    float value = 0;
    Run(TweenRoutines::LerpFloat(
        0, 10, 1.0f, [&](float v) { value = v; }, nullptr, nullptr));  // null: linear
    EXPECT_EQ(value, 2.5f);
}

TEST_F(TweenTest, RendererFormsChangeOnlyTheRenderersOwnMaterial) {
    engine::Material shared;
    shared.SetColor(Color(1, 1, 1, 1));
    auto* renderer = m_object->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(&shared);
    // A second renderer on the same shared material shows whether a tween leaks into other
    // objects.
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::MeshRenderer>();
    other->SetSharedMaterial(&shared);
    Frame(0.25);
    Run(TweenRoutines::LerpRendererColour(renderer, Color(0, 0, 0, 1), Color(1, 0, 0, 1), 0.5f));
    EXPECT_EQ(renderer->material()->color(), Color(0.5f, 0, 0, 1));
    // Starts after the colour tween's first step, so it reads red at 0.5 and writes that red back
    // with its own alpha on every step.
    Run(TweenRoutines::LerpAlpha(renderer, 1.0f, 0.0f, 0.5f, Type::LINEAR));
    EXPECT_EQ(renderer->material()->color(), Color(0.5f, 0, 0, 0.5f));
    // Both tweens write the same material in each frame. The alpha fade was started later and has
    // the last word, so red stays at 0.5 although the colour tween goes on to 1.
    Frames(3, 0.25);
    EXPECT_EQ(renderer->material()->color(), Color(0.5f, 0, 0, 0));  // the alpha fade read it at 0.5 red
    EXPECT_EQ(shared.color(), Color(1, 1, 1, 1));
    EXPECT_EQ(other->material()->color(), Color(1, 1, 1, 1));

    auto* sprite = engine::GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
    // A 0.25 s frame is half of the 0.5 s duration, so green and alpha both stand at 0.5 after the
    // first step.
    AutoExtensions::AutoLerpColourTo(sprite, Color(0, 0, 0, 0), Color(0, 1, 0, 1), 0.5f);
    EXPECT_EQ(sprite->color(), Color(0, 0.5f, 0, 0.5f));
}

}  // namespace
