/*
 * Drives a TimeManager through grants, presses, releases and restarts and checks the time scale,
 * the physics step and the SlowDown events that result. EnableAbilityToSlowDown gives one grant,
 * EnableSlowDown spends it and ramps the scale down, and DisableSlowDown ramps it up again unless
 * the scale is still 1. The ramps run on real time, which the tests advance in frames of a
 * sixtieth of a second, while m_events records each event raised. Time and the manager singleton
 * outlive a test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineFixture.h"
#include "engine/app/ProjectSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/GameplayEvents.h"
#include "game/TimeManager.h"
#include "game/TimeStopper.h"

namespace {

using engine::Time;

// A time controller with a 0.2 factor over 0.3 s ramps, and every SlowDown raised.
class TimeManagerTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Any manager left registered by an earlier test is forgotten first, so the one created
        // below becomes the current one.
        TimeManager::ResetForTests();
        GameplayEvents::SlowDown.Subscribe(m_onSlowDown);
        m_time = engine::GameObject::Create("Time")->AddComponent<TimeManager>();
        m_time->m_slowDownFactor = 0.2f;
        m_time->m_slowDownTimer = 0.3f;
        Frame();
    }
    void TearDown() override {
        // The delegate captures this and the event is global, so it must be gone before the
        // fixture is.
        GameplayEvents::SlowDown.Unsubscribe(m_onSlowDown);
        EngineTest::TearDown();
        TimeManager::ResetForTests();
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());
    }
    // Frames for `seconds` of real time.
    void RealSeconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    static float AuthoredStep() { return engine::ProjectSettings::fixedTimestep(); }

    TimeManager* m_time = nullptr;
    std::vector<bool> m_events;
    engine::Delegate<void(bool)> m_onSlowDown{[this](bool on) { m_events.push_back(on); }};
};

TEST_F(TimeManagerTest, AGrantedPressRampsDownOverRealTimeWithThePhysicsStep) {
    m_time->EnableAbilityToSlowDown();
    m_time->EnableSlowDown();
    EXPECT_EQ(m_events, std::vector<bool>{true});
    EXPECT_FALSE(m_time->canUseSlowDown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the first step writes the initial scale again";
    m_time->DisableSlowDown();
    EXPECT_EQ(m_events.size(), 1u) << "still at scale 1 in that frame: no release ramp";

    // 9 of the ramp's 18 frames: 1 - 0.8 × 0.5 = 0.6. The 12 frames of the next wait bring the
    // total to 21, past the end.
    RealSeconds(0.15);
    EXPECT_NEAR(Time::timeScale(), 0.6f, 0.03f) << "half way through the ramp, on real time";
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), AuthoredStep() * Time::timeScale());
    RealSeconds(0.2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), AuthoredStep() * 0.2f);
    EXPECT_FALSE(m_time->isEnableRoutineRunning());

    m_time->DisableSlowDown();
    EXPECT_EQ(m_events, (std::vector<bool>{true, false}));
    RealSeconds(0.4);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), AuthoredStep());
}

TEST_F(TimeManagerTest, EachSlowDownNeedsItsOwnGrant) {
    m_time->EnableSlowDown();
    EXPECT_TRUE(m_events.empty()) << "no grant: nothing";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    m_time->DisableSlowDown();
    EXPECT_TRUE(m_events.empty()) << "at scale 1 a release does nothing";

    m_time->EnableAbilityToSlowDown();
    m_time->EnableSlowDown();
    RealSeconds(0.5);
    m_time->EnableSlowDown();
    EXPECT_EQ(m_events, std::vector<bool>{true}) << "the grant was used up";
}

TEST_F(TimeManagerTest, AReleaseDuringTheDownRampEndsAtNormalSpeed) {
    m_time->EnableAbilityToSlowDown();
    m_time->EnableSlowDown();
    // 6 of 18 frames bring the scale to about 0.73. It is below 1, so the release counts and
    // starts its own ramp while the first is still running.
    RealSeconds(0.1);
    ASSERT_LT(Time::timeScale(), 1.0f);
    m_time->DisableSlowDown();
    EXPECT_EQ(m_events, (std::vector<bool>{true, false}));
    RealSeconds(0.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the later ramp writes last";
    EXPECT_FALSE(m_time->isEnableRoutineRunning());
    EXPECT_FALSE(m_time->isDisableRoutineRunning());
}

TEST_F(TimeManagerTest, ARestartDuringARampIsNormalAtOnceAndStaysSo) {
    m_time->EnableAbilityToSlowDown();
    m_time->EnableSlowDown();
    RealSeconds(0.1);
    GameplayEvents::SendRestartGameEvent();
    // No frame runs between the event and this check: the restart resets the scale inside the
    // call.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), AuthoredStep()) << "the step comes back with the scale";
    EXPECT_FALSE(m_time->canUseSlowDown());
    RealSeconds(0.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the ramp was stopped";
    EXPECT_EQ(m_events, std::vector<bool>{true}) << "a reset raises nothing";
}

TEST_F(TimeManagerTest, AZeroRampSetsTheTargetAtOnce) {
    m_time->m_slowDownTimer = 0;
    m_time->EnableAbilityToSlowDown();
    m_time->EnableSlowDown();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    // With no ramp the scale is already 0.2 here, so unlike a release right after a ramped press
    // this one takes effect.
    m_time->DisableSlowDown();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeManagerTest, ATimeStopperFreezesTheSlowedGameAndGivesItsScaleBack) {
    m_time->EnableAbilityToSlowDown();
    m_time->EnableSlowDown();
    // Longer than the 0.3 s ramp, so the scale to be given back is a settled 0.2, distinct from
    // the normal 1.
    RealSeconds(0.5);
    engine::GameObject* stop = engine::GameObject::Create("Stop");
    stop->AddComponent<TimeStopper>();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    const float before = Time::time();
    Frames(10);
    EXPECT_FLOAT_EQ(Time::time(), before) << "game time stands still";
    engine::Object::Destroy(stop);
    // The scale is checked only after a frame, which lets the destruction of the stopper go
    // through.
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
}

}  // namespace
