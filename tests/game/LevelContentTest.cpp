// Every authored level as the game ships it: it loads cleanly, and each obstacle has a slow-down
// trigger ahead of it, inside the stretch since the one before, and the level ends in a finish.
// The later levels' moving obstacles keep blocking the runner's line while they move, and still
// give way to a shrink; the decoration rows are placed beside the track when a level loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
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
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "engine/time/Time.h"
#include "game/GameTypes.h"
#include "game/GameplayEvents.h"
#include "game/LevelPalette.h"
#include "game/ShrinkableMesh.h"
#include "game/ShrinkableScale.h"
#include "game/TestSingletons.h"
#include "gameplay/levels/SceneRoot.h"
#include "gameplay/levels/SimpleSceneListData.h"
#include "gameplay/motion/PatternMovement.h"
#include "gameplay/motion/Spline.h"
#include "gameplay/motion/SplinePlacer.h"

namespace {

// Fixture for loading shipped levels without a window or a display. Whatever the engine logs as an
// error or exception while a test runs lands in m_errors, and the tests compare that list with
// empty once they have loaded and exercised a level.
class LevelContentTest : public enginetest::EngineTest {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test goes on to load levels
    // without the project's tags and layers.
    void SetUp() override {
        EngineTest::SetUp();
        // Tags and layers come from the project.
        ASSERT_TRUE(
            engine::ProjectSettings::Load(std::filesystem::path(TESSEL_ASSETS_DIR) / "ProjectSettings.json"));
        // The 540 by 960 surface is also the frame for the finger positions used below: x 270 is
        // the middle of its width.
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 540, 960);
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        RegisterGameTypes();
        engine::ContentLoader::InstallSceneLoader();
        // Reads the timestep out of the project settings, so it has to come after the Load above.
        engine::Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());
        engine::Input::Install();
        engine::Input::Reset();
        engine::Debug::SetStderrEnabled(false);
        // Subscribed last, so m_errors holds messages from the test itself and not from the set-up
        // steps before it.
        engine::Debug::logMessageReceived().Subscribe(m_capture);
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_capture);
        engine::Debug::SetStderrEnabled(true);
        engine::Input::Reset();
        // The shrink test lowers the time scale, and a failed ASSERT leaves it before the line
        // that restores 1; this keeps the slow speed from leaking into the next test.
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
        engine::Resources::UnloadAll();
        engine::RenderWorld::Shutdown();
        ResetGameSingletons();
        engine::Application::ResetForTests();
        engine::ProjectSettings::ResetToDefaults();
    }

    // Every object under the scene's roots.
    static std::vector<engine::GameObject*> Objects(engine::Scene* scene) {
        // Gathers Transforms and maps each one back to its object, which gives a flat list without
        // a recursive walk.
        std::vector<engine::GameObject*> all;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>())
                all.push_back(t->gameObject());
        return all;
    }
    // False for an object with no collider at all, so a tagged object counts as a trigger only
    // when it can really be entered.
    static bool IsTrigger(engine::GameObject* o) {
        auto* c = o->GetComponent<engine::Collider>();
        return c && c->isTrigger();
    }

    // Loads an authored level on its own and lets its behaviours start.
    engine::Scene* Load(const std::string& name) {
        // Clearing first means a level is judged by its own messages. A failed load answers null,
        // which callers assert on. One frame has already run when the scene is returned, and the
        // pattern test counts that frame as its first step.
        m_errors.clear();
        if (!engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive)) return nullptr;
        Frame();
        return engine::SceneManager::GetSceneByName(name);
    }
    // The level's pattern-moved obstacles: each holder's movement and the obstacle it carries.
    struct Mover {
        TSGameplay::PatternMovement* movement;
        // Null when the moved object carries no Shrinkable; the pattern test asserts against that
        // before it uses the pointer.
        Shrinkable* obstacle;
    };
    static std::vector<Mover> Movers(engine::Scene* scene) {
        std::vector<Mover> movers;
        for (engine::GameObject* o : Objects(scene))
            if (auto* m = o->GetComponent<TSGameplay::PatternMovement>())
                movers.push_back({m, m->MovedTransform()->gameObject()->GetComponent<Shrinkable>()});
        return movers;
    }
    // The two kinds of obstacle keep their collider in separate members, so the concrete type
    // decides which one is read. Any other kind answers null. A third kind of obstacle needs a
    // line here, or the pattern test stops at its assert.
    static engine::Collider* Solid(Shrinkable* s) {
        if (auto* scale = dynamic_cast<ShrinkableScale*>(s)) return scale->m_collider.Get();
        if (auto* mesh = dynamic_cast<ShrinkableMesh*>(s)) return mesh->m_collider.Get();
        return nullptr;
    }
    // What the runner meets on its line through the holder: a ray at its middle's height from 4 m
    // before the holder along the track's heading there.
    static engine::Collider* Blocking(const Mover& m) {
        // The ray is tied to the holder and not to the moving obstacle, so it stays put while the
        // obstacle swings or slides across it. With a holder at z 50 heading along +z, it starts
        // at z 46, 1 m up, and reaches z 54, covering 4 m on both sides. Only the Obstacle layer
        // is tested, so the runner and the scenery cannot be mistaken for a block.
        const engine::Transform* holder = m.movement->transform();
        engine::RaycastHit hit;
        const engine::Vector3 from = holder->position() - holder->forward() * 4.0f + engine::Vector3(0, 1, 0);
        const int obstacles = 1 << engine::LayerMask::NameToLayer("Obstacle");
        return engine::Physics::Raycast(from, holder->forward(), hit, 8.0f, obstacles, false) ? hit.collider
                                                                                              : nullptr;
    }
    // Where an endless ping-pong pattern puts its object after `steps` steps of `dt` from its
    // authored offset: whole passes alternate direction, each shaped by the authored curve, and the
    // step that ends a pass shows that pass's end (the time beyond it shows from the next step). A
    // step ending on a pass's end to rounding could fall either side: none is expected there.
    static bool OnPassEnd(const TSGameplay::PatternMovement& m, int steps, double dt) {
        // x is the elapsed time counted in passes, so a whole number means a pass has just ended.
        // With a 2 s pass, no offset and 1/60 s steps, step 120 gives 1.0 and answers true, while
        // step 119 gives about 0.992 and answers false. The tolerance of 1e-4 is far smaller than
        // one step, so neighbouring steps are still checked.
        const double x = (m.m_timeOffset + steps * dt) / m.GetDuration();
        return std::abs(x - std::round(x)) < 1e-4;
    }
    static engine::Vector3 Expected(const TSGameplay::PatternMovement& m, int steps, double dt) {
        // Recomputes the pose from the step count alone, so an error that builds up in the
        // movement cannot hide in the expectation. For a 2 s pass with no offset, step 150 is at
        // 2.5 s: one pass is complete, f is 0.25, and the object is on its way back, a quarter of
        // the pass in time from the end.
        const double d = m.GetDuration();
        const double t = m.m_timeOffset + steps * dt;
        auto passes = static_cast<long>(std::floor(t / d));
        float f = static_cast<float>(t / d - static_cast<double>(passes));
        // Detects the step that crossed into a new pass. With an offset of 0.01 s and a 2 s pass,
        // step 120 is at 2.01 s and the step before was at about 1.993 s, so the pass index drops
        // back to 0 and f becomes 1, the end of the first pass. Step 121 then shows the time
        // beyond it, at f of about 0.013.
        if (static_cast<long>(std::floor((t - dt) / d)) != passes) --passes, f = 1.0f;
        const float w = m.m_curve.Evaluate(f);
        const engine::Vector3 a = m.GetInitial(), b = m.GetEnd();
        // Even passes run from the initial pose to the end and odd ones back again. The unclamped
        // blend keeps any overshoot of the curve beyond 0 or 1 instead of cutting it off.
        return passes % 2 ? engine::Vector3::LerpUnclamped(b, a, w) : engine::Vector3::LerpUnclamped(a, b, w);
    }
    // Answers in the same units as Expected, angles for a rotation and a local position otherwise,
    // so the two can be compared directly.
    static engine::Vector3 Pose(const TSGameplay::PatternMovement& m) {
        const engine::Transform* moved = m.MovedTransform();
        if (m.GetType() == TSGameplay::PatternMovement::TYPE::ROTATION) {
            engine::Vector3 e = moved->localEulerAngles();
            // Without the fold, a swing to -10 degrees would read as 350 and miss its expected
            // value by a full turn. Only y is folded; x and z are left as read.
            e.y = e.y > 180 ? e.y - 360 : e.y;  // read back as 0..360
            return e;
        }
        return moved->localPosition();
    }

    std::vector<std::string> m_errors;
    // Kept as a member because TearDown must unsubscribe the same delegate that SetUp subscribed.
    // Warnings and ordinary messages are ignored.
    engine::Delegate<engine::Debug::LogMessageHandler> m_capture =
        [this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error || t == engine::LogType::Exception) m_errors.push_back(m);
        };
};

