#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Event.h"

namespace {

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
    event.Raise(false);
    EXPECT_EQ(log, (std::vector<int>{-100}));
    log.clear();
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
    event.Raise();
    event.Raise();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1}));
}

TEST(Debug, LogMessageEventCarriesTypeAndTrace) {
    std::vector<std::pair<std::string, engine::LogType>> seen;
    bool hadTrace = false;
    engine::Delegate<engine::Debug::LogMessageHandler> handler =
        [&](const std::string& m, const std::string& trace, engine::LogType t) {
            seen.emplace_back(m, t);
            hadTrace = !trace.empty();
        };
    engine::Debug::logMessageReceived().Subscribe(handler);
    engine::Debug::LogWarning("careful");
    engine::Debug::LogError("broken");
    engine::Debug::logMessageReceived().Unsubscribe(handler);
    engine::Debug::Log("unheard");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "careful");
    EXPECT_EQ(seen[0].second, engine::LogType::Warning);
    EXPECT_EQ(seen[1].second, engine::LogType::Error);
    EXPECT_TRUE(hadTrace);
}

}  // namespace
