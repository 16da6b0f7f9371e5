/*
 * Runs the headless player's loop and checks its summary against what behaviours in the scene saw.
 * The plain tests advance by a fixed time per frame; the wall-clock tests hand the player a manual
 * clock. There, Run updates the behaviours, then the frame callback moves the clock by the next
 * scripted step, which the following frame sees as its delta. While the game is paused, Run calls
 * waitForEvents instead, which can resume the game or raise a signal. Engine state is static, so
 * the fixture resets it on both sides of each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlayer.h"
#include "engine/app/Runtime.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

// Asks for a quit in its framesLeft-th Update and notes whether the quit reached it. With 3 the
// counter goes 2, 1, 0 and the third frame asks.
class QuitAfter : public engine::Behaviour {
public:
    int framesLeft = 3;
    bool quitHeard = false;

protected:
    void Update() override {
        // Compares with exactly zero, so a counter starting at -1 only moves further away and the
        // behaviour just listens.
        if (--framesLeft == 0) engine::Application::Quit();
    }
    void OnApplicationQuit() override { quitHeard = true; }
};

class Player : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        engine::Application::ResetForTests();
        // This is one of the two scenes that the scene-count test expects.
        engine::SceneManager::CreateScene("Test");
    }
    void TearDown() override {
        engine::Runtime::Reset();
        engine::Application::ResetForTests();
        // A derived fixture's members are destroyed after TearDown, so a clock that points into
        // them has to be let go here.
        engine::Time::SetClock(nullptr);
    }
};

// The limit counts unscaled time: 2.0 s at 0.1 s a frame is 20 frames, while at half speed the
// scaled time reaches only 1.0 s.
TEST_F(Player, TimeLimitCountsTheFixedClockAndEndsThroughQuit) {
    auto* b = engine::GameObject::Create("b")->AddComponent<QuitAfter>();
    b->framesLeft = -1;
    engine::HeadlessPlayer player;
    engine::PlayerOptions options;
    options.frameSeconds = 0.1;
    options.maxSeconds = 2.0;
    engine::Time::SetTimeScale(0.5f);  // slow motion does not stretch the limit
    engine::PlayerSummary summary = player.Run(options);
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
    // Moves the object to the persistent scene, which makes the second scene; it still counts
    // among the three objects, as does the child under its parent.
    engine::Object::DontDestroyOnLoad(engine::GameObject::Create("kept"));
    root->AddComponent<QuitAfter>();
    engine::HeadlessPlayer player;
    engine::PlayerSummary summary = player.Run({});
    EXPECT_EQ(summary.scenesAtEnd, 2) << "the test scene and the persistent one";
    EXPECT_EQ(summary.objectsAtEnd, 3);
}

// The quit is asked for inside the third Update, and that frame still completes and counts, so the
// summary says 3 and not 2.
TEST_F(Player, QuitFromTheGameEndsAfterThatFrame) {
    auto* b = engine::GameObject::Create("b")->AddComponent<QuitAfter>();
    engine::HeadlessPlayer player;
    engine::PlayerSummary summary = player.Run({});
    EXPECT_EQ(summary.frames, 3);
    EXPECT_TRUE(summary.quitByRequest);
    EXPECT_TRUE(b->quitHeard);
}

TEST_F(Player, MissingFirstSceneRunsNothing) {
    engine::HeadlessPlayer player;
    engine::PlayerOptions options;
    options.firstScene = "NoSuchScene";
    // The load error is expected, so it is kept off stderr for this run only.
    engine::Debug::SetStderrEnabled(false);
    engine::PlayerSummary summary = player.Run(options);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_FALSE(summary.sceneLoaded);
    EXPECT_EQ(summary.frames, 0);
}

// A window run on a wall clock the test moves: after each frame by the next of `steps`.
class WallRecorder : public engine::Behaviour {
public:
    // One entry per frame, so the size is the number of frames run and index 3 is the fourth
    // frame.
    std::vector<float> unscaled, scaled;
    std::vector<bool> pauses;
    int fixedUpdates = 0;
    int pauseAtFrame = -1;

protected:
    void Update() override {
        unscaled.push_back(engine::Time::unscaledDeltaTime());
        scaled.push_back(engine::Time::deltaTime());
        // Tested after the push, so pauseAtFrame counts from 1; the default -1 never matches.
        if (static_cast<int>(unscaled.size()) == pauseAtFrame) engine::Application::SetPaused(true);
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

struct FakeWall {
    engine::ManualClock clock;
    std::vector<double> steps;  // wall seconds each frame takes
    size_t next = 0;
    int waits = 0;
    // Compared after `waits` is raised, so the default 0 never matches and the game stays paused.
    int waitsUntilResume = 0;
};
// The callbacks reach the running test's clock through this pointer without a null check, so Run
// may be called only between SetUp and TearDown.
FakeWall* g_wall = nullptr;

class WallPlayer : public Player {
protected:
    void SetUp() override {
        Player::SetUp();
        g_wall = &m_wall;
        m_player.SetFrameCallback(
            [](void*, int64_t) {
                // Once the steps are used up the clock stands still, so a test needs enough of
                // them to reach its time limit.
                if (g_wall->next < g_wall->steps.size()) g_wall->clock.Advance(g_wall->steps[g_wall->next++]);
            },
            nullptr);
        m_options.wallClock = true;
        m_options.wall = &m_wall.clock;
        // The nominal frame, used where there is no earlier frame to measure from: at the start
        // and after a pause.
        m_options.frameSeconds = 1.0 / 60.0;
        m_options.waitForEvents = [](double seconds) {
            ++g_wall->waits;
            // The wait passes on the fake clock only, so a pause of seconds costs the test no real
            // time.
            g_wall->clock.Advance(seconds);
            if (g_wall->waits == g_wall->waitsUntilResume) engine::Application::SetPaused(false);
        };
    }
    void TearDown() override {
        g_wall = nullptr;
        Player::TearDown();
    }
    FakeWall m_wall;
    engine::HeadlessPlayer m_player;
    engine::PlayerOptions m_options;
};

// Step n shows up in entry n + 1. The first four frames add up to about 1.077 s and four of 0.1 s
// make 1.477 s, so the last frame is cut to about 0.023 s to end on 1.5 s.
TEST_F(WallPlayer, EachFrameTakesTheWallTimeSinceTheLastAndScaledTimeIsCapped) {
    auto* r = engine::GameObject::Create("r")->AddComponent<WallRecorder>();
    engine::Time::SetFixedDeltaTime(0.02f);
    // A fast frame, a slow one, a hitch past maximumDeltaTime (1/3 s), then steady frames.
    m_wall.steps = {0.01, 0.05, 1.0, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
    m_options.maxSeconds = 1.5;
    engine::PlayerSummary summary = m_player.Run(m_options);
    ASSERT_GE(r->unscaled.size(), 5u);
    // The first frame has no previous one: it takes the nominal frame.
    EXPECT_NEAR(r->unscaled[0], 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(r->unscaled[1], 0.01, 1e-6);
    EXPECT_NEAR(r->unscaled[2], 0.05, 1e-6);
    EXPECT_NEAR(r->unscaled[3], 1.0, 1e-6);
    EXPECT_NEAR(r->scaled[3], 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(r->unscaled[4], 0.1, 1e-6);
    // The run ends on the limit exactly, and the fixed steps covered the scaled time in whole steps.
    EXPECT_TRUE(summary.quitByTimeLimit);
    EXPECT_NEAR(summary.gameSeconds, 1.5, 1e-9);
    // The hitch counts as 1/3 s, so scaled time is about 0.833 s, or 41 whole steps of 0.02 s. The
    // small addition keeps a quotient just under a whole number from losing a step.
    EXPECT_EQ(r->fixedUpdates, static_cast<int>(std::floor(summary.scaledSeconds / 0.02 + 1e-6)));
}

TEST_F(WallPlayer, WhilePausedNoFrameRunsAndNoTimePasses) {
    auto* r = engine::GameObject::Create("r")->AddComponent<WallRecorder>();
    r->pauseAtFrame = 3;
    // 0.4 s of steps is more than the 0.3 s limit, so the clock does not run dry.
    m_wall.steps.assign(20, 0.02);
    m_wall.waitsUntilResume = 20;  // 20 waits of 0.25 s: five seconds away
    m_options.maxSeconds = 0.3;
    engine::PlayerSummary summary = m_player.Run(m_options);
    EXPECT_EQ(m_wall.waits, 20);
    EXPECT_EQ(r->pauses, (std::vector<bool>{true, false}));
    // Game time counts the frames only: the nominal first, then 0.02 s each; the first frame after
    // the pause takes the nominal frame, not the five seconds.
    ASSERT_GE(r->unscaled.size(), 5u);
    EXPECT_NEAR(r->unscaled[3], 1.0 / 60.0, 1e-6);
    EXPECT_NEAR(r->unscaled[4], 0.02, 1e-6);
    EXPECT_NEAR(summary.gameSeconds, 0.3, 1e-9);
    // Updates, the summary and the engine's own counter must agree, which shows that none of the
    // 20 waits was counted as a frame.
    EXPECT_EQ(summary.frames, static_cast<int64_t>(r->unscaled.size()));
    EXPECT_EQ(engine::Time::frameCount(), static_cast<int>(summary.frames));
}

TEST_F(WallPlayer, ASignalWhilePausedEndsTheRunThroughTheQuitPath) {
    auto* r = engine::GameObject::Create("r")->AddComponent<WallRecorder>();
    r->pauseAtFrame = 1;
    m_wall.waitsUntilResume = -1;  // never comes back
    // Replaces the fixture's callback. Nothing here resumes the game, so only the signal raised in
    // the third wait can end the run.
    m_options.waitForEvents = [](double) {
        if (++g_wall->waits == 3) std::raise(SIGTERM);
    };
    // Must come before the raise, since the default action of SIGTERM would kill the test process.
    engine::Application::InstallSignalHandlers();
    engine::PlayerSummary summary = m_player.Run(m_options);
    // Gives the signals back their default action, so that later tests can be interrupted as
    // usual.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    EXPECT_TRUE(summary.quitBySignal);
    EXPECT_EQ(summary.frames, 1);
    EXPECT_TRUE(engine::Application::isQuitting());
}

TEST_F(WallPlayer, AHangUpEndsTheRunThroughTheQuitPathUnlessHangUpsAreIgnored) {
    engine::GameObject::Create("r")->AddComponent<WallRecorder>();
    m_wall.steps.assign(20, 0.02);
    // A fallback: if the signal went unnoticed, the run would end on time and fail the check below
    // instead of hanging.
    m_options.maxSeconds = 0.3;
    std::signal(SIGHUP, SIG_IGN);
    engine::Application::InstallSignalHandlers();
    struct sigaction kept {};
    // With a null new action, sigaction only reads the current one.
    sigaction(SIGHUP, nullptr, &kept);
    EXPECT_EQ(kept.sa_handler, SIG_IGN) << "a nohup run keeps ignoring hang-ups";
    // With hang-ups no longer ignored, the second install takes the signal over; without that, the
    // raise below would end the process.
    std::signal(SIGHUP, SIG_DFL);
    engine::Application::InstallSignalHandlers();
    // Raised before Run starts, so the request has to be kept until the loop looks at it.
    std::raise(SIGHUP);
    engine::PlayerSummary summary = m_player.Run(m_options);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    EXPECT_TRUE(summary.quitBySignal);
    EXPECT_TRUE(engine::Application::isQuitting());
}

}  // namespace