// Goes through the level list in its shipped order, one level loaded at a time, and measures
// progress along the track by world z. The order matters, since each level's obstacle count is
// compared with that of the level before.
TEST_F(LevelContentTest, EveryAuthoredLevelLoadsWithItsTriggersBeforeEachObstacleAndAFinish) {
    const auto* list = engine::Resources::Load<TSGameplay::SimpleSceneListData>("Levels/LevelList");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->levels.size(), 8u);
    size_t previousCount = 0;
    std::set<std::string> ids;
    for (const auto& entry : list->levels) {
        const std::string name = entry.scene.GetName();
        SCOPED_TRACE(name);
        // insert answers false in second when the id was already in the set, which is how a
        // repeated client id shows up.
        EXPECT_TRUE(ids.insert(entry.clientId).second) << "client ids are unique";
        m_errors.clear();
        ASSERT_TRUE(engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive))
            << (m_errors.empty() ? "" : m_errors.front());
        Frame();
        engine::Scene* scene = engine::SceneManager::GetSceneByName(name);
        ASSERT_NE(scene, nullptr);
        // gtest builds the message only when the check fails, so front() is not called on an empty
        // list. The load check above can fail with no message logged, which is why it tests for
        // empty first.
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();

        const std::vector<engine::GameObject*> objects = Objects(scene);
        int roots = 0, splines = 0;
        std::vector<float> obstacles, grants;
        bool mesh = false, scale = false;
        // The far negative start values make a missing piece fail: without a Finish trigger,
        // finish stays behind every obstacle and the comparison below does not hold.
        float finish = -1e9f, arch = -1e9f;
        for (engine::GameObject* o : objects) {
            const float z = o->transform()->position().z;
            if (o->GetComponent<TSGameplay::SceneRoot>()) ++roots;
            if (o->GetComponent<engine::TrackSpline>()) ++splines;
            if (o->GetComponent<ShrinkableMesh>()) mesh = true, obstacles.push_back(z);
            if (o->GetComponent<ShrinkableScale>()) scale = true, obstacles.push_back(z);
            if (o->CompareTag("EnableShrink") && IsTrigger(o)) grants.push_back(z);
            if (o->CompareTag("Finish") && IsTrigger(o)) finish = z;
            if (o->name == "Arch") arch = z;
        }
        EXPECT_EQ(roots, 1);
        EXPECT_EQ(splines, 1);
        ASSERT_FALSE(obstacles.empty());
        EXPECT_GE(obstacles.size(), previousCount) << "no level has fewer obstacles than the one before";
        previousCount = obstacles.size();
        // Comparing addresses picks out the first entry, which works because the loop takes
        // entries by reference. The first level may get by with one kind of obstacle.
        if (&entry != &list->levels.front()) {
            EXPECT_TRUE(mesh && scale) << "both kinds of obstacle";
        }
        // Objects arrive in hierarchy order, not track order, and both the trigger search and the
        // back() below rely on ascending z.
        std::sort(obstacles.begin(), obstacles.end());
        // since is the z of the previous obstacle, so one trigger cannot serve two. With obstacles
        // at 30 and 60 and a single trigger at 20, the first passes and the second fails, because
        // 20 is not beyond 30. Both comparisons are strict, so a trigger level with an obstacle
        // does not count for it.
        float since = -1e9f;
        for (float z : obstacles) {
            const bool granted =
                std::any_of(grants.begin(), grants.end(), [&](float g) { return g > since && g < z; });
            EXPECT_TRUE(granted) << "a slow-down trigger before the obstacle at z " << z;
            since = z;
        }
        EXPECT_GT(finish, obstacles.back()) << "the finish comes after the last obstacle";
        EXPECT_FLOAT_EQ(arch, finish) << "the arch stands at the finish";

        // Unloading is asynchronous, so two frames pass before the next level is loaded.
        ASSERT_NE(engine::SceneManager::UnloadSceneAsync(scene), nullptr);
        Frames(2);
    }
}

