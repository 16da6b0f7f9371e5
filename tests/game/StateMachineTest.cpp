/*
 * Checks that StateMachine treats SetState as a request which the next Update carries out: exit
 * the old state, enter the new one, then run its update callback. Probe logs these callbacks in
 * order and can make requests from inside them, and Owner runs a machine from a component to check
 * its clock. The fixture collects log messages, because a refused request shows itself as an error
 * there and otherwise leaves the machine as it was.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/base/Debug.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/StateMachine.h"

namespace {

// COUNT is 3, one past the last state. The machines are built with it as their size, and Probe
// uses it to mean "make no request".
enum class States { A, B, C, COUNT };

// Writes every callback to a log; requests made from inside callbacks are set up per test.
struct Probe {
    std::vector<std::string> log;
    StateMachine machine{States::COUNT};
    States requestOnEnterB = States::COUNT;
    States requestOnExitA = States::COUNT;

    // The callbacks hold this object's address, so a Probe must stay where it was built; a copy's
    // machine would still call into the original.
    Probe() {
        machine.RegisterState(States::A, BIND(this, AOnEnter), BIND(this, AOnUpdate), BIND(this, AOnExit));
        machine.RegisterState(States::B, BIND(this, BOnEnter), BIND(this, BOnUpdate), BIND(this, BOnExit));
        machine.RegisterState(States::C, BIND(this, COnEnter), BIND(this, COnUpdate), BIND(this, COnExit));
    }
    void AOnEnter() { Note("A.enter"); }
    void AOnUpdate() { Note("A.update"); }
    void AOnExit() {
        Note("A.exit");
        // Runs in the middle of a transition, after the machine has chosen where to go.
        if (requestOnExitA != States::COUNT) machine.SetState(requestOnExitA);
    }
    void BOnEnter() {
        Note("B.enter");
        if (requestOnEnterB != States::COUNT) machine.SetState(requestOnEnterB);
    }
    void BOnUpdate() { Note("B.update"); }
    void BOnExit() { Note("B.exit"); }
    void COnEnter() { Note("C.enter"); }
    void COnUpdate() { Note("C.update"); }
    void COnExit() { Note("C.exit"); }

    // The enter callbacks also record where the machine came from and the time they see.
    void Note(const char* what) {
        log.push_back(what);
        // GetLastState is read while the enter callback runs, so the log also proves that it is
        // already up to date at that point.
        if (std::string(what).ends_with(".enter"))
            log.push_back("from " + std::to_string(machine.GetLastState()));
    }
};

std::vector<std::string> g_messages;
// Errors get a prefix and other kinds of message do not, so a test can tell a refusal from a debug
// line by its text alone.
void CaptureLog(const std::string& message, const std::string&, engine::LogType type) {
    g_messages.push_back((type == engine::LogType::Error ? "error: " : "") + message);
}

class StateMachineTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_messages.clear();
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(&CaptureLog);
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(&CaptureLog);
        engine::Debug::SetStderrEnabled(true);
        // The scale is global and the state time test leaves it at 0.5, which would slow the clock
        // in later tests.
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
};

TEST_F(StateMachineTest, ARequestTakesEffectAtTheNextUpdate) {
    Probe p;
    p.machine.SetState(States::B);
    EXPECT_FALSE(p.machine.IsState(States::B));
    // -1 means no state, which is what a new machine reports until its first transition.
    EXPECT_EQ(p.machine.GetState(), -1);
    EXPECT_TRUE(p.log.empty());

    p.machine.Update();
    EXPECT_TRUE(p.machine.IsState(States::B));
    EXPECT_EQ(p.machine.GetStateTime(), 0.0f);
    // The first transition has nothing to exit and leaves the last state at -1.
    EXPECT_EQ(p.log, (std::vector<std::string>{"B.enter", "from -1", "B.update"}));
    EXPECT_EQ(p.machine.GetLastState(), -1);
}

// One row: bring a new machine into the start state, make the requests, run a single Update and
// compare. An empty request list checks an Update with nothing asked for.
struct TransitionCase {
    const char* name;
    int start;                  // state entered before the step; -1 for a new machine
    std::vector<int> requests;  // SetState calls before the Update under test
    std::vector<std::string> log;
    int current;
    int last;
    size_t errors;
};

TEST_F(StateMachineTest, TransitionsCarryOutOnlyTheLastValidRequest) {
    // In the first row the machine is in 2 and is asked for 0, then 1. It goes straight from C to
    // B, and A is neither entered nor left. Where the last state is expected to be -1, the machine
    // has made its first transition at most.
    const TransitionCase cases[] = {
        {"only the last request counts", 2, {0, 1}, {"C.exit", "B.enter", "from 2", "B.update"}, 1, 2, 0},
        {"re-requesting the current state changes nothing", 0, {0}, {"A.update"}, 0, -1, 0},
        {"another state then the current one cancels the change", 0, {1, 0}, {"A.update"}, 0, -1, 0},
        {"no request yet: nothing runs", -1, {}, {}, -1, -1, 0},
        {"a state past COUNT is refused, the earlier request stays",
         0,
         {1, 3},
         {"A.exit", "B.enter", "from 0", "B.update"},
         1,
         0,
         1},
        {"a negative state is refused", 0, {-1}, {"A.update"}, 0, -1, 1},
        {"a refused first request leaves the machine idle", -1, {7}, {}, -1, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors are counted per row, so messages from the row before must go. The callback log is
        // cleared after the start state for the same reason.
        g_messages.clear();
        Probe p;
        if (c.start >= 0) {
            p.machine.SetState(c.start);
            p.machine.Update();
            p.log.clear();
        }
        for (int r : c.requests) p.machine.SetState(r);
        p.machine.Update();
        EXPECT_EQ(p.log, c.log);
        EXPECT_EQ(p.machine.GetState(), c.current);
        EXPECT_EQ(p.machine.GetLastState(), c.last);
        EXPECT_EQ(g_messages.size(), c.errors);
    }
}

TEST_F(StateMachineTest, RefusedRequestNamesTheStateAndTheRange) {
    StateMachine machine{States::COUNT};
    // COUNT is the first number out of range. The message also names the request that stays in
    // force, here -1 because nothing was asked before.
    machine.SetState(States::COUNT);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0],
              "error: StateMachine: state 3 does not exist (states are 0 to 2); -1 stays requested.");
    machine.RegisterState(5);
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[1], "error: StateMachine: cannot register state 5; states are 0 to 2.");
}

TEST_F(StateMachineTest, RequestsFromCallbacksWaitForTheNextUpdate) {
    Probe p;
    // Entering B asks for C at once. The request waits, so B gets its update in this frame and is
    // left in the next one.
    p.requestOnEnterB = States::C;
    p.machine.SetState(States::B);
    p.machine.Update();
    // B's update still runs in the frame B was entered.
    EXPECT_EQ(p.log, (std::vector<std::string>{"B.enter", "from -1", "B.update"}));
    EXPECT_TRUE(p.machine.IsState(States::B));
    p.log.clear();
    p.machine.Update();
    EXPECT_EQ(p.log, (std::vector<std::string>{"B.exit", "C.enter", "from 1", "C.update"}));

    // A request made while leaving a state does not divert the transition under way.
    Probe q;
    // Leaving A for B asks for C. B is still entered and updated, and C follows one Update later,
    // from 1 and not from 0.
    q.requestOnExitA = States::C;
    q.machine.SetState(States::A);
    q.machine.Update();
    q.machine.SetState(States::B);
    q.log.clear();
    q.machine.Update();
    EXPECT_EQ(q.log, (std::vector<std::string>{"A.exit", "B.enter", "from 0", "B.update"}));
    q.log.clear();
    q.machine.Update();
    EXPECT_EQ(q.log, (std::vector<std::string>{"B.exit", "C.enter", "from 1", "C.update"}));
}

TEST_F(StateMachineTest, RegisteringAgainReplacesEveryCallbackOfTheState) {
    Probe p;
    // State A now runs the probe's B.enter, so that name in the log stands for entering A. "from
    // 0" confirms which state it was, and the missing A.update and A.exit show that the old
    // callbacks are gone.
    p.machine.RegisterState(States::A, BIND(&p, BOnEnter));  // update and exit left out: emptied
    p.machine.SetState(States::A);
    p.machine.Update();
    p.machine.SetState(States::C);
    p.machine.Update();
    EXPECT_EQ(p.log, (std::vector<std::string>{"B.enter", "from -1", "C.enter", "from 0", "C.update"}));
}

// Drives its machine from its per-frame update, as the character and the obstacles do.
class Owner : public engine::Behaviour {
public:
    StateMachine machine{States::COUNT};
    // Read once, in Start, so a test has to change it before the first frame.
    bool withUpdate = true;
    int updates = 0;
    void RunOnUpdate() { ++updates; }

protected:
    void Start() override {
        machine.RegisterState(States::A, nullptr,
                              withUpdate ? StateMachine::Function(BIND(this, RunOnUpdate)) : nullptr);
        machine.SetState(States::A);
    }
    void Update() override { machine.Update(); }
};

TEST_F(StateMachineTest, StateTimeCountsScaledFrameTime) {
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
    Frame(0.1);  // Start requests A, the first Update enters it
    EXPECT_TRUE(owner->machine.IsState(States::A));
    EXPECT_EQ(owner->machine.GetStateTime(), 0.0f);

    // The frame that entered the state left the clock at 0, so these four add 4 * 0.1 = 0.4 s.
    Frames(4, 0.1);
    EXPECT_NEAR(owner->machine.GetStateTime(), 0.4f, 1e-5f);
    engine::Time::SetTimeScale(0.5f);
    Frames(4, 0.1);
    EXPECT_NEAR(owner->machine.GetStateTime(), 0.6f, 1e-5f);  // 0.4 s of wall clock added 0.2 s

    // Asking again for the state it is in does not restart the clock.
    owner->machine.SetState(States::A);
    // The scale is still 0.5, so this frame adds 0.05 s to 0.6 s. A restarted clock would read far
    // less.
    Frame(0.1);
    EXPECT_NEAR(owner->machine.GetStateTime(), 0.65f, 1e-5f);
    // 1 + 4 + 4 + 1 frames. The frame that entered the state counts too, and the time scale does
    // not change how often the callback runs.
    EXPECT_EQ(owner->updates, 10);
}

TEST_F(StateMachineTest, AStateWithoutUpdateCallbackOnlyCountsTime) {
    auto* object = engine::GameObject::Create("Owner");
    auto* owner = object->AddComponent<Owner>();
    owner->withUpdate = false;
    Frames(3, 0.25);
    EXPECT_TRUE(owner->machine.IsState(States::A));
    // The first of the three frames enters the state at time 0, and the other two add 0.25 s each.
    EXPECT_NEAR(owner->machine.GetStateTime(), 0.5f, 1e-5f);
    EXPECT_EQ(owner->updates, 0);
}

TEST_F(StateMachineTest, NoRequestYetOnlyCountsTime) {
    StateMachine machine{States::COUNT};
    // No object owns this machine, so the frame just sets the frame time and the call below hands
    // it to the machine.
    Frame(0.2);
    machine.Update();
    EXPECT_EQ(machine.GetState(), -1);
    EXPECT_NEAR(machine.GetStateTime(), 0.2f, 1e-6f);
}

TEST_F(StateMachineTest, DebugMachineLogsRequestsAndTransitions) {
    // The second argument turns on logging. A change then gives two lines: "SET From ..." when it
    // is requested and "From ..." when it is carried out.
    StateMachine machine(static_cast<int>(States::COUNT), true);
    machine.SetState(States::B);
    machine.Update();
    machine.SetState(States::C);
    machine.Update();
    // Nothing is pending here, so this Update must add no line.
    machine.Update();
    EXPECT_EQ(g_messages, (std::vector<std::string>{"SET From -1 to 1", "From -1 to 1", "SET From 1 to 2",
                                                    "From 1 to 2"}));

    g_messages.clear();
    StateMachine quiet{States::COUNT};
    quiet.SetState(States::B);
    quiet.Update();
    EXPECT_TRUE(g_messages.empty());
}

}  // namespace
