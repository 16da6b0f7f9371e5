// UI easing on the real frame loop with a fixed step: it runs on the unscaled clock while the game
// is stopped, overshoots with a back ease and settles on the authored pose, waits out its delay,
// starts over when shown again, and every shipped screen is still before a control is tapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/Screen.h"
#include "engine/EngineFixture.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/EaseIn.h"
#include "game/GameTypes.h"
#include "game/TestSingletons.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using Ease = TSGameplay::TSEase::Type;

// A sixtieth of a second per frame, so waits read as frame counts: 0.25 s is 15 frames and 0.3 s
// is 18.
constexpr double kStep = 1.0 / 60.0;

// A test builds an element with Element, gives it an easing with Easing, and only then switches it
// on, since the start pose is applied on activation. Frames then move it, and Scale and Y read the
// result. Both go through m_rect, which points at the latest element made.
class EaseInTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 540, 960);
        RegisterGameTypes();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        m_canvas = canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        // The time scale is global and tests leave it at 0 or 0.5, so it goes back to 1 here or
        // the next test would begin with a stopped or slowed clock.
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
        engine::Resources::UnloadAll();
        engine::RenderWorld::Shutdown();
        ResetGameSingletons();
        engine::Application::ResetForTests();
    }

    // An element at (10, 20) of scale 2, with an image of alpha 0.5, switched off until its
    // easing is set.
    engine::GameObject* Element() {
        engine::GameObject* o = engine::GameObject::Create("Card");
        o->SetActive(false);
        m_rect = o->AddComponent<engine::RectTransform>();
        o->transform()->SetParent(m_canvas->transform(), false);
        m_rect->SetAnchoredPosition({10, 20});
        o->transform()->SetLocalScale({2, 2, 2});
        m_image = o->AddComponent<engine::Image>();
        // An alpha of 0.5 rather than 1 lets a test tell a return to the authored value from a
        // fade to fully opaque.
        m_image->SetColor({0.2f, 0.4f, 0.6f, 0.5f});
        return o;
    }
    // Sets the same start pose for every test, relative to the authored one: y starts at 20 - 300
    // = -280, scale at 2 * 0.5 = 1 and alpha at 0. Call it while the object is still off.
    EaseIn* Easing(engine::GameObject* o, Ease ease, float duration, float delay = 0, bool unscaled = true) {
        auto* e = o->AddComponent<EaseIn>();
        e->m_slideFrom = {0, -300};
        e->m_scaleFrom = 0.5f;
        e->m_fade = true;
        e->m_ease = ease;
        e->m_duration = duration;
        e->m_delay = delay;
        e->m_unscaledTime = unscaled;
        return e;
    }
    // One axis is enough, as Element sets the same scale on all three.
    float Scale() const { return m_rect->gameObject()->transform()->localScale().x; }
    float Y() const { return m_rect->anchoredPosition().y; }

    engine::Canvas* m_canvas = nullptr;
    engine::RectTransform* m_rect = nullptr;
    engine::Image* m_image = nullptr;
};

TEST_F(EaseInTest, EasesInOnTheUnscaledClockWhileTheGameIsStoppedAndSettlesOnTheAuthoredPose) {
    engine::GameObject* o = Element();
    EaseIn* ease = Easing(o, Ease::OUT_BACK, 0.3f);
    engine::Time::SetTimeScale(0);
    o->SetActive(true);
    // No frame has run yet, so these checks prove that activation itself applies the start pose.
    EXPECT_FALSE(ease->settled());
    EXPECT_FLOAT_EQ(Y(), -280) << "shown at its start at once, not first at its place";
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(m_image->color().a, 0);
    float largest = 0, brightest = 0, previousY = Y();
    bool rising = true;
    // Thirty frames are half a second, well over the 18 the easing needs. The bound makes an
    // easing that never settles fail the check below instead of hanging the test.
    for (int i = 0; i < 30 && !ease->settled(); ++i) {
        Frame(kStep);
        largest = std::max(largest, Scale());
        brightest = std::max(brightest, m_image->color().a);
        if (i > 0 && !ease->settled()) rising = rising && Y() >= previousY - 1e-3f;
        previousY = Y();
    }
    EXPECT_TRUE(ease->settled()) << "0.3 s of real time, with the game stopped";
    // The scale travels from 1 to 2, so this asks for an overshoot of more than a twentieth of
    // that distance.
    EXPECT_GT(largest, 2.05f) << "a back ease overshoots the authored scale";
    EXPECT_FALSE(rising && Y() > 20) << "and the slide, before it settles";
    EXPECT_FLOAT_EQ(Y(), 20);
    EXPECT_FLOAT_EQ(m_rect->anchoredPosition().x, 10);
    EXPECT_FLOAT_EQ(Scale(), 2);
    const engine::Color c = m_image->color();
    EXPECT_FLOAT_EQ(c.a, 0.5f) << "back to the authored alpha";
    EXPECT_LE(brightest, 0.5f) << "the fade never passes it, whatever the ease does";
    // Red and blue are checked because the fade may change only the alpha of the colour.
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
}