// Compares each moving obstacle with a pose computed independently from its authored pattern, and
// at the same moments checks that the runner's line through the holder is still blocked by that
// very obstacle.
TEST_F(LevelContentTest, TheLaterLevelsObstaclesMoveAsTheirPatternsSayAndBlockTheRunnersLineThroughout) {
    const auto* list = engine::Resources::Load<TSGameplay::SimpleSceneListData>("Levels/LevelList");
    ASSERT_NE(list, nullptr);
    int movingLevels = 0;
    for (size_t level = 0; level < list->levels.size(); ++level) {
        const std::string name = list->levels[level].scene.GetName();
        SCOPED_TRACE(name);
        engine::Scene* scene = Load(name);
        ASSERT_NE(scene, nullptr);
        const std::vector<Mover> movers = Movers(scene);
        // The index is zero-based, so this covers the first four levels.
        if (level < 4) {
            EXPECT_TRUE(movers.empty()) << "the first levels hold still";
        }
        if (!movers.empty()) ++movingLevels;
        // Start ran in the frame after the load, which also took the first step.
        int steps = 1;
        for (const Mover& m : movers) {
            ASSERT_NE(m.obstacle, nullptr) << "a holder carries an obstacle";
            ASSERT_NE(Solid(m.obstacle), nullptr);
            EXPECT_TRUE(m.movement->IsActive()) << "moving from the load on";
        }
        // Two whole cycles of the slowest, looked at every few steps.
        float longest = 0;
        // One cycle is there and back, hence twice the duration. For a slowest pass of 2 s,
        // longest is 4 s and the loop below runs to 8 s, which makes 96 looks, at steps 1, 6 and
        // so on up to 476. In a level without movers it stays 0 and the loop does not run.
        for (const Mover& m : movers) longest = std::max(longest, 2 * m.movement->GetDuration());
        const double dt = 1.0 / 60.0;
        // The step count and the Frames(5) at the bottom must change together, or the expected
        // pose drifts away from the real one.
        for (; steps * dt < 2 * longest; steps += 5) {
            for (const Mover& m : movers) {
                const engine::Vector3 want = Expected(*m.movement, steps, dt);
                const engine::Vector3 got = Pose(*m.movement);
                // The previous step is the one that matters. If it ended a pass to within
                // rounding, Expected cannot tell whether this step or the last one crossed over.
                // When the current step ends a pass, both roundings lead to the same pose, so it
                // needs no exception.
                if (!OnPassEnd(*m.movement, steps - 1, dt)) {
                    ASSERT_LT(engine::Vector3::Distance(got, want), 1e-3f)
                        << m.obstacle->gameObject()->name << " after " << steps << " steps: (" << got.x
                        << ", " << got.y << ") against (" << want.x << ", " << want.y << ")";
                }
                // Compares with the obstacle's own collider, not merely with something hit, so a
                // neighbouring obstacle cannot cover for a gap. It is checked at pass ends too,
                // since it does not depend on the computed pose.
                ASSERT_EQ(Blocking(m), Solid(m.obstacle))
                    << m.obstacle->gameObject()->name << " leaves the runner's line open after " << steps
                    << " steps";
            }
            Frames(5);
        }
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();
        ASSERT_NE(engine::SceneManager::UnloadSceneAsync(scene), nullptr);
        Frames(2);
    }
    // Guards against an empty success: if no level had movers, the checks in the loop would not
    // run at all.
    EXPECT_GE(movingLevels, 2);
}

