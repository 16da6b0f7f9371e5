/*
 * Exercises the static event hubs CoreEvents and UIEvents: a Send function must run the listeners
 * of its own event, in order and with the value it was given. Listeners append to the shared
 * g_heard log, or to a vector of their own, so one comparison checks who ran, how often and in
 * what order. The events outlive a test, so a test has to take back its subscriptions, and the
 * fixture's TearDown fails the test that did not.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CoreEvents.h"
#include "core/ui/UIEvents.h"
#include "engine/EngineFixture.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace {

using TSCore::CoreEvents;
using TSCore::UI::UIEvents;

// The order of entries is the order in which listeners ran. It outlives a test, so SetUp empties
// it.
std::vector<std::string> g_heard;

// Ties an event to the function that raises it, so that loops can cover the argumentless events
// together. A row added to the table below joins the no-listener test, the raiser test and the
// leak check at once; events that carry a value need lines of their own there.
struct NoArgCase {
    const char* name;
    engine::Event<void()>* event;
    void (*send)();
};

const NoArgCase kNoArgEvents[] = {
    {"SystemBackPressed", &CoreEvents::SystemBackPressed, &CoreEvents::SendSystemBackPressedEvent},
    {"highPriorityOnApplicationQuit", &CoreEvents::highPriorityOnApplicationQuit,
     &CoreEvents::SendHighPriorityOnApplicationQuitEvent},
    {"lowPriorityOnApplicationQuit", &CoreEvents::lowPriorityOnApplicationQuit,
     &CoreEvents::SendLowPriorityOnApplicationQuitEvent},
    {"newPlayRecorded", &CoreEvents::newPlayRecorded, &CoreEvents::SendNewPlayRecordedEvent},
};

// Listens the way framework components do: while enabled.
class PauseListener : public engine::Behaviour {
public:
    // Holds one entry per raise heard, so a missed raise shows up as a missing entry and cannot be
    // mistaken for a false.
    std::vector<bool> heard;
    void CoreEvents_HighPriorityPause(bool pause) { heard.push_back(pause); }

protected:
    // The subscription follows the enabled state. OnDisable builds a second BIND and does not keep
    // this one, so both must name the same object and method for the removal to find the entry.
    void OnEnable() override {
        CoreEvents::highPriorityOnApplicationPause.Subscribe(BIND(this, CoreEvents_HighPriorityPause));
    }
    void OnDisable() override {
        CoreEvents::highPriorityOnApplicationPause.Unsubscribe(BIND(this, CoreEvents_HighPriorityPause));
    }
};

// The tag tells listeners apart in the one shared log: tag "high" hearing false writes
// "high:false". BIND takes the recorder's address, so a recorder has to stay in place while it is
// subscribed.
struct Recorder {
    std::string tag;
    void Heard() { g_heard.push_back(tag); }
    void HeardBool(bool value) { g_heard.push_back(tag + (value ? ":true" : ":false")); }
    void HeardCount(int count) { g_heard.push_back(tag + ":" + std::to_string(count)); }
};

class CoreEventsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_heard.clear();
    }
    void TearDown() override {
        // The base teardown goes first. The disabled-component test ends with its listener enabled
        // again, so the pause check below can pass only once that component has been switched off
        // and has unsubscribed in OnDisable.
        EngineTest::TearDown();
        // The hub is static: a test that leaves a listener behind would leak it into the next.
        for (const auto& c : kNoArgEvents) EXPECT_FALSE(c.event->HasListeners()) << c.name;
        EXPECT_FALSE(CoreEvents::PopupShown.HasListeners());
        EXPECT_FALSE(CoreEvents::PopupClosed.HasListeners());
        EXPECT_FALSE(CoreEvents::highPriorityOnApplicationPause.HasListeners());
        EXPECT_FALSE(CoreEvents::lowPriorityOnApplicationPause.HasListeners());
        EXPECT_FALSE(UIEvents::PopUpShown.HasListeners());
        EXPECT_FALSE(UIEvents::PopUpClosed.HasListeners());
    }
};

TEST_F(CoreEventsTest, RaisersWithoutListenersDoNothing) {
    for (const auto& c : kNoArgEvents) c.send();
    // Null is passed on purpose: raising has to work without looking into the popup.
    CoreEvents::SendPopupShownEvent(nullptr);
    CoreEvents::SendPopupClosedEvent(nullptr);
    CoreEvents::SendHighPriorityOnApplicationPauseEvent(true);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(true);
    UIEvents::SendPopUpShownEvent(1);
    UIEvents::SendPopUpClosedEvent(0);
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(CoreEventsTest, EachRaiserReachesOnlyItsOwnEvent) {
    std::vector<Recorder> recorders;
    recorders.reserve(std::size(kNoArgEvents));
    for (const auto& c : kNoArgEvents) recorders.push_back({c.name});
    // Subscribing waits until the vector is full, because BIND is given the address of an element
    // and later growth could move the elements.
    for (size_t i = 0; i < recorders.size(); ++i)
        kNoArgEvents[i].event->Subscribe(BIND(&recorders[i], Heard));

    for (const auto& c : kNoArgEvents) {
        // All the recorders stay subscribed throughout, so after a clear the log must hold exactly
        // one name. A raiser wired to a wrong or second event would leave another name or an extra
        // one.
        g_heard.clear();
        c.send();
        EXPECT_EQ(g_heard, (std::vector<std::string>{c.name}));
    }
    for (size_t i = 0; i < recorders.size(); ++i)
        kNoArgEvents[i].event->Unsubscribe(BIND(&recorders[i], Heard));
}

TEST_F(CoreEventsTest, ValuesReachListenersUnchanged) {
    Recorder high{"high"}, low{"low"}, shown{"shown"}, closed{"closed"};
    CoreEvents::highPriorityOnApplicationPause.Subscribe(BIND(&high, HeardBool));
    CoreEvents::lowPriorityOnApplicationPause.Subscribe(BIND(&low, HeardBool));
    UIEvents::PopUpShown.Subscribe(BIND(&shown, HeardCount));
    UIEvents::PopUpClosed.Subscribe(BIND(&closed, HeardCount));
    std::vector<TSCore::UI::PopUpBase*> popups;
    // A lambda has no object and method to name again, so the delegate is kept in a variable and
    // the same one is handed to Unsubscribe at the end.
    engine::Delegate<void(TSCore::UI::PopUpBase*)> onShown = [&popups](TSCore::UI::PopUpBase* p) {
        popups.push_back(p);
    };
    CoreEvents::PopupShown.Subscribe(onShown);

    CoreEvents::SendHighPriorityOnApplicationPauseEvent(false);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(true);
    UIEvents::SendPopUpShownEvent(2);
    UIEvents::SendPopUpClosedEvent(1);
    alignas(64) static char fakePopUp[64];
    auto* popup = reinterpret_cast<TSCore::UI::PopUpBase*>(fakePopUp);  // only compared, never used
    CoreEvents::SendPopupShownEvent(popup);
    CoreEvents::SendPopupClosedEvent(popup);

    EXPECT_EQ(g_heard, (std::vector<std::string>{"high:false", "low:true", "shown:2", "closed:1"}));
    // One entry after both a shown and a closed raise proves that closing does not reach the
    // listeners of PopupShown.
    EXPECT_EQ(popups, (std::vector<TSCore::UI::PopUpBase*>{popup}));

    CoreEvents::highPriorityOnApplicationPause.Unsubscribe(BIND(&high, HeardBool));
    CoreEvents::lowPriorityOnApplicationPause.Unsubscribe(BIND(&low, HeardBool));
    UIEvents::PopUpShown.Unsubscribe(BIND(&shown, HeardCount));
    UIEvents::PopUpClosed.Unsubscribe(BIND(&closed, HeardCount));
    CoreEvents::PopupShown.Unsubscribe(onShown);
}

TEST_F(CoreEventsTest, DisabledComponentHearsNothingAndIsNotReplayedWhenEnabled) {
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<PauseListener>();
    listener->SetEnabled(false);
    // This true is raised while the listener is off and must be lost for good: enabling leaves the
    // list empty, and the later false becomes its single entry.
    CoreEvents::SendHighPriorityOnApplicationPauseEvent(true);
    listener->SetEnabled(true);
    EXPECT_TRUE(listener->heard.empty());
    CoreEvents::SendHighPriorityOnApplicationPauseEvent(false);
    EXPECT_EQ(listener->heard, (std::vector<bool>{false}));
}

// The event keeps duplicates and removes one subscription per Unsubscribe. The first raise logs
// "a" twice, the second once more, which makes three entries in all; the last line removes the
// remaining subscription.
TEST_F(CoreEventsTest, DoubleSubscribeRunsTwiceAndOneUnsubscribeLeavesOne) {
    Recorder a{"a"};
    CoreEvents::newPlayRecorded.Subscribe(BIND(&a, Heard));
    CoreEvents::newPlayRecorded.Subscribe(BIND(&a, Heard));
    CoreEvents::SendNewPlayRecordedEvent();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a", "a"}));
    CoreEvents::newPlayRecorded.Unsubscribe(BIND(&a, Heard));
    CoreEvents::SendNewPlayRecordedEvent();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"a", "a", "a"}));
    CoreEvents::newPlayRecorded.Unsubscribe(BIND(&a, Heard));
}

// A raise runs the listeners that were there when it began. The adder subscribes "late" in the
// middle of the first raise, yet the log then holds the adder's entry alone.
TEST_F(CoreEventsTest, ListenerAddedDuringARaiseFirstRunsAtTheNextRaise) {
    Recorder late{"late"};
    engine::Delegate<void(bool)> adder = [&late](bool pause) {
        g_heard.push_back(pause ? "adder:true" : "adder:false");
        CoreEvents::lowPriorityOnApplicationPause.Subscribe(BIND(&late, HeardBool));
    };
    CoreEvents::lowPriorityOnApplicationPause.Subscribe(adder);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(false);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"adder:false"}));
    // The adder has to go before the second raise. Otherwise it would log again and subscribe
    // "late" a second time, and the single Unsubscribe at the end would leave one behind.
    CoreEvents::lowPriorityOnApplicationPause.Unsubscribe(adder);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(false);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"adder:false", "late:false"}));
    CoreEvents::lowPriorityOnApplicationPause.Unsubscribe(BIND(&late, HeardBool));
}

}  // namespace