TEST_F(EaseInTest, TheChosenClockAndTheDelayDecideWhenItMoves) {
    struct Case {
        const char* name;
        float timeScale;
        bool unscaled;
        float delay;
        // The delay turned into real frames: 0.25 s is 15, and 0.1 s at half speed lasts 0.2 s, so
        // 12. A stopped scaled clock never moves the element, so it holds for all 60 frames of the
        // loop.
        int framesStill;  // frames it holds its start pose
    };
    const Case cases[] = {
        {"unscaled, no delay", 0.0f, true, 0.0f, 0},
        {"unscaled, a delay of 0.25 s", 0.0f, true, 0.25f, 15},
        {"scaled, the game stopped", 0.0f, false, 0.0f, 60},
        {"scaled, at half speed with a delay", 0.5f, false, 0.1f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* o = Element();
        Easing(o, Ease::LINEAR, 0.2f, c.delay, c.unscaled);
        engine::Time::SetTimeScale(c.timeScale);
        o->SetActive(true);
        int still = 0;
        // The frame that first moves the element is counted too, so the count may come out one
        // above the table, which the tolerance of 1 allows.
        for (int i = 0; i < 60 && Y() == -280; ++i, ++still) Frame(kStep);
        EXPECT_NEAR(still, c.framesStill, 1);
        // From here until the next Element call m_rect refers to the destroyed object, so Y and
        // Scale must not be read in between.
        engine::Object::Destroy(o);
        Frame(kStep);
    }
}

TEST_F(EaseInTest, ShownAgainItStartsOverAndHiddenItKeepsNoHalfPose) {
    engine::GameObject* o = Element();
    auto* group = o->AddComponent<engine::CanvasGroup>();
    EaseIn* ease = Easing(o, Ease::OUT_CUBIC, 0.3f);
    o->SetActive(true);
    // Six frames are 0.1 s of 0.3 s, so the pose must lie strictly between its start and its end.
    Frames(6, kStep);
    EXPECT_GT(Y(), -280);
    EXPECT_LT(Y(), 20);
    EXPECT_GT(group->alpha(), 0) << "the group fades, not the image";
    EXPECT_LT(group->alpha(), 1);
    EXPECT_FLOAT_EQ(m_image->color().a, 0.5f);

    // Hiding it midway counts as settled and puts the authored pose back, without waiting for a
    // frame.
    o->SetActive(false);
    EXPECT_TRUE(ease->settled());
    EXPECT_FLOAT_EQ(Y(), 20);
    EXPECT_FLOAT_EQ(Scale(), 2);
    EXPECT_FLOAT_EQ(group->alpha(), 1);

    // The limit below leaves room for one step already taken: 1/18 of the way in, a cubic ease out
    // has covered 1 - (17/18)^3, about 0.16 of 300, which puts y near -233 and still under -200.
    o->SetActive(true);
    // Its first step is taken as it starts, with the frame's time.
    EXPECT_LT(Y(), -200) << "from the start again";
    Frames(20, kStep);
    EXPECT_TRUE(ease->settled());
    EXPECT_FLOAT_EQ(Y(), 20);
}

// With no duration there is no progress to divide out, so the end pose must come exactly, even
// with an elastic curve that swings around its end.
TEST_F(EaseInTest, AZeroDurationShowsThePlaceInTheFirstStep) {
    engine::GameObject* o = Element();
    EaseIn* ease = Easing(o, Ease::OUT_ELASTIC, 0.0f);
    o->SetActive(true);
    Frame(kStep);
    EXPECT_TRUE(ease->settled());
    EXPECT_FLOAT_EQ(Y(), 20);
    EXPECT_FLOAT_EQ(Scale(), 2);
    EXPECT_FLOAT_EQ(m_image->color().a, 0.5f);
}

// The bot and a player's finger meet still controls: every screen has eased in by then.
TEST_F(EaseInTest, EveryScreenOfTheGameHasEasedInWithinItsFirstHalfSecond) {
    ASSERT_TRUE(
        engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
    engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
    engine::ContentLoader::InstallSceneLoader();
    int eased = 0;
    for (const char* path : {"Prefabs/Screens/StartScreen", "Prefabs/Screens/GameScreen",
                             "Prefabs/Screens/LevelCompleteScreen", "Prefabs/Screens/GameOverScreen"}) {
        SCOPED_TRACE(path);
        // The authored fields are read straight from the loaded prefab, so no screen is opened and
        // no frame is run.
        auto* screen = engine::Resources::Load<TSCore::UI::Screen>(path);
        ASSERT_NE(screen, nullptr);
        for (const EaseIn* e : screen->gameObject()->GetComponentsInChildren<EaseIn>(true)) {
            ++eased;
            // An easing ends at its delay plus its duration. The small margin absorbs float
            // rounding in that sum.
            EXPECT_LE(e->m_delay + e->m_duration, 0.45f + 1e-6f) << e->gameObject()->name;
            EXPECT_TRUE(e->m_unscaledTime) << e->gameObject()->name << ": a screen may open while slowed";
        }
    }
    // Without a minimum count the loop would also pass if it found no easing at all.
    EXPECT_GE(eased, 8);
    // The settings loaded above are global and TearDown does not reset them, so this test does.
    engine::ProjectSettings::ResetToDefaults();
}

}  // namespace
