/*
 * Checks that the shared RoutineRunner carries a routine to its end, can stop one without touching
 * another, and keeps running across a scene load. The routines report through a Progress on the
 * test's stack, so it must outlive them, and the runner is reset around each test.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/motion/RoutineRunner.h"

namespace {

using TSGameplay::RoutineRunner;

struct Progress {
    int steps = 0;
    bool finished = false;
};

// Counts frames, then runs its "finished" code after the last wait.
engine::Routine Steps(Progress* progress, int n) {
    // Each pass counts first and then waits, so n passes need n frames after the start before the
    // routine finishes.
    for (int i = 0; i < n; ++i) {
        ++progress->steps;
        co_await engine::NextFrame{};
    }
    progress->finished = true;
}

engine::Routine WaitThenFinish(Progress* progress, float seconds) {
    ++progress->steps;
    co_await engine::WaitForSeconds{seconds};
    progress->finished = true;
}

class RoutineRunnerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RoutineRunner::ResetForTests();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Takes off the loader that the scene test installs, so later tests do not inherit it.
        engine::SceneManager::SetSceneLoader(nullptr);
        RoutineRunner::ResetForTests();
    }
};

TEST_F(RoutineRunnerTest, RunsARoutineToItsEnd) {
    Progress progress;
    engine::Ref<engine::Coroutine> handle = RoutineRunner::Instance()->Run(Steps(&progress, 3));
    EXPECT_TRUE(handle);
    EXPECT_EQ(progress.steps, 1);  // the first step runs inside Run
    // Two frames bring the count from 1 to 3, but the third wait is still pending. The next frame
    // ends it, and the handle then turns false.
    Frames(2);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_FALSE(progress.finished);
    Frame();
    EXPECT_TRUE(progress.finished);
    EXPECT_FALSE(handle);
}

TEST_F(RoutineRunnerTest, AStoppedRoutineNeverFinishes) {
    Progress stopped, other;
    RoutineRunner* runner = RoutineRunner::Instance();
    auto handle = runner->Run(WaitThenFinish(&stopped, 0.5f));
    auto otherHandle = runner->Run(WaitThenFinish(&other, 0.5f));
    // 10 * 0.02 = 0.2 s, well short of the 0.5 s wait, so both routines are still waiting when one
    // is stopped.
    Frames(10, 0.02);
    runner->Stop(handle);
    EXPECT_FALSE(handle);
    Frames(60, 0.02);
    EXPECT_EQ(stopped.steps, 1);
    EXPECT_FALSE(stopped.finished);
    // Only the stopped routine is affected; stopping it again, or a finished one, is harmless.
    EXPECT_TRUE(other.finished);
    runner->Stop(handle);
    runner->Stop(otherHandle);
}

TEST_F(RoutineRunnerTest, RoutinesOutliveTheSceneThatStartedThem) {
    engine::SceneManager::SetSceneLoader(
        [](engine::Scene&, const std::string& name) { return name == "Next"; });
    Progress progress;
    RoutineRunner::Instance()->Run(Steps(&progress, 5));
    Frame();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
    // The routine has five waits; one frame before the load and five after it leave one to spare.
    Frames(5);
    EXPECT_TRUE(progress.finished);
    EXPECT_TRUE(RoutineRunner::Instance()->isTemporaryInstance());
}

}  // namespace
