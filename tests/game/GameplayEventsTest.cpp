/*
 * Checks that raising a gameplay event calls the listeners subscribed to that event at that
 * moment, in the order they subscribed. The events are static and outlive a test, so a test must
 * take its listeners off again, and the fixture checks this after the engine is torn down. Plain
 * recorders share one global list, which shows the order between listeners, while the component
 * listener keeps its own list and subscribes through being enabled and disabled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "game/GameplayEvents.h"

namespace {

// Shared by the recorders and emptied in SetUp. A test that raises several times clears it in
// between or expects the entries to add up.
std::vector<std::string> g_heard;

// Pairs an event with the function that should raise it, so one loop can cover the events without
// arguments. SlowDown carries a bool and does not fit this type, so the tests handle it
// separately.
struct BasicCase {
    const char* name;
    engine::Event<void()>* event;
    void (*send)();
};

const BasicCase kBasicEvents[] = {
    {"LevelComplete", &GameplayEvents::LevelComplete, &GameplayEvents::SendLevelCompleteEvent},
    {"StageComplete", &GameplayEvents::StageComplete, &GameplayEvents::SendStageCompleteEvent},
    {"GameOver", &GameplayEvents::GameOver, &GameplayEvents::SendGameOverEvent},
    {"RestartedGame", &GameplayEvents::RestartedGame, &GameplayEvents::SendRestartGameEvent},
    {"GameStarted", &GameplayEvents::GameStarted, &GameplayEvents::SendGameStartedEvent},
};

// Listeners are bound to a recorder's address, so it must stay in place and alive until it is
// unsubscribed.
struct Recorder {
    std::string tag;
    void Heard() { g_heard.push_back(tag); }
    void HeardSlowDown(bool enable) { g_heard.push_back(tag + (enable ? ":true" : ":false")); }
};

// Subscribes while enabled, as the character, the obstacles and the camera rig do.
class RunListener : public engine::Behaviour {
public:
    std::vector<std::string> heard;
    void GameplayEvents_GameStarted() { heard.push_back("started"); }
    void GameplayEvents_SlowDown(bool enable) { heard.push_back(enable ? "slow:true" : "slow:false"); }

protected:
    void OnEnable() override {
        GameplayEvents::GameStarted.Subscribe(BIND(this, GameplayEvents_GameStarted));
        GameplayEvents::SlowDown.Subscribe(BIND(this, GameplayEvents_SlowDown));
    }
    // Unsubscribe gets a newly built BIND, not the one used to subscribe, so removal relies on two
    // binds of the same object and method comparing equal.
    void OnDisable() override {
        GameplayEvents::GameStarted.Unsubscribe(BIND(this, GameplayEvents_GameStarted));
        GameplayEvents::SlowDown.Unsubscribe(BIND(this, GameplayEvents_SlowDown));
    }
};

class GameplayEventsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_heard.clear();
    }
    void TearDown() override {
        // The engine goes down first, because a RunListener that is still enabled removes itself
        // in OnDisable. Checking before that would report it as left behind.
        EngineTest::TearDown();
        // The hub is static: a listener left behind would be heard by the next test.
        for (const auto& c : kBasicEvents) EXPECT_FALSE(c.event->HasListeners()) << c.name;
        EXPECT_FALSE(GameplayEvents::SlowDown.HasListeners());
    }
};

TEST_F(GameplayEventsTest, RaisersWithoutListenersDoNothing) {
    for (const auto& c : kBasicEvents) c.send();
    GameplayEvents::SendSlowDown(true);
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(GameplayEventsTest, EachRaiserReachesOnlyItsOwnEvent) {
    std::vector<Recorder> recorders;
    recorders.reserve(std::size(kBasicEvents));
    for (const auto& c : kBasicEvents) recorders.push_back({c.name});
    // Binding starts once the vector is full, since a push_back that reallocates would move the
    // recorders away from the bound addresses.
    for (size_t i = 0; i < recorders.size(); ++i)
        kBasicEvents[i].event->Subscribe(BIND(&recorders[i], Heard));
    Recorder slow{"SlowDown"};
    GameplayEvents::SlowDown.Subscribe(BIND(&slow, HeardSlowDown));

    // Comparing the whole list to one name shows two things at once: the right recorder ran
    // exactly once and none of the others ran.
    for (const auto& c : kBasicEvents) {
        g_heard.clear();
        c.send();
        EXPECT_EQ(g_heard, (std::vector<std::string>{c.name}));
    }
    g_heard.clear();
    GameplayEvents::SendSlowDown(true);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"SlowDown:true"}));

    for (size_t i = 0; i < recorders.size(); ++i)
        kBasicEvents[i].event->Unsubscribe(BIND(&recorders[i], Heard));
    GameplayEvents::SlowDown.Unsubscribe(BIND(&slow, HeardSlowDown));
}

TEST_F(GameplayEventsTest, DisabledComponentIsNotCalledAndNothingIsReplayed) {
    auto* on = engine::GameObject::Create("On")->AddComponent<RunListener>();
    auto* off = engine::GameObject::Create("Off")->AddComponent<RunListener>();
    off->SetEnabled(false);
    GameplayEvents::SendGameStartedEvent();
    // Enabled after the raise, so it subscribes too late. An event does not keep its last raise
    // for newcomers.
    off->SetEnabled(true);
    EXPECT_EQ(on->heard, (std::vector<std::string>{"started"}));
    EXPECT_TRUE(off->heard.empty());

    // A listener on an object switched off hears nothing either.
    on->gameObject()->SetActive(false);
    // The first object's OnDisable has removed both its subscriptions, while the second component
    // is enabled by now and hears this raise.
    GameplayEvents::SendSlowDown(true);
    EXPECT_EQ(on->heard, (std::vector<std::string>{"started"}));
    EXPECT_EQ(off->heard, (std::vector<std::string>{"slow:true"}));
}

TEST_F(GameplayEventsTest, DoubleSubscribeRunsTwiceAndOneUnsubscribeLeavesOne) {
    Recorder a{"a"}, b{"b"};
    GameplayEvents::RestartedGame.Subscribe(BIND(&a, Heard));
    GameplayEvents::RestartedGame.Subscribe(BIND(&b, Heard));
    GameplayEvents::RestartedGame.Subscribe(BIND(&a, Heard));
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a", "b", "a"}));

    g_heard.clear();
    // Removes the latest matching subscription: "a", "b", "a" becomes "a", "b". Removing the first
    // match would leave "b", "a".
    GameplayEvents::RestartedGame.Unsubscribe(BIND(&a, Heard));
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a", "b"}));

    GameplayEvents::RestartedGame.Unsubscribe(BIND(&a, Heard));
    GameplayEvents::RestartedGame.Unsubscribe(BIND(&b, Heard));
}

TEST_F(GameplayEventsTest, SlowDownFalseReachesListenersAndALateListenerWaitsForTheNextRaise) {
    Recorder first{"first"}, late{"late"};
    // Subscribes another listener while the event is being raised. The delegate has a name so that
    // the same one can be handed to Unsubscribe later.
    engine::Delegate<void(bool)> adder = [&late](bool) {
        GameplayEvents::SlowDown.Subscribe(BIND(&late, HeardSlowDown));
    };
    GameplayEvents::SlowDown.Subscribe(BIND(&first, HeardSlowDown));
    GameplayEvents::SlowDown.Subscribe(adder);

    // The late listener joins during this raise but is not called by it, so only "first" is heard.
    GameplayEvents::SendSlowDown(false);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"first:false"}));

    // Must go before the second raise, or it would subscribe the late listener a second time.
    GameplayEvents::SlowDown.Unsubscribe(adder);
    GameplayEvents::SendSlowDown(false);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"first:false", "first:false", "late:false"}));

    GameplayEvents::SlowDown.Unsubscribe(BIND(&first, HeardSlowDown));
    GameplayEvents::SlowDown.Unsubscribe(BIND(&late, HeardSlowDown));
}

}  // namespace
