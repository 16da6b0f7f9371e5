/*
 * Checks engine::Event and engine::Delegate by having listeners append ids to a log vector and
 * comparing it with the expected order of calls. The cases cover duplicates, lists that a listener
 * changes or destroys in the middle of a raise, delegates whose engine object is gone, and
 * subscribers on several threads; the last test turns to the message event of Debug. A list
 * replaced while a raise walks it is retired rather than freed at once, so several tests call
 * ReclaimRetiredEventLists after their raises. Delegates hold listener addresses, so every vector
 * of listeners is filled before the first BIND into it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Event.h"
#include "engine/base/Object.h"

namespace {

// A listener outside the engine's object system: it has no handle that could tell a delegate it is
// gone, so it must outlive each raise that can reach it. OnValue puts the argument in the sign: id
// 7 logs 7 for true and -7 for false.
struct Listener {
    std::vector<int>* log;
    int id;
    void OnBasic() { log->push_back(id); }
    void OnValue(bool v) { log->push_back(v ? id : -id); }
};

TEST(Event, RaiseWithoutListenersDoesNothing) {
    engine::Event<void()> event;
    EXPECT_FALSE(event.HasListeners());
    event.Raise();
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, DoubleSubscribeRunsTwiceAndOneUnsubscribeLeavesOne) {
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2};
    engine::Event<void()> event;
    event.Subscribe(BIND(&a, OnBasic));
    event.Subscribe(BIND(&b, OnBasic));
    event.Subscribe(BIND(&a, OnBasic));
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1}));

    // The last occurrence goes, so the order of the rest is kept.
    log.clear();
    event.Unsubscribe(BIND(&a, OnBasic));
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));

    log.clear();
    // The first call takes the remaining entry of a. The second finds no match and must not take b
    // in its place, which is why the raise still logs 2.
    event.Unsubscribe(BIND(&a, OnBasic));
    event.Unsubscribe(BIND(&a, OnBasic));  // not there any more: no change
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{2}));
    event.Unsubscribe(BIND(&b, OnBasic));
    EXPECT_FALSE(event.HasListeners());
}

TEST(Event, DelegatesCompareByObjectAndMethod) {
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2};
    EXPECT_EQ(BIND(&a, OnBasic), BIND(&a, OnBasic));
    EXPECT_FALSE(BIND(&a, OnBasic) == BIND(&b, OnBasic));
    // Two lambdas with the same body are still different delegates; only a copy equals its source.
    // Code that wants to unsubscribe a lambda must therefore keep the delegate it subscribed, as
    // the tests below do.
    engine::Delegate<void()> lambda = [&log] { log.push_back(9); };
    engine::Delegate<void()> copy = lambda;
    engine::Delegate<void()> other = [&log] { log.push_back(9); };
    EXPECT_EQ(lambda, copy);
    EXPECT_FALSE(lambda == other);
}

TEST(Event, SubscribeDuringRaiseAffectsOnlyLaterRaises) {
    std::vector<int> log;
    Listener late{&log, 7};
    engine::Event<void(bool)> event;
    engine::Delegate<void(bool)> adder = [&](bool v) {
        log.push_back(v ? 100 : -100);
        event.Subscribe(BIND(&late, OnValue));
    };
    event.Subscribe(adder);
    // The adder appends late while the list is being walked. Had this raise picked it up, the log
    // would also hold -7.
    event.Raise(false);
    EXPECT_EQ(log, (std::vector<int>{-100}));
    log.clear();
    // With the adder gone, late is the only listener left, so raising with true logs 7 alone.
    event.Unsubscribe(adder);
    event.Raise(true);
    EXPECT_EQ(log, (std::vector<int>{7}));
    engine::ReclaimRetiredEventLists();
}

TEST(Event, UnsubscribeDuringRaiseStillRunsTheStartedList) {
    std::vector<int> log;
    Listener second{&log, 2};
    engine::Event<void()> event;
    engine::Delegate<void()> remover = [&] {
        log.push_back(1);
        event.Unsubscribe(BIND(&second, OnBasic));
    };
    event.Subscribe(remover);
    event.Subscribe(BIND(&second, OnBasic));
    // The first raise logs 1 and then 2, although the remover has already taken second out; the
    // next raise logs only 1. A listener can thus be called once more after its unsubscribe, so it
    // has to stay alive until the running raise ends.
    event.Raise();
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1}));
}

// The frame's reclaim may run inside a raise (a listener that ends the frame early); it must leave
// alone the list the raise walks. Half the entries removed beforehand make the unsubscribe inside
// the raise move the rest to a new store, so the one walked is retired.
TEST(Event, ReclaimingDuringARaiseLeavesTheWalkedListAlone) {
    std::vector<int> log;
    std::vector<Listener> listeners;
    for (int id = 1; id < 20; ++id) listeners.push_back(Listener{&log, id});
    engine::Event<void()> event;
    engine::Delegate<void()> remover = [&] {
        log.push_back(0);
        event.Unsubscribe(BIND(&listeners.back(), OnBasic));
        engine::ReclaimRetiredEventLists();
    };
    event.Subscribe(remover);
    for (Listener& l : listeners) event.Subscribe(BIND(&l, OnBasic));
    // Indexes 0 to 9 hold ids 1 to 10, so the remover and ids 11 to 19 stay.
    for (int i = 0; i < 10; ++i) event.Unsubscribe(BIND(&listeners[static_cast<size_t>(i)], OnBasic));
    // The remover takes out id 19 and reclaims at once, yet 19 is still logged because the list
    // being walked keeps it. It is missing only from the next raise.
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{0, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    log.clear();
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{0, 11, 12, 13, 14, 15, 16, 17, 18}));
    engine::ReclaimRetiredEventLists();
}

TEST(Event, ListenerDestroyingItsOwnEventDuringRaiseIsSafe) {
    std::vector<int> log;
    Listener after{&log, 2};
    // The event lives on the heap so that a listener can delete it while its own Raise is still on
    // the stack.
    auto* event = new engine::Event<void()>;
    engine::Delegate<void()> destroyer = [&] {
        log.push_back(1);
        delete event;
    };
    event->Subscribe(destroyer);
    event->Subscribe(BIND(&after, OnBasic));
    event->Raise();
    // The raise finishes the list it started with, although the event is gone.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    engine::ReclaimRetiredEventLists();
}

// Subscribes and unsubscribes in seeded random orders, with duplicates, across chunk boundaries
// and compactions, checking every raise against a plain vector.
TEST(Event, MatchesAPlainListUnderRandomSubscribesAndUnsubscribes) {
    // Fixed seeds make a failure repeatable; the message of the assertion names the seed and step
    // to go back to.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        std::vector<int> log;
        std::vector<Listener> listeners;
        for (int i = 0; i < 60; ++i) listeners.push_back({&log, i});
        engine::Event<void()> event;
        std::vector<int> model;
        for (int step = 0; step < 3000; ++step) {
            const int id = static_cast<int>(random() % listeners.size());
            const unsigned op = random() % 10;
            // About half the steps subscribe, and a model of fewer than 3 entries always grows, so
            // there is something to remove. An unsubscribe may draw an id that is not in the list,
            // which must change nothing on either side.
            if (op < 5 || model.size() < 3) {
                event.Subscribe(BIND(&listeners[id], OnBasic));
                model.push_back(id);
            } else {
                event.Unsubscribe(BIND(&listeners[id], OnBasic));
                auto it = std::find(model.rbegin(), model.rend(), id);
                // The search from the back finds the last occurrence, and std::next(it).base() is
                // the forward iterator to that same element. For {5, 8, 5} and id 5 it is index 2,
                // leaving {5, 8}, the same rule the event follows.
                if (it != model.rend()) model.erase(std::next(it).base());
            }
            if (step % 7 == 0) {
                log.clear();
                event.Raise();
                ASSERT_EQ(log, model) << "seed " << seed << " step " << step;
                ASSERT_EQ(event.Count(), model.size());
            }
            if (step % 100 == 0) engine::ReclaimRetiredEventLists();
        }
        // Going backwards through the model, each id is the last entry still in the event, so this
        // empties the list from its tail.
        for (int id : std::vector<int>(model.rbegin(), model.rend()))
            event.Unsubscribe(BIND(&listeners[id], OnBasic));
        EXPECT_FALSE(event.HasListeners());
        engine::ReclaimRetiredEventLists();
    }
}

TEST(Event, RaiseWalksItsListWhileListenersEmptyAndRefillTheEvent) {
    std::vector<int> log;
    std::vector<Listener> listeners;
    for (int i = 0; i < 100; ++i) listeners.push_back({&log, i});
    engine::Event<void()> event;
    bool first = true;
    engine::Delegate<void()> churn = [&] {
        // The churn delegate itself stays subscribed, so the nested raise and the later one call
        // it again; without this guard it would recurse without end.
        if (!first) return;
        first = false;
        // Enough removals to make the event start a fresh store under this raise.
        for (auto& l : listeners) event.Unsubscribe(BIND(&l, OnBasic));
        for (int i = 0; i < 5; ++i) event.Subscribe(BIND(&listeners[i], OnBasic));
        event.Raise();  // nested: sees the new list only
    };
    event.Subscribe(churn);
    for (auto& l : listeners) event.Subscribe(BIND(&l, OnBasic));
    event.Raise();
    // The nested raise finishes first and logs 0 to 4 from the new list. Then the outer raise goes
    // on through the old list and logs 0 to 99, although all those entries were removed under it.
    std::vector<int> expected = {0, 1, 2, 3, 4};
    for (int i = 0; i < 100; ++i) expected.push_back(i);
    EXPECT_EQ(log, expected);
    log.clear();
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4}));
    engine::ReclaimRetiredEventLists();
}

// Derives from engine::Object, so a delegate bound to it can find out whether its target still
// lives. Value returns 7 so that a real call differs from the 0 of a skipped one.
struct EngineListener : engine::Object {
    std::vector<int>* log = nullptr;
    int id = 0;
    void OnBasic() { log->push_back(id); }
    int Value() { return 7; }
};

TEST(Event, MethodOnEngineObjectAnswersOnlyWhileThatObjectLives) {
    auto* gone = new EngineListener;
    const auto live = BIND(gone, Value);
    EXPECT_EQ(live(), 7);
    const engine::ObjectHandle goneHandle = gone->Handle();
    delete gone;
    // Created right after the delete so that it takes the freed slot. The assertion below stops
    // the test if it does not, since the old handle's index must now lead to a live object for the
    // case to mean anything.
    EngineListener reuser;
    ASSERT_EQ(reuser.Handle().index, goneHandle.index) << "takes the slot the destroyed one gave back";
    EngineListener* none = nullptr;
    const auto unbound = BIND(none, Value);
    const auto other = BIND(&reuser, Value);
    const struct {
        const char* what;
        const engine::Delegate<int()>* delegate;
        int answer;
    } cases[] = {
        {"destroyed, its slot reused", &live, 0}, {"bound to no object", &unbound, 0}, {"live", &other, 7}};
    for (const auto& c : cases) EXPECT_EQ((*c.delegate)(), c.answer) << c.what;
    EXPECT_FALSE(live.IsTargetAlive());
    EXPECT_TRUE(other.IsTargetAlive());
}

TEST(Event, DestroyedEngineObjectIsSkippedAndCanStillBeUnsubscribed) {
    std::vector<int> log;
    auto* gone = new EngineListener;
    gone->log = &log;
    gone->id = 1;
    EngineListener kept;
    kept.log = &log;
    kept.id = 2;
    engine::Event<void()> event;
    event.Subscribe(BIND(gone, OnBasic));
    event.Subscribe(BIND(&kept, OnBasic));
    // Bound before the delete, because binding through the dangling pointer afterwards would be
    // undefined.
    const auto goneDelegate = BIND(gone, OnBasic);
    delete gone;
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{2}));
    event.Unsubscribe(goneDelegate);
    EXPECT_EQ(event.Count(), 1u);
    engine::ReclaimRetiredEventLists();
}

TEST(Event, ConcurrentSubscribersAreNeverLost) {
    constexpr int PER_THREAD = 2000;
    std::vector<int> log;
    std::vector<Listener> listeners;
    for (int i = 0; i < 4 * PER_THREAD; ++i) listeners.push_back({&log, i});
    engine::Event<void()> event;
    std::vector<std::thread> threads;
    // Thread t owns ids t * 2000 to t * 2000 + 1999, so no two threads touch the same listener and
    // only the event is shared. Each removes its even ids, which leaves 1, 3, ..., 7999.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread also takes back half of its own, so removals race with appends.
            for (int i = 0; i < PER_THREAD; ++i)
                event.Subscribe(BIND(&listeners[t * PER_THREAD + i], OnBasic));
            for (int i = 0; i < PER_THREAD; i += 2)
                event.Unsubscribe(BIND(&listeners[t * PER_THREAD + i], OnBasic));
        });
    }
    for (auto& thread : threads) thread.join();
    event.Raise();
    // The threads append in an unpredictable order, so only the set of ids can be compared; a lost
    // or doubled entry still shows up.
    std::sort(log.begin(), log.end());
    std::vector<int> expected;
    for (int i = 1; i < 4 * PER_THREAD; i += 2) expected.push_back(i);
    EXPECT_EQ(log, expected);
    engine::ReclaimRetiredEventLists();
}

TEST(Debug, LogMessageEventCarriesTypeAndTrace) {
    std::vector<std::pair<std::string, engine::LogType>> seen;
    bool hadTrace = false;
    engine::Delegate<engine::Debug::LogMessageHandler> handler =
        [&](const std::string& m, const std::string& trace, engine::LogType t) {
            seen.emplace_back(m, t);
            // Overwritten by each message, so the check at the end speaks for the last one heard,
            // the error.
            hadTrace = !trace.empty();
        };
    engine::Debug::logMessageReceived().Subscribe(handler);
    engine::Debug::LogWarning("careful");
    engine::Debug::LogError("broken");
    // The handler captures locals of this test, so it must leave the shared event before they go
    // out of scope. It also keeps "unheard" from becoming a third entry.
    engine::Debug::logMessageReceived().Unsubscribe(handler);
    engine::Debug::Log("unheard");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "careful");
    EXPECT_EQ(seen[0].second, engine::LogType::Warning);
    EXPECT_EQ(seen[1].second, engine::LogType::Error);
    EXPECT_TRUE(hadTrace);
}

}  // namespace
