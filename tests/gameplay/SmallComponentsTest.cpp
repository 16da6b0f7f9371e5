// The motion library's small stand-alone components, on the real frame loop with a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/base/Object.h"
#include "engine/camera/Camera.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Cursor.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/motion/CameraAutoFit.h"
#include "gameplay/motion/CameraUtils.h"
#include "gameplay/motion/CollisionHelper.h"
#include "gameplay/motion/FrameCounterWidget.h"
#include "gameplay/motion/HideCursor.h"
#include "gameplay/motion/KillMePlease.h"
#include "gameplay/motion/Pool.h"
#include "gameplay/motion/SceneObjectExtensions.h"
#include "gameplay/motion/TextWriter.h"
#include "gameplay/motion/TimerWidget.h"

namespace {

using engine::GameObject;
using engine::Ref;
using TSGameplay::TimerWidget;

// Carries no data: the tests only need a component type of their own to put on objects, copy
// through a pool and search for. Describe names its base for the type registry.
class Coin : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<Coin>& type) { type.Base<engine::Behaviour>(); }
};

class SmallComponentsTest : public enginetest::EngineTest {
protected:
    void SetUp() override { Install(1000, 2000); }
    // Kept apart from SetUp so that a test can start again with another screen size. The null
    // backend lets components that render run without a window, and the types are registered last,
    // once the engine is up.
    void Install(int width, int height) {
        EngineTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), width, height);
        engine::RegisterEngineTypes();
        engine::TypeRegistry::Register<Coin>();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        // Scene objects go before the render world that cameras and labels use, the reverse of the
        // order in Install.
        EngineTest::TearDown();
        engine::RenderWorld::Shutdown();
    }
    // The rect comes first so that the text finds it on its object when it is added.
    static engine::Text* Label(GameObject* o) {
        o->AddComponent<engine::RectTransform>();
        return o->AddComponent<engine::Text>();
    }
};

TEST_F(SmallComponentsTest, ACountDownShowsEachSecondFiresItsActionsInTurnAndStopsAtZero) {
    GameObject* o = GameObject::Create("Timer");
    o->SetActive(false);  // authored before it wakes, as a scene would
    auto* timer = o->AddComponent<TimerWidget>();
    timer->m_displayFormat = TimerWidget::Format::SECONDS;
    std::string fired;
    for (int t : {1, 2}) {  // out of order: sorted when created
        TimerWidget::TimeAction a;
        a.time = t;
        a.action.AddListener([&fired, t] {
            // ActionTime() is static and tells a listener which action is being fired, so one
            // listener could serve several times.
            fired += std::to_string(t) + "@" + std::to_string(TimerWidget::ActionTime()) + " ";
        });
        timer->m_timeActions.push_back(std::move(a));
    }
    timer->SetDisplay(Label(o));
    o->SetActive(true);
    Frame();
    int finished = 0;
    // Counting down, the label shows whole seconds rounded down. The first frame brings 3 to 2.75,
    // which reads 2 and fires the action set for 2; 2.0 still reads 2, and 1.75 enters second 1.
    timer->StartCountDown(3, [&] { ++finished; });
    std::vector<std::string> shown;
    for (int i = 0; i < 13; ++i) {
        Frame(0.25);
        shown.push_back(o->GetComponent<engine::Text>()->text());
        if (i == 0) {
            EXPECT_EQ(fired, "2@2 ") << "the action at 2 fires as the count enters second 2";
        }
        if (i == 3) {
            EXPECT_EQ(fired, "2@2 ") << "at 2.0 still in second 2";
        }
        if (i == 4) {
            EXPECT_EQ(fired, "2@2 1@1 ");
        }
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"2", "2", "2", "2", "1", "1", "1", "1", "0", "0", "0", "0", "0"}));
    // Twelve frames use up the 3 s. The thirteenth shows that the timer stays at 0 and does not
    // report its end twice.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(timer->GetTime(), 0);
}

