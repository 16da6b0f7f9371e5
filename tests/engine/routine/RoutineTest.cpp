/*
 * Checks how coroutines started on a behaviour are stepped, nested, timed, stopped and freed.
 * Host's coroutines append to a log at each stage, often with the frame number; the tests start
 * them, advance the engine with Frame or Frames, and compare the log with the expected order. A
 * routine runs inside StartCoroutine up to its first suspension, so some entries exist before any
 * frame is run. Null handles and the scheduler's running count show that a routine has ended where
 * the log cannot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineArena.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::GameObject;
using engine::Routine;

class Host : public engine::Behaviour {
public:
    std::vector<std::string> log;
    int frameOfLastUpdate = 0;

    // Suspends after each step, so it needs n frames to end: Steps(2) started at frame 0 logs
    // step0@0, step1@1 and done@2. With n at 0 it would finish without suspending.
    Routine Steps(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("step" + std::to_string(i) + "@" + std::to_string(engine::Time::frameCount()));
            co_await engine::NextFrame{};
        }
        log.push_back("done@" + std::to_string(engine::Time::frameCount()));
    }
    Routine Scaled(float s) {
        co_await engine::WaitForSeconds{s};
        log.push_back("scaled@" + std::to_string(engine::Time::frameCount()));
    }
    Routine Real(float s) {
        co_await engine::WaitForSecondsRealtime{s};
        log.push_back("real@" + std::to_string(engine::Time::frameCount()));
    }
    Routine Child() {
        log.push_back("child-start");
        co_await engine::NextFrame{};
        log.push_back("child-end@" + std::to_string(engine::Time::frameCount()));
    }
    Routine Parent() {
        log.push_back("parent-start");
        // Nothing suspends between the two children, so the second starts in the same frame the
        // first one ends.
        co_await Child();
        log.push_back("parent-after-child@" + std::to_string(engine::Time::frameCount()));
        co_await Child();
        log.push_back("parent-end");
    }
    Routine EndOfFrame() {
        co_await engine::WaitForEndOfFrame{};
        log.push_back("eof-after-late=" + std::to_string(lateUpdates));
    }
    Routine Fixed() {
        co_await engine::WaitForFixedUpdate{};
        log.push_back("fixed=" + std::to_string(fixedUpdates));
    }
    Routine AwaitTwice() {
        // Held in a local so that it can be awaited again once it has ended; the frame numbers
        // logged show whether the second await costs a frame.
        Routine child = Child();
        co_await child;
        log.push_back("first-await-over@" + std::to_string(engine::Time::frameCount()));
        co_await child;  // already ran to its end
        log.push_back("second-await-over@" + std::to_string(engine::Time::frameCount()));
        co_await engine::NextFrame{};
        log.push_back("end");
    }
    // Hands a child it already awaited to its end to StartCoroutine.
    Routine RestartFinishedChild(engine::Ref<engine::Coroutine>& restarted) {
        Routine child = Child();
        co_await child;
        // The move gives up the finished child's frame, so StartCoroutine has to free it even
        // though it refuses to run it.
        restarted = StartCoroutine(std::move(child));
        log.push_back("parent-end");
    }
    // Destroys its own owner, as a routine ending a level might; nothing of the owner is touched after.
    static Routine DestroyOwner(GameObject* owner, std::vector<std::string>& out, bool nested) {
        // Logs through a vector held by the test, since Host::log goes with the owner. When
        // nested, the inner call does the destroying while the outer one is suspended on it, so
        // the outer never reaches its own after-destroy entry.
        out.push_back("before");
        if (nested)
            co_await DestroyOwner(owner, out, false);
        else
            engine::Object::DestroyImmediate(owner);
        // Still runs, because destroying the owner cannot cut a coroutine off in the middle of a
        // step; it ends at the next suspension.
        out.push_back("after-destroy");
        co_await engine::NextFrame{};
        out.push_back("resumed");  // must never run
    }
    int lateUpdates = 0;
    int fixedUpdates = 0;

protected:
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
};

class Routines : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(Routines, FirstStepRunsAtOnceThenOncePerFrame) {
    auto handle = host->StartCoroutine(host->Steps(2));
    EXPECT_EQ(host->log, (std::vector<std::string>{"step0@0"}));
    EXPECT_TRUE(handle);
    Frame();
    Frame();
    EXPECT_EQ(host->log, (std::vector<std::string>{"step0@0", "step1@1", "done@2"}));
    EXPECT_FALSE(handle) << "a finished routine's handle reads null";
}

TEST_F(Routines, NestedRoutineRunsToItsEndFirstAndParentGoesOnInTheSameFrame) {
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-start", "child-start"}));
    Frame();
    Frame();
    EXPECT_EQ(host->log,
              (std::vector<std::string>{"parent-start", "child-start", "child-end@1", "parent-after-child@1",
                                        "child-start", "child-end@2", "parent-end"}));
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
}

struct TimeCase {
    float timeScale;
    float waitSeconds;
    int scaledFrame;  // frame at which the scaled wait ends (0 = never within 12 frames)
    int realFrame;
};

class RoutineTime : public Routines, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(RoutineTime, ScaledWaitFollowsTimeScaleRealWaitDoesNot) {
    const TimeCase& c = GetParam();
    engine::Time::SetTimeScale(c.timeScale);
    host->StartCoroutine(host->Scaled(c.waitSeconds));
    host->StartCoroutine(host->Real(c.waitSeconds));
    // Quarter seconds, and their halves at scale 0.5, are exact in binary, so they add up to
    // exactly 1.0 and rounding cannot shift the expected frame by one.
    Frames(12, 0.25);
    std::vector<std::string> expected;
    // Both were started before frame 1; the first frame whose clock reaches the end resumes them.
    if (c.scaledFrame && c.scaledFrame <= c.realFrame)
        expected.push_back("scaled@" + std::to_string(c.scaledFrame));
    // The real wait ends in each case, even with time stopped, so it has no condition. On a tie
    // the scaled entry comes first because that routine was started first.
    expected.push_back("real@" + std::to_string(c.realFrame));
    if (c.scaledFrame && c.scaledFrame > c.realFrame)
        expected.push_back("scaled@" + std::to_string(c.scaledFrame));
    EXPECT_EQ(host->log, expected);
}

// At scale 0.5 a frame adds 0.125 s of scaled time, so 1 s takes 8 frames against 4 for the real
// wait. A wait of 0 still suspends and ends in frame 1.
INSTANTIATE_TEST_SUITE_P(TimeScales, RoutineTime,
                         ::testing::Values(TimeCase{1.0f, 1.0f, 4, 4}, TimeCase{0.5f, 1.0f, 8, 4},
                                           TimeCase{0.0f, 1.0f, 0, 4}, TimeCase{1.0f, 0.0f, 1, 1}));

TEST_F(Routines, EndOfFrameComesAfterLateUpdateFixedAfterTheFixedStep) {
    // Brings lateUpdates to 1, so the 2 logged later proves that the routine resumed after its own
    // frame's LateUpdate; resuming before it would log 1.
    Frame();
    host->StartCoroutine(host->EndOfFrame());
    host->StartCoroutine(host->Fixed());
    EXPECT_TRUE(host->log.empty());
    engine::Time::SetFixedDeltaTime(0.02f);
    Frame(0.02);
    EXPECT_EQ(host->log, (std::vector<std::string>{"fixed=1", "eof-after-late=2"}));
}

TEST_F(Routines, DeactivationStopsRoutinesDisablingTheComponentDoesNot) {
    auto handle = host->StartCoroutine(host->Steps(5));
    host->SetEnabled(false);
    Frame();
    EXPECT_EQ(host->log.size(), 2u) << "disabled behaviours keep running their routines";
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(handle);
    host->gameObject()->SetActive(true);
    host->SetEnabled(true);
    // Reactivation must not revive a stopped routine, so the log stays at step0 and step1.
    Frames(3);
    EXPECT_EQ(host->log.size(), 2u);
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
}

TEST_F(Routines, StopCoroutineAndStopAllEndRoutinesWithoutResuming) {
    auto a = host->StartCoroutine(host->Steps(5));
    auto b = host->StartCoroutine(host->Parent());
    host->StopCoroutine(a);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    // b is waiting on its child here, so both have to end; a surviving child would log child-end
    // in the frames below.
    host->StopAllCoroutines();
    EXPECT_FALSE(b);
    Frames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"step0@0", "parent-start", "child-start"}));
}

TEST_F(Routines, DestroyingTheOwnerStopsItsRoutines) {
    auto handle = host->StartCoroutine(host->Steps(5));
    engine::Object::Destroy(host->gameObject());
    Frame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    engine::Debug::SetStderrEnabled(false);
    auto handle = host->StartCoroutine(host->Steps(1));
    engine::Debug::SetStderrEnabled(true);
    EXPECT_FALSE(handle);
    // Steps logs step0 as soon as it runs, so an empty log shows that its body was never entered.
    EXPECT_TRUE(host->log.empty());
}

}  // namespace

namespace {

TEST_F(Routines, AwaitingTheSameRoutineTwiceCompletesAtOnceTheSecondTime) {
    host->StartCoroutine(host->AwaitTwice());
    Frames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"child-start", "child-end@1", "first-await-over@1",
                                                   "second-await-over@1", "end"}));
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
}

TEST_F(Routines, StartingARoutineThatAlreadyRanToItsEndIsRefused) {
    int errors = 0;
    // Named because Unsubscribe needs the same callback again. It refers to the local errors, so
    // it must be unsubscribed before the test returns.
    engine::Event<engine::Debug::LogMessageHandler>::Callback count =
        [&errors](const std::string&, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) ++errors;
        };
    engine::Debug::logMessageReceived().Subscribe(count);
    engine::Debug::SetStderrEnabled(false);
    // Taken before the test creates a coroutine, so an equal count at the end covers parent and
    // child alike.
    const size_t blocks = engine::RoutineArena::LiveBlocks();
    engine::Ref<engine::Coroutine> restarted;
    host->StartCoroutine(host->RestartFinishedChild(restarted));
    Frames(3);
    engine::Debug::SetStderrEnabled(true);
    engine::Debug::logMessageReceived().Unsubscribe(count);
    EXPECT_FALSE(restarted);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"child-start", "child-end@1", "parent-end"}));
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
    EXPECT_EQ(engine::RoutineArena::LiveBlocks(), blocks) << "the refused frame was freed";
}

TEST_F(Routines, OwnerDestroyedImmediatelyFromInsideItsRoutine) {
    // Either way the owner dies before StartCoroutine returns, so the handle is already null when
    // the test receives it.
    for (bool nested : {false, true}) {
        GameObject* o = GameObject::Create("owner");
        Host* h = o->AddComponent<Host>();
        std::vector<std::string> out;
        auto handle = h->StartCoroutine(Host::DestroyOwner(o, out, nested));
        EXPECT_FALSE(handle);
        Frames(2);
        std::vector<std::string> expected{"before"};
        if (nested) expected.push_back("before");
        expected.push_back("after-destroy");  // then it ends where it next suspends, the awaiting one with it
        EXPECT_EQ(out, expected) << (nested ? "nested" : "flat");
        EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
    }
}

TEST_F(Routines, OwnerDestroyedFromInsideItsRoutineDuringTheFrame) {
    GameObject* o = GameObject::Create("owner");
    Host* h = o->AddComponent<Host>();
    std::vector<std::string> out;
    struct Later {
        static Routine Run(GameObject* owner, std::vector<std::string>& out) {
            // Moves the destruction out of StartCoroutine and into a frame, so the owner's
            // routines are stopped while the scheduler is resuming them.
            co_await engine::NextFrame{};
            engine::Object::DestroyImmediate(owner);
            out.push_back("after-destroy");
            co_await engine::NextFrame{};
            out.push_back("resumed");
        }
    };
    h->StartCoroutine(Later::Run(o, out));
    h->StartCoroutine(host->Steps(3));  // another owner's routine, later in start order, goes on
    Frames(3);
    EXPECT_EQ(out, (std::vector<std::string>{"after-destroy"}));
    EXPECT_EQ(engine::RoutineScheduler::RunningCount(), 0u);
}

}  // namespace
