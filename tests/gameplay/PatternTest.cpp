/*
 * Drives movements, and patterns that chain them, frame by frame and compares positions, timers
 * and callbacks with values worked out by hand. The fixture makes one object, Add hangs movements
 * with their settings on it, and frames of a chosen length move the clock. Results come back
 * through X(), GetTimer() and the m_leftovers list that Record's callback fills. The sequence
 * fixture reuses the same object but switches it off while a Pattern and its movements are put
 * together, so they are created with their settings known. Settings that only matter once playing
 * starts are changed after that, before the next frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineFixture.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "gameplay/motion/Pattern.h"
#include "gameplay/motion/PatternDrawer.h"
#include "gameplay/motion/PatternMovement.h"

namespace {

using engine::Vector3;
using TSGameplay::Pattern;
using TSGameplay::PatternDrawer;
using TSGameplay::PatternMovement;
using MoveType = PatternMovement::TYPE;

// Patterns on the real frame loop; dt is a power of two where exact values are compared.
class PatternTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_object = engine::GameObject::Create("Mover");
    }
    void TearDown() override {
        // The time scale is static, so a test that slows time would also slow the tests after it
        // if this were not put back.
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
    // Each call adds one more movement to the same object. With the default end points x runs from
    // 0 to 1, so X() reads directly as the fraction of the curve that was reached.
    PatternMovement* Add(MoveType type, float duration, Vector3 initial = {0, 0, 0},
                         Vector3 end = {1, 0, 0}) {
        auto* movement = m_object->AddComponent<PatternMovement>();
        movement->m_type = type;
        movement->m_duration = duration;
        movement->m_initial = initial;
        movement->m_end = end;
        return movement;
    }
    float X() const { return m_object->transform()->localPosition().x; }

    engine::GameObject* m_object = nullptr;
    // Holds one entry per callback: its size tells how often the callback ran, its values how much
    // time was left over when it did.
    std::vector<float> m_leftovers;
    // The callback holds this fixture's address, so it may only be called while the test is alive.
    PatternMovement::Callback Record() {
        return [this](float leftover) { m_leftovers.push_back(leftover); };
    }
};

TEST_F(PatternTest, PingPongGoesThereAndBackThenCallsBackOnce) {
    PatternMovement* movement = Add(MoveType::POSITION, 2.0f, {0, 0, 0}, {8, 0, 0});
    // One loop on top of the first pass, which ping-pong turns into the way back: 2 s out and 2 s
    // home make 16 frames, at 8 units in 8 frames or 1 unit each.
    movement->m_loops = 1;
    movement->m_pingpong = true;
    movement->Play(Record());
    struct Sample {
        int frames;
        float x;
    };
    // 0.25 s frames: 4 frames a second.
    const std::vector<Sample> samples = {{1, 1}, {4, 4}, {8, 8}, {9, 7}, {12, 4}, {16, 0}};
    int done = 0;
    for (const Sample& s : samples) {
        // The samples give frame counts from the start, so only the frames since the last sample
        // are run.
        Frames(s.frames - done, 0.25);
        done = s.frames;
        EXPECT_FLOAT_EQ(X(), s.x) << "after frame " << s.frames;
        if (s.frames < 16) {
            EXPECT_TRUE(m_leftovers.empty());
        }
    }
    // 16 frames of 0.25 s are exactly the 4 s of both passes, so nothing is left over.
    EXPECT_EQ(m_leftovers, std::vector<float>{0.0f});
    EXPECT_FALSE(movement->IsActive());
    // Two more seconds show that a finished movement neither calls back again nor moves the
    // object.
    Frames(8, 0.25);
    EXPECT_EQ(m_leftovers.size(), 1u);
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

TEST_F(PatternTest, AnInitialPhaseWrapsThePassAroundTheCurve) {
    PatternMovement* movement = Add(MoveType::POSITION, 2.0f, {0, 0, 0}, {1, 0, 0});
    // 0.5 s of a 2 s pass is a phase of 0.25, and each frame adds 0.125, so the first reading is
    // 0.375. The phase shifts where the pass begins, not how long it lasts.
    movement->m_initialTime = 0.5f;
    movement->Play(Record());
    std::vector<float> fractions;
    for (int i = 0; i < 8; ++i) {
        Frame(0.25);
        fractions.push_back(X());
    }
    // Starts at 0.25 of the curve, reaches its end after 1.5 s, then goes on from its start.
    EXPECT_EQ(fractions, (std::vector<float>{0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 0.125f, 0.25f}));
    // The callback comes after the full 2 s, eight frames, and not when the end of the curve is
    // reached in the sixth.
    EXPECT_EQ(m_leftovers, std::vector<float>{0.0f});
}

TEST_F(PatternTest, StopPauseLoopsAndPlayAtStart) {
    struct Case {
        MoveType type;
        Vector3 (*read)(const engine::Transform&);
    };
    const std::vector<Case> cases = {
        {MoveType::POSITION, [](const engine::Transform& t) { return t.localPosition(); }},
        {MoveType::SCALE, [](const engine::Transform& t) { return t.localScale(); }},
        {MoveType::ROTATION, [](const engine::Transform& t) { return t.localEulerAngles(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine::GameObject* target = engine::GameObject::Create("Target");
        // y runs from 10 to 50 in 1 s, so a frame of 0.25 s is worth 10 in each of the three types
        // and two frames give 30.
        PatternMovement* movement = Add(c.type, 1.0f, {0, 10, 0}, {0, 50, 0});
        movement->SetMovementTarget(target->transform());
        movement->Play();
        Frames(2, 0.25);
        EXPECT_FLOAT_EQ(c.read(*target->transform()).y, 30.0f);
        EXPECT_EQ(m_object->transform()->localPosition(), Vector3(0, 0, 0));  // only the target moves
        // Stop() without an argument puts the target back at its initial value, while Stop(false)
        // below leaves it where one frame took it, at 20.
        movement->Stop();
        EXPECT_NEAR(c.read(*target->transform()).y, 10.0f, 1e-3);
        movement->Play();
        Frame(0.25);
        movement->Stop(false);
        EXPECT_NEAR(c.read(*target->transform()).y, 20.0f, 1e-3);
    }

    // A pass's overshoot carries into the next pass.
    PatternMovement* looped = Add(MoveType::DELAY, 0.5f);
    looped->m_loops = 1;
    looped->Play();
    Frames(2, 0.3);
    // Two frames make 0.6 s against a pass of 0.5 s, so the second pass is already 0.1 s in. With
    // one loop it is the last pass, and still running.
    EXPECT_NEAR(looped->GetTimer(), 0.1f, 1e-5);
    EXPECT_TRUE(looped->IsActive());

    // Pause keeps the timer; a negative loop count repeats for ever.
    PatternMovement* endless = Add(MoveType::DELAY, 0.5f);
    endless->m_loops = -1;
    endless->Play(Record());
    // 41 frames are 10.25 s: twenty whole passes and 0.25 s of the next. The odd frame leaves a
    // timer value that the pause can be seen to keep.
    Frames(41, 0.25);
    EXPECT_TRUE(endless->IsActive());
    EXPECT_TRUE(m_leftovers.empty());
    endless->Pause();
    Frames(3, 0.25);
    EXPECT_FLOAT_EQ(endless->GetTimer(), 0.25f);

    // Playing at start, the authored offset already in.
    engine::GameObject* other = engine::GameObject::Create("Other");
    // This object is already active when the component is added. The settings below still count
    // because playing at start begins in the frame that follows.
    auto* atStart = other->AddComponent<PatternMovement>();
    atStart->m_type = MoveType::POSITION;
    atStart->m_duration = 1.0f;
    atStart->m_end = Vector3(4, 0, 0);
    atStart->m_playAtStart = true;
    atStart->m_timeOffset = 0.5f;
    Frame(0.25);
    // The offset of 0.5 s and one frame of 0.25 s make three quarters of the way to 4.
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 3.0f);
}

// Three delays of half a second: each plays two 0.25 s frames.
class PatternSequenceTest : public PatternTest {
protected:
    // Built switched off, as content is, so the components wake with their settings in place.
    Pattern* MakePattern(std::vector<float> durations) {
        m_object->SetActive(false);
        m_pattern = m_object->AddComponent<Pattern>();
        for (float d : durations) {
            PatternMovement* movement = Add(MoveType::DELAY, d);
            movement->m_playAtStart = true;  // the pattern drives it: cleared on creation
            // Three loops and a ping-pong would stretch a 0.5 s delay well past two frames, so the
            // sequence tests would stop agreeing if the pattern let these settings stand.
            movement->m_loops = 3;
            movement->m_pingpong = true;
            movement->m_timeOffset = 1.0f;
        }
        m_object->SetActive(true);
        return m_pattern;
    }
    Pattern* m_pattern = nullptr;
};

TEST_F(PatternSequenceTest, PingPongPlaysTheEndsTwice) {
    MakePattern({0.5f, 0.5f, 0.5f});
    m_pattern->m_pingpong = true;
    std::vector<int> played;
    for (int i = 0; i < 8; ++i) {
        Frame(0.25);
        // Read after the first of a movement's two frames, while it is still under way; the second
        // frame completes its 0.5 s and the pattern moves on.
        played.push_back(m_pattern->GetCurrent());
        Frame(0.25);
    }
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1}));
    for (const auto& movement : m_pattern->GetMovements()) {
        EXPECT_EQ(movement->GetLoops(), 0);
        EXPECT_FALSE(movement->GetPlayAtStart());
    }
}

TEST_F(PatternSequenceTest, OvershootAndOffsetsCarryIntoTheNextMovement) {
    // A frame that overshoots the first movement's end by 0.1 s starts the second 0.1 s in, and
    // the second does not step again in that same frame.
    MakePattern({0.5f, 1.0f});
    Frame(0.3);
    Frame(0.3);
    EXPECT_EQ(m_pattern->GetCurrent(), 1);
    EXPECT_NEAR(m_pattern->GetMovements()[1]->GetTimer(), 0.1f, 1e-5);
    // One more frame takes the timer from 0.1 to 0.4. It would have read 0.4 a frame earlier if
    // the second movement had also stepped in the frame that started it.
    Frame(0.3);
    EXPECT_NEAR(m_pattern->GetMovements()[1]->GetTimer(), 0.4f, 1e-5);
}

TEST_F(PatternSequenceTest, AnOffsetPastTheFirstMovementSkipsIt) {
    MakePattern({0.5f, 1.0f, 1.0f});
    // 0.7 s uses up the first movement's 0.5 s and leaves 0.2 s, with which the second starts
    // before the frame adds its own 0.25 s.
    m_pattern->m_timeOffset = 0.7f;
    Frame(0.25);
    EXPECT_EQ(m_pattern->GetCurrent(), 1);
    EXPECT_FALSE(m_pattern->GetMovements()[0]->IsActive());
    EXPECT_NEAR(m_pattern->GetMovements()[1]->GetTimer(), 0.2f + 0.25f, 1e-5);
}

TEST_F(PatternSequenceTest, ANegativeOffsetGoingBackwardsPlaysThatSameMovement) {
    MakePattern({1.0f, 1.0f, 1.0f});
    m_pattern->m_backWards = true;
    // One past the last index: going backwards, the movement to play is the one before it, index
    // 2.
    m_pattern->m_current = 3;
    m_pattern->m_timeOffset = -0.5f;
    PatternMovement* last = m_pattern->GetMovements()[2].Get();
    last->m_type = MoveType::POSITION;
    last->m_end = Vector3(4, 0, 0);
    Frame(0.25);
    EXPECT_EQ(m_pattern->GetCurrent(), 2);
    // The timer counts upwards even when playing backwards: at 0.75 of the second, x has come from
    // 4 down to 4 x (1 - 0.75) = 1.
    EXPECT_FLOAT_EQ(X(), 1.0f);  // played backwards: from the end towards the start
    EXPECT_NEAR(m_pattern->GetMovements()[2]->GetTimer(), 0.5f + 0.25f, 1e-5);
}

TEST_F(PatternSequenceTest, MovementsThatAllLastNothingWaitForAFrame) {
    MakePattern({0.0f, 0.0f});
    Frame(0.25);  // would spin for ever
    Frame(0.25);
    EXPECT_FALSE(m_pattern->GetMovements()[0]->IsActive());
    // With a length of its own the second movement can hold the chain: the next frame passes over
    // the empty first one and stays here.
    m_pattern->GetMovements()[1]->m_duration = 1.0f;
    Frame(0.25);
    EXPECT_EQ(m_pattern->GetCurrent(), 1);
    EXPECT_TRUE(m_pattern->GetMovements()[1]->IsActive());
    // Stopping the pattern also stops the movement it was playing.
    m_pattern->StopPattern();
    EXPECT_FALSE(m_pattern->GetMovements()[1]->IsActive());
}

TEST_F(PatternSequenceTest, SpeedAndTimeScaleStretchTheChain) {
    MakePattern({1.0f, 1.0f});
    m_pattern->m_speedMultiplier = 2.0f;
    engine::Time::SetTimeScale(0.5f);
    Frame(0.25);
    // 0.25 s of frame time, halved by the time scale and doubled by the pattern's multiplier, is
    // 0.25 s again.
    EXPECT_FLOAT_EQ(m_pattern->GetMovements()[0]->GetTimer(), 0.25f);
}

TEST_F(PatternTest, TheDrawerLinesEachPositionMovement) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(0, 5, 0));
    // Without keeping the world position, the object takes its parent's place. The movements'
    // points are local to that parent, which is why the lines below lie at y 5.
    m_object->transform()->SetParent(parent->transform(), false);
    Add(MoveType::POSITION, 1.0f, {1, 0, 0}, {2, 0, 0});
    Add(MoveType::SCALE, 1.0f);
    Add(MoveType::POSITION, 1.0f, {3, 0, 0}, {4, 0, 0});
    m_object->AddComponent<PatternDrawer>();
    Frame();
    std::vector<engine::LineRenderer*> lines = m_object->GetComponentsInChildren<engine::LineRenderer>();
    // The scale movement gets no line; the two position movements get one each, in the order the
    // components were added.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->gameObject()->name, "LineRender");
    EXPECT_EQ(lines[0]->positions(), (std::vector<Vector3>{{1, 5, 0}, {2, 5, 0}}));
    EXPECT_EQ(lines[1]->positions(), (std::vector<Vector3>{{3, 5, 0}, {4, 5, 0}}));
}

TEST_F(PatternTest, AuthoredPatternsRunFromTheirOwnSettings) {
    engine::RegisterEngineTypes();
    engine::TypeRegistry::Register<PatternMovement>();
    engine::TypeRegistry::Register<Pattern>();
    // A pattern of a half-second wait and a one-second move; the settings a pattern drives itself
    // (play at start, loops) are cleared on creation.
    const char* text = R"({"objects": [{"id": 1, "name": "Door", "components": [
        {"type": "Pattern", "id": 2, "fields": {"m_speedMultiplier": 1}},
        {"type": "PatternMovement", "id": 3, "fields": {"m_type": "DELAY", "m_duration": 0.5,
         "m_playAtStart": true, "m_loops": 4}},
        {"type": "PatternMovement", "id": 4, "fields": {"m_type": "POSITION", "m_duration": 1,
         "m_initial": [0, 0, 0], "m_end": [0, 4, 0],
         "m_curve": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                     {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}}]}]})";
    std::unique_ptr<engine::GameObject> door = engine::ContentLoader::ReadTemplate(text, "Door.json");
    ASSERT_NE(door, nullptr);
    // The template is only the source: the copy is what enters the running scene and moves, while
    // the template stays owned by the pointer above until the test ends.
    engine::GameObject* placed = engine::Instantiate(door.get());
    std::vector<PatternMovement*> movements;
    placed->GetComponents(movements);
    ASSERT_EQ(movements.size(), 2u);
    Frames(4, 0.25);  // the wait, then half of the move
    // The curve's slopes of 1 make it a straight line, so half the time gives half of the 4 units.
    // The wait takes frames one and two, the move three and four.
    EXPECT_NEAR(placed->transform()->localPosition().y, 2.0f, 1e-4);
    EXPECT_EQ(movements[0]->GetLoops(), 0);
    EXPECT_FALSE(movements[0]->GetPlayAtStart());
}

}  // namespace