TEST_F(SmallComponentsTest, ACountUpFiresEachActionWhenItsSecondIsReachedOnGameTime) {
    GameObject* o = GameObject::Create("Timer");
    o->SetActive(false);
    auto* timer = o->AddComponent<TimerWidget>();
    std::vector<int> fired;
    // Given in the wrong order on purpose: fired in this order, 3 would come before 1.
    for (int t : {3, 1}) {
        TimerWidget::TimeAction a;
        a.time = t;
        a.action.AddListener([&fired, t] { fired.push_back(t); });
        timer->m_timeActions.push_back(std::move(a));
    }
    o->SetActive(true);
    Frame();
    timer->StartTimer();
    engine::Time::SetTimeScale(0.5f);
    // At half speed a frame of 0.25 s adds 0.125 s, so second 1 is reached in the eighth frame and
    // second 3 in the twenty-fourth. Counting up, an action fires when its time is reached, not on
    // entering the second before.
    Frames(7, 0.25);  // 0.875 s of game time
    EXPECT_TRUE(fired.empty()) << "nothing before its time";
    EXPECT_FLOAT_EQ(timer->GetTime(), 0.875f) << "scaled time";
    Frame(0.25);
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_EQ(TimerWidget::ActionTime(), 1);
    Frames(7, 0.25);  // 1.875 s
    EXPECT_EQ(fired, std::vector<int>{1});
    Frames(9, 0.25);  // 3 s
    EXPECT_EQ(fired, (std::vector<int>{1, 3}));
    EXPECT_EQ(TimerWidget::ActionTime(), 3);

    timer->PauseTimer();
    Frames(4, 0.25);
    EXPECT_FLOAT_EQ(timer->GetTime(), 3.0f);
    timer->Reset();
    EXPECT_EQ(timer->GetTime(), 0) << "a count-up resets to the last count-down's start, none here";
    timer->StartCountDown(10);
    // A negative amount takes time off a running count-down: 10 becomes 8.
    timer->AddTime(-2);
    EXPECT_EQ(timer->GetTime(), 8);
    // While counting down, Reset goes to 0 and not back to the 10 it started from.
    timer->Reset();
    EXPECT_EQ(timer->GetTime(), 0);
}

TEST_F(SmallComponentsTest, TheTimerLabelFormats) {
    struct Case {
        TimerWidget::Format format;
        const char* want;
    };
    const Case cases[] = {{TimerWidget::Format::MINUTES_SECONDS, "01:05"},
                          {TimerWidget::Format::SECONDS, "65"},
                          {TimerWidget::Format::SECONDS_PLUS_1, "66"}};
    GameObject* o = GameObject::Create("Timer");
    auto* timer = o->AddComponent<TimerWidget>();
    engine::Text* label = Label(o);
    timer->SetDisplay(label);
    Frame();
    for (const Case& c : cases) {
        timer->m_displayFormat = c.format;
        // Each start counts from 0 again; otherwise the second format would be shown 130.8 s.
        timer->StartTimer();
        timer->AddTime(65.4f);
        // With time stopped the frame only refreshes the label, so the count stays at 65.4. That
        // is 1 minute 5, or 65 whole seconds, or 66 with one added.
        engine::Time::SetTimeScale(0);
        Frame();
        EXPECT_EQ(label->text(), c.want);
    }
}