TEST_F(LevelContentTest, AMovingObstacleStillGivesWayToAShrinkAndKeepsMoving) {
    engine::Scene* scene = Load("Level08");
    ASSERT_NE(scene, nullptr);
    // The movers are tried one after another in the same loaded scene, so each round ends by
    // lifting the finger, ending the slow-down and restoring the time scale for the next.
    for (const Mover& m : Movers(scene)) {
        SCOPED_TRACE(m.obstacle->gameObject()->name);
        engine::Collider* solid = Solid(m.obstacle);
        // As the runner meets it: in its range zone, slowed, the finger down and sliding down.
        GameplayEvents::SendGameStartedEvent();
        Frames(20);
        // The obstacle must block before the shrink, or finding the line open afterwards would
        // prove nothing.
        ASSERT_EQ(Blocking(m), solid);
        engine::GameObject* runner = engine::GameObject::Create("Runner");
        runner->SetLayer(engine::LayerMask::NameToLayer("Character"));
        m.obstacle->OnEnableShrinkTriggerEnter(*runner->AddComponent<engine::BoxCollider>());
        engine::Vector2 finger{270, 900};
        engine::Input::QueueEvent({0, engine::PointerEventType::Down, finger, 0});
        Frame();
        engine::Time::SetTimeScale(0.2f);
        GameplayEvents::SendSlowDown(true);
        Frame();
        ASSERT_TRUE(m.obstacle->IsState(Shrinkable::States::SHRINK));
        const engine::Vector3 before = Pose(*m.movement);
        // Slides 10 units a frame for at most 120 frames, two seconds at 60 frames a second, and
        // stops as soon as the ray no longer meets this obstacle. The loop would also end on
        // hitting some other collider, so the check after it asks for nothing at all.
        for (int i = 0; i < 120 && Blocking(m) == solid; ++i) {
            finger.y -= 10;
            engine::Input::QueueEvent({0, engine::PointerEventType::Move, finger, 0});
            Frame();
        }
        EXPECT_EQ(Blocking(m), nullptr) << "cleared within two seconds of sliding";
        // The pose was taken after the slow-down began, so this distance was covered entirely at
        // the reduced speed.
        EXPECT_GT(engine::Vector3::Distance(Pose(*m.movement), before), 0.01f) << "slowed, not stopped";
        engine::Input::QueueEvent({0, engine::PointerEventType::Up, finger, 0});
        GameplayEvents::SendSlowDown(false);
        engine::Time::SetTimeScale(1);
        Frames(60);
        EXPECT_EQ(Blocking(m), nullptr) << "stays cleared as it moves on";
    }
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

// Checks each decoration row in three ways: the number of copies its density calls for, their
// distance from the track, and their heading along the row's own spline.
TEST_F(LevelContentTest, EveryLevelPlacesItsDecorationRowsBesideTheTrackWhenItLoads) {
    const auto* list = engine::Resources::Load<TSGameplay::SimpleSceneListData>("Levels/LevelList");
    ASSERT_NE(list, nullptr);
    for (const auto& entry : list->levels) {
        const std::string name = entry.scene.GetName();
        SCOPED_TRACE(name);
        engine::Scene* scene = Load(name);
        ASSERT_NE(scene, nullptr);
        Frame();
        engine::TrackSpline* track = nullptr;
        std::vector<TSGameplay::SplinePlacer*> rows;
        for (engine::GameObject* o : Objects(scene)) {
            if (auto* t = o->GetComponent<engine::TrackSpline>()) track = t;
            if (auto* p = o->GetComponent<TSGameplay::SplinePlacer>()) rows.push_back(p);
        }
        ASSERT_NE(track, nullptr);
        ASSERT_GE(rows.size(), 1u);
        for (TSGameplay::SplinePlacer* row : rows) {
            const engine::Transform* placer = row->transform();
            // A fractional density rounds up: 7.5 gives 8 copies, placed at 0, 1/7.5 and so on up
            // to 7/7.5. A whole density of 8 gives 8 as well, the last at 7/8, so no copy sits at
            // parameter 1.
            ASSERT_EQ(placer->childCount(), static_cast<int>(std::ceil(row->m_density)))
                << "one copy for each step of the row, made at load";
            TSGameplay::Spline* spline = row->m_spline.Get();
            ASSERT_NE(spline, nullptr);
            for (int i = 0; i < placer->childCount(); ++i) {
                const engine::Transform* copy = placer->GetChild(i);
                EXPECT_FALSE(copy->gameObject()->GetComponentsInChildren<engine::MeshRenderer>().empty());
                // Off the 4 m track, but near enough to line it.
                const engine::Vector3 at = copy->position();
                const engine::Transform* frame = track->transform();
                // The spline works in its own local space, so the copy's position is taken into
                // that space, matched to the nearest point, and brought back to world space for
                // measuring.
                const engine::Vector3 nearest = frame->TransformPoint(
                    track->EvaluatePosition(track->GetNearestParameter(frame->InverseTransformPoint(at))));
                // Uses x and z only, so a copy's height above or below the track does not add to
                // its distance.
                const float off = engine::Vector2(at.x - nearest.x, at.z - nearest.z).magnitude();
                EXPECT_GT(off, 2.8f) << copy->gameObject()->name << " " << i << " stands on the track";
                EXPECT_LT(off, 6.0f) << copy->gameObject()->name << " " << i << " is far from the track";
                // It faces along its row where it stands.
                const float t = static_cast<float>(i) / row->m_density;
                // Both vectors have unit length, so the dot product is the cosine of the angle
                // between them; 0.99 allows about 8 degrees. The parameter is the copy's index
                // divided by the density, so the copies must remain in placement order as
                // children.
                EXPECT_GT(engine::Vector3::Dot(copy->forward(), spline->GetVelocity(t).normalized()), 0.99f);
            }
        }
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();
        ASSERT_NE(engine::SceneManager::UnloadSceneAsync(scene), nullptr);
        Frames(2);
    }
}

// Reads the palettes from the folder itself, so a newly added palette file is tested without a
// change here.
TEST_F(LevelContentTest, EveryPaletteTintsTheDecorations) {
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(TESSEL_ASSETS_DIR) /
                                                                "Resources/Palettes")) {
        std::string name = file.path().filename().string();
        // Cuts at the first dot, so a name with a double extension such as Night.asset.json
        // becomes Palettes/Night, the form Resources::Load takes.
        name = "Palettes/" + name.substr(0, name.find('.'));
        SCOPED_TRACE(name);
        const auto* palette = engine::Resources::Load<LevelPalette>(name);
        ASSERT_NE(palette, nullptr);
        ASSERT_NE(palette->m_decorMaterial.Get(), nullptr);
        ASSERT_NE(palette->m_leafMaterial.Get(), nullptr);
        // Applied just before the comparison, so the colours checked are this palette's even where
        // several palettes tint the same material.
        palette->Apply();
        EXPECT_EQ(palette->m_decorMaterial->color(), palette->m_decor);
        EXPECT_EQ(palette->m_leafMaterial->color(), palette->m_leaf);
    }
}

}  // namespace
