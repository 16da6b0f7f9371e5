/*
 * Runs HeadlessPlayer on small scenes and checks how a run ends and what its summary reports. A
 * QuitAfter behaviour counts frames down and asks for quit from inside the loop, while other tests
 * let the time limit or a missing scene decide. Runtime, Application and the clock are global, so
 * the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlayer.h"
#include "engine/app/Runtime.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

class QuitAfter : public engine::Behaviour {
public:
    int framesLeft = 3;
    bool quitHeard = false;

protected:
    void Update() override {
        // Compares with exactly zero after the decrement: a start of 3 quits in the third Update,
        // while a start of -1 only moves further away and leaves the end to the time limit.
        if (--framesLeft == 0) engine::Application::Quit();
    }
    void OnApplicationQuit() override { quitHeard = true; }
};

class Player : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Application::ResetForTests();
        engine::SceneManager::CreateScene("Test");
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Application::ResetForTests();
        // Without this, later tests could run on a clock left behind by a player run.
        engine::Time::SetClock(nullptr);
    }
};

TEST_F(Player, TimeLimitCountsTheFixedClockAndEndsThroughQuit) {
    auto* b = engine::GameObject::Create("b")->AddComponent<QuitAfter>();
    b->framesLeft = -1;
    engine::HeadlessPlayer player;
    engine::PlayerOptions options;
    options.frameSeconds = 0.1;
    options.maxSeconds = 2.0;
    engine::Time::SetTimeScale(0.5f);  // slow motion does not stretch the limit
    engine::PlayerSummary summary = player.Run(options);
    // 2.0 s at 0.1 s a frame is 20 frames. The time scale halves only the scaled time, 20 * 0.1 *
    // 0.5 = 1.0 s.
    EXPECT_EQ(summary.frames, 20);
    EXPECT_NEAR(summary.gameSeconds, 2.0, 1e-9);
    EXPECT_NEAR(summary.scaledSeconds, 1.0, 1e-6);
    EXPECT_TRUE(summary.quitByTimeLimit);
    EXPECT_TRUE(b->quitHeard);
    EXPECT_TRUE(engine::Application::isQuitting());
}

TEST_F(Player, SummaryCountsTheScenesAndObjectsLeftAtTheEnd) {
    engine::GameObject* root = engine::GameObject::Create("root");
    engine::GameObject* child = engine::GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    engine::Object::DontDestroyOnLoad(engine::GameObject::Create("kept"));
    root->AddComponent<QuitAfter>();
    engine::HeadlessPlayer player;
    engine::PlayerSummary summary = player.Run({});
    EXPECT_EQ(summary.scenesAtEnd, 2) << "the test scene and the persistent one";
    // Root, child and the kept object: children count as well as roots, in both scenes.
    EXPECT_EQ(summary.objectsAtEnd, 3);
}

TEST_F(Player, QuitFromTheGameEndsAfterThatFrame) {
    auto* b = engine::GameObject::Create("b")->AddComponent<QuitAfter>();
    engine::HeadlessPlayer player;
    engine::PlayerSummary summary = player.Run({});
    // The frame whose Update asks for quit is completed and counted, so the result is 3 and not 2.
    EXPECT_EQ(summary.frames, 3);
    EXPECT_TRUE(summary.quitByRequest);
    EXPECT_TRUE(b->quitHeard);
}

TEST_F(Player, MissingFirstSceneRunsNothing) {
    engine::HeadlessPlayer player;
    engine::PlayerOptions options;
    options.firstScene = "NoSuchScene";
    engine::Debug::SetStderrEnabled(false);
    engine::PlayerSummary summary = player.Run(options);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_FALSE(summary.sceneLoaded);
    EXPECT_EQ(summary.frames, 0);
}

}  // namespace