TEST_F(SmallComponentsTest, TheTypewriterTypesAOneLetterTagWithItsContentInOneStep) {
    struct Case {
        bool richText;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {true, {"<b>ab</b>", "<b>ab</b>c"}},
        {false,
         {"<", "<b", "<b>", "<b>a", "<b>ab", "<b>ab<", "<b>ab</", "<b>ab</b", "<b>ab</b>", "<b>ab</b>c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.richText ? "rich text" : "plain");
        GameObject* o = GameObject::Create("Writer");
        engine::Text* label = Label(o);
        label->SetSupportRichText(c.richText);
        label->SetText("old");
        // Adding the writer is enough for it to find the label and empty it, which is why the
        // label is given its old text first.
        auto* writer = o->AddComponent<TSGameplay::TextWriter>();
        EXPECT_EQ(label->text(), "") << "found on its object and cleared";
        // A little under the frame length, so a rounding error cannot make a letter wait for a
        // second frame.
        writer->m_letterPause = 0.09f;  // one letter per frame of 0.1 s
        int done = 0;
        writer->SetText("<b>ab</b>c", [&] { ++done; });
        // With rich text the tag and its content count as one step, since a half-typed tag would
        // show as raw characters; without it every character is a step, ten in all.
        std::vector<std::string> seen{label->text()};  // the first step runs at once
        for (int i = 0; i < 12; ++i) {
            Frame(0.1);
            // Only changes are kept. Twelve frames are more than the longest case needs, so the
            // extra ones also show that nothing is typed or called twice.
            if (seen.back() != label->text()) seen.push_back(label->text());
        }
        EXPECT_EQ(seen, c.steps);
        EXPECT_EQ(done, 1);
        // Removed at once, so that the writer of the next case starts without this one around.
        engine::Object::DestroyImmediate(o);
    }
}

TEST_F(SmallComponentsTest, TheTypewriterWaitsOnGameTimeAndCanBeFinishedOrCleared) {
    GameObject* o = GameObject::Create("Writer");
    engine::Text* label = Label(o);
    auto* writer = o->AddComponent<TSGameplay::TextWriter>();
    writer->m_letterPause = 0.09f;  // one letter per frame of 0.1 s
    int done = 0;
    // The e with an accent is written as its two UTF-8 bytes. The escape ends at the l because
    // that is no hex digit; a letter from a to f in its place would be read as part of it.
    writer->SetText("h\xC3\xA9llo", [&] { ++done; });
    EXPECT_EQ(label->text(), "h");
    Frame(0.1);
    EXPECT_EQ(label->text(), "h\xC3\xA9") << "a two-byte letter is one step";
    engine::Time::SetTimeScale(0);
    Frames(5, 0.1);
    EXPECT_EQ(label->text(), "h\xC3\xA9") << "time stopped";
    engine::Time::SetTimeScale(1);
    // Shows the whole text at once and drops the typing that was under way, together with its
    // callback. The ten frames after it would be enough for the remaining letters if it were still
    // going.
    writer->FinishMessage();
    EXPECT_EQ(label->text(), "h\xC3\xA9llo");
    Frames(10, 0.1);
    EXPECT_EQ(done, 0) << "the interrupted typing never calls back";
    EXPECT_EQ(label->text(), "h\xC3\xA9llo");
    writer->ClearMessage();
    EXPECT_EQ(label->text(), "");
}

TEST_F(SmallComponentsTest, APoolThatIsNotDynamicRunsOut) {
    GameObject* prototype = GameObject::Create("Coin");
    prototype->AddComponent<Coin>();
    GameObject* idle = GameObject::Create("Idle");
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->transform()->SetPosition({10, 0, 0});
    // Not dynamic: the two copies are made here, under the idle transform, and no more are made
    // later. The prototype itself is not one of them.
    TSGameplay::Pool pool(false, prototype->GetComponent<Coin>(), 2, idle->transform());
    ASSERT_EQ(idle->transform()->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        GameObject* copy = idle->transform()->GetChild(i)->gameObject();
        EXPECT_EQ(copy->name, "Coin");
        EXPECT_FALSE(copy->activeSelf()) << "idle copies wait switched off";
    }
    Coin* a = pool.GetElement<Coin>(shelf->transform());
    // Without a parent the element stays under the idle transform, though switched on like any
    // other that is handed out.
    Coin* b = pool.GetElement<Coin>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform()->parent(), shelf->transform());
    EXPECT_EQ(b->transform()->parent(), idle->transform());
    EXPECT_EQ(pool.GetElement<Coin>(), nullptr) << "ran out";

    // A world position, set while the element hangs under a shelf at x 10. Going back under the
    // idle transform must keep it in place.
    a->transform()->SetPosition({3, 4, 5});
    pool.ReturnElement(a);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->transform()->parent(), idle->transform());
    EXPECT_FLOAT_EQ(a->transform()->position().y, 4) << "returned where it was";
    EXPECT_EQ(pool.GetElement<Coin>(), a) << "handed out again";

    // b is still out, so a is now the one idle element.
    pool.ReturnElement(a);
    // The element is taken out before its components are looked at: asking for a type it lacks
    // returns null and still uses it up.
    EXPECT_EQ(pool.GetElement<engine::Camera>(), nullptr) << "not a camera";
    EXPECT_EQ(pool.idleCount(), 0u) << "and that element left the pool";
}

TEST_F(SmallComponentsTest, ADynamicPoolMakesMoreAndClearDestroysOnlyTheIdle) {
    GameObject* prototype = GameObject::Create("Coin");
    prototype->AddComponent<Coin>();
    GameObject* idle = GameObject::Create("Idle");
    // Starts empty, so both elements below are made on demand.
    TSGameplay::Pool pool(true, prototype->GetComponent<Coin>(), 0, idle->transform());
    Coin* a = pool.GetElement<Coin>();
    Coin* b = pool.GetElement<Coin>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->gameObject()->name, "Coin");
    pool.ReturnElement(b);
    // Raw pointers cannot tell whether their object still lives; these references turn false once
    // it is destroyed.
    Ref<Coin> handedOut = a, waiting = b;
    // Only b is waiting in the pool. a was handed out and is no longer the pool's to destroy.
    pool.Clear();
    Frame();
    EXPECT_FALSE(waiting);
    EXPECT_TRUE(handedOut);
    EXPECT_EQ(pool.idleCount(), 0u);
}

TEST_F(SmallComponentsTest, KillMePleaseCountsFromCreationOrFromStart) {
    GameObject* early = GameObject::Create("Early");
    early->SetActive(false);
    // The time counts from creation unless m_onAwake is cleared, as it is for the second object.
    // Three frames of 0.25 s leave it alive, the fourth completes the second.
    early->AddComponent<TSGameplay::KillMePlease>()->m_killTime = 1;
    early->SetActive(true);
    GameObject* late = GameObject::Create("Late");
    late->SetActive(false);
    auto* lateKill = late->AddComponent<TSGameplay::KillMePlease>();
    lateKill->m_killTime = 1;
    lateKill->m_onAwake = false;
    // Switched off as a component on an active object, it is created but does not start, so the
    // first four frames do not count for it.
    lateKill->SetEnabled(false);  // awake but not started
    late->SetActive(true);
    Ref<GameObject> e = early, l = late;
    Frames(3, 0.25);
    EXPECT_TRUE(e);
    Frame(0.25);
    EXPECT_FALSE(e) << "1 s after it was created";
    EXPECT_TRUE(l);
    lateKill->SetEnabled(true);
    Frames(4, 0.25);  // started in the first of these
    EXPECT_TRUE(l);
    // The frame in which it starts does not count: after four frames 0.75 s have passed for it,
    // and the fifth makes the full second.
    Frame(0.25);
    EXPECT_FALSE(l) << "1 s after it started";
}

// A clock in milliseconds that only moves when a test adds to it. It stands outside the fixture
// because the widget is given a plain function, which cannot carry state of its own.
int64_t s_fakeNow = 0;
int64_t FakeNow() {
    return s_fakeNow;
}

TEST_F(SmallComponentsTest, TheFrameCounterAveragesTheNewestThirtyFramesAndSkipsEmptyOnes) {
    // Set before the widget is added, so that its first reading comes from this clock too: 8 ms
    // after that, the first frame gives 1000 / 8 = 125.
    TSGameplay::FrameCounterWidget::SetClock(&FakeNow);
    s_fakeNow = 1'000'000;
    GameObject* o = GameObject::Create("FPS");
    engine::Text* label = Label(o);
    auto* counter = o->AddComponent<TSGameplay::FrameCounterWidget>();
    auto frames = [&](int n, int ms) {
        for (int i = 0; i < n; ++i) {
            s_fakeNow += ms;
            Frame();
        }
    };
    frames(1, 8);  // 125 fps
    EXPECT_EQ(label->text(), "FPS: 125");
    frames(1, 0);  // two frames in one millisecond: no sample, no infinity
    EXPECT_EQ(counter->samples().size(), 1u);
    EXPECT_EQ(label->text(), "FPS: 125");
    // Thirty new samples fill the window and push the 125 out; a window one longer would not read
    // exactly 100.
    frames(30, 10);
    EXPECT_EQ(label->text(), "FPS: 100") << "the 125 has dropped out";
    frames(15, 20);
    EXPECT_EQ(counter->samples().size(), 30u);
    EXPECT_EQ(label->text(), "FPS: 75") << "15 at 100 and 15 at 50";
    frames(1, 30);
    EXPECT_EQ(label->text(), "FPS: 72.78") << "(14 x 100 + 15 x 50 + 33.33) / 30, two decimals";
    // The clock is static, so without this later tests would go on reading s_fakeNow.
    TSGameplay::FrameCounterWidget::SetClock(nullptr);
}

TEST_F(SmallComponentsTest, TheCameraFitsTheReferenceAspectWithBars) {
    struct Case {
        int width, height;
        engine::Rect want;
        bool large;
    };
    // The screen's width over height, against the reference's. Below 1 the screen is too tall: the
    // picture takes 0.891 of the height, with bars of 0.054 above and below. Above 1 it is too
    // wide: 1 / 2.139 = 0.467 of the width is used, with 0.266 left free on each side.
    const float tall = (1000.0f / 2000.0f) / 0.56097174f;
    const float wide = (1200.0f / 1000.0f) / 0.56097174f;
    const Case cases[] = {
        {1000, 2000, {0, (1 - tall) * 0.5f, 1, tall}, true},
        {1200, 1000, {(1 - 1 / wide) * 0.5f, 0, 1 / wide, 1}, false},
        {1080, 1920, {0, 0, 1, 1}, false},  // checked only for the device size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The screen size is fixed when the render world starts, so every case takes the running
        // engine down and starts another. This one ends what SetUp installed or the case before;
        // the last is ended by the normal TearDown.
        TearDown();
        Install(c.width, c.height);
        EXPECT_EQ(TSGameplay::CameraUtils::PlayingOnLargeDevice(), c.large);
        if (c.width == 1080) continue;
        GameObject* o = GameObject::Create("Camera");
        auto* camera = o->AddComponent<engine::Camera>();
        o->AddComponent<TSGameplay::CameraAutoFit>();
        Frame();
        EXPECT_NEAR(camera->rect().x, c.want.x, 1e-5f);
        EXPECT_NEAR(camera->rect().y, c.want.y, 1e-5f);
        EXPECT_NEAR(camera->rect().width, c.want.width, 1e-5f);
        EXPECT_NEAR(camera->rect().height, c.want.height, 1e-5f);
    }
}

TEST_F(SmallComponentsTest, HideCursorKeepsThePointerHidden) {
    engine::Cursor::SetVisible(true);
    GameObject::Create("Hider")->AddComponent<TSGameplay::HideCursor>();
    Frame();
    EXPECT_FALSE(engine::Cursor::visible());
    // Shown again from outside: one frame later it is hidden, so the component hides it repeatedly
    // and not just at its start.
    engine::Cursor::SetVisible(true);
    Frame();
    EXPECT_FALSE(engine::Cursor::visible());
    // The cursor's state is static and outlives the test, so it is left visible for the next one.
    engine::Cursor::SetVisible(true);
}

TEST_F(SmallComponentsTest, OverlapChecksGoByColliderDistanceAndShape) {
    auto box = [](const char* name, float x) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition({x, 0, 0});
        o->AddComponent<engine::BoxCollider>();
        return o;
    };
    GameObject* target = box("Target", 0);
    GameObject* touching = box("Touching", 0.5f);
    GameObject* apart = box("Apart", 3);
    GameObject* bare = GameObject::Create("Bare");
    // The target itself is in the list, as it would be among spawned objects, and has to be
    // skipped: it would always overlap itself.
    std::vector<Ref<GameObject>> list{target, apart};
    // The limit of 10 lets both boxes through, so the shapes decide: the one at 3 is near enough
    // to be checked but does not touch.
    EXPECT_FALSE(TSGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, list, 10))
        << "itself and one far off";
    list.push_back(touching);
    EXPECT_TRUE(TSGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, list, 10));
    EXPECT_FALSE(TSGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, list, 0.5f))
        << "0.5 away is not within 0.5";
    // With an empty list the answer still is true, so it comes from the missing collider alone.
    EXPECT_TRUE(TSGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(bare, {}, 1))
        << "no collider: counted as intersecting";

    // A non-convex mesh collider is passed over, whatever it overlaps.
    GameObject* mesh = GameObject::Create("Mesh");
    auto* hull = mesh->AddComponent<engine::MeshCollider>();
    // The points enclose the origin, where the target stands, so the two overlap for certain.
    hull->SetPoints({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, 1, 1}});
    std::vector<Ref<GameObject>> meshes{mesh};
    EXPECT_TRUE(TSGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, meshes, 10))
        << "a convex one counts";
    // The points stay the same, so the flag alone changes the answer.
    hull->SetConvex(false);
    EXPECT_FALSE(TSGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, meshes, 10));
    // The list still has the entry, but its reference is now empty and has to be passed over. What
    // remains is the target itself and the box too far off.
    engine::Object::DestroyImmediate(touching);
    EXPECT_FALSE(TSGameplay::CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, list, 10))
        << "destroyed since";
}

TEST_F(SmallComponentsTest, AComponentIsFoundOnTheObjectOrItsNearestParent) {
    GameObject* top = GameObject::Create("Top");
    top->AddComponent<Coin>();
    GameObject* middle = GameObject::Create("Middle");
    middle->transform()->SetParent(top->transform());
    middle->AddComponent<Coin>();
    // The leaf has no Coin, so the search goes upwards. The middle object is switched off and
    // still counts, ahead of the active one above it.
    middle->SetActive(false);
    GameObject* leaf = GameObject::Create("Leaf");
    leaf->transform()->SetParent(middle->transform());
    using TSGameplay::SceneObjectExtensions;
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Coin>(leaf),
              middle->GetComponent<Coin>());
    // An object's own component comes first, so nothing above it is needed; a type found nowhere
    // on the way up gives null.
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<Coin>(top), top->GetComponent<Coin>());
    EXPECT_EQ(SceneObjectExtensions::GetComponentInSelfOrFirstParent<engine::Camera>(leaf), nullptr);
}

}  // namespace
