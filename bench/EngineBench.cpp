// The frame loop, events and transforms: cost per behaviour, allocations per frame, event raise
// against a plain loop, subscribing many listeners in one frame, cached world poses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/base/Event.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

class EmptyBehaviour : public engine::Behaviour {
protected:
    // The empty body leaves just the engine's own cost of reaching and calling each behaviour.
    void Update() override {}
};

constexpr int BEHAVIOURS = 1000;

void BM_FrameOfEmptyBehaviours(benchmark::State& state) {
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Bench");
    for (int i = 0; i < BEHAVIOURS; ++i) engine::GameObject::Create("o")->AddComponent<EmptyBehaviour>();
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 10; ++i) {  // Start, list growth and first-frame work happen here
        clock.Advance(dt);
        engine::Runtime::Frame(dt);
    }
    // Read after the warm-up, so allocations made while creating objects and running their first
    // frames stay out of the count.
    long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        clock.Advance(dt);
        engine::Runtime::Frame(dt);
        ++frames;
    }
    long long allocations = bench::Allocations() - before;
    state.SetItemsProcessed(frames * BEHAVIOURS);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(frames * BEHAVIOURS), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // The clock is a local variable, so the engine has to let go of its address before this
    // function returns.
    engine::Runtime::Reset();
    engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_FrameOfEmptyBehaviours)->Unit(benchmark::kMicrosecond);

// A plain struct with no engine base, in contrast to ObjectListener below. Counting hits gives
// each call an effect in memory.
struct Listener {
    int hits = 0;
    void OnEvent() { ++hits; }
};

constexpr int LISTENERS = 10;

// Each loop is a function of its own, so an instruction count (callgrind's inclusive cost of the
// two) compares them as the times do, the same for the same binary on any machine.
[[gnu::noinline]] void RaiseEventRepeatedly(const engine::Event<void()>& event, int inner) {
    for (int i = 0; i < inner; ++i) {
        event.Raise();
        benchmark::ClobberMemory();
    }
}
[[gnu::noinline]] void CallFunctionsRepeatedly(std::vector<std::function<void()>>& functions, int inner) {
    for (int i = 0; i < inner; ++i) {
        for (auto& f : functions) f();
        benchmark::ClobberMemory();
    }
}

// Both loops timed in the same run, interleaved, so the ratio does not depend on the machine's mood.
void RaiseAgainstFunctionLoop(benchmark::State& state, engine::Event<void()>& event,
                              std::vector<std::function<void()>>& functions, int inner) {
    using Clock = std::chrono::steady_clock;
    double eventNs = 0, functionNs = 0;
    long long rounds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        RaiseEventRepeatedly(event, inner);
        auto t1 = Clock::now();
        CallFunctionsRepeatedly(functions, inner);
        auto t2 = Clock::now();
        eventNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        functionNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++rounds;
    }
    double n = static_cast<double>(rounds) * inner;
    state.counters["event_ns_per_raise"] = eventNs / n;
    state.counters["function_loop_ns"] = functionNs / n;
    state.counters["ratio"] = eventNs / functionNs;
}

void BM_EventRaiseAgainstFunctionLoop(benchmark::State& state) {
    // Sized once and never grown, because the event and the lambdas both hold the addresses of its
    // elements.
    std::vector<Listener> listeners(LISTENERS);
    engine::Event<void()> event;
    std::vector<std::function<void()>> functions;
    for (auto& l : listeners) {
        event.Subscribe(BIND(&l, OnEvent));
        functions.emplace_back([&l] { l.OnEvent(); });
    }
    RaiseAgainstFunctionLoop(state, event, functions, 20000);
    benchmark::DoNotOptimize(listeners.data());
}
BENCHMARK(BM_EventRaiseAgainstFunctionLoop)->Unit(benchmark::kMillisecond);

// Listeners that are engine objects: each call checks the object is still alive.
struct ObjectListener : engine::Object {
    int hits = 0;
    void OnEvent() { ++hits; }
};

void BM_EventRaiseEngineObjectsAgainstFunctionLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Each listener has its own heap allocation, so the raw pointers bound below stay valid when
    // this vector grows and moves its owning pointers.
    std::vector<std::unique_ptr<ObjectListener>> listeners;
    engine::Event<void()> event;
    std::vector<std::function<void()>> functions;
    for (int i = 0; i < count; ++i) {
        ObjectListener* l = listeners.emplace_back(std::make_unique<ObjectListener>()).get();
        event.Subscribe(BIND(l, OnEvent));
        functions.emplace_back([l] { l->OnEvent(); });
    }
    // Keeps the listener calls per round equal across sizes: 10 listeners are raised 20000 times
    // and 1000 are raised 200 times, 200000 calls either way. The lower bound of 1 keeps the loop
    // from being empty at counts above 200000.
    RaiseAgainstFunctionLoop(state, event, functions, std::max(1, 200000 / count));
}
BENCHMARK(BM_EventRaiseEngineObjectsAgainstFunctionLoop)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// N distinct listeners subscribe to one event within one frame (nothing is reclaimed until the
// frame ends), then unsubscribe in the same order, then the frame's end reclaims the retired
// lists: frame_ms is all three, the cost a game meets. Peak memory is what the event held beyond
// the listeners themselves.
void BM_EventSubscribeManyInOneFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Listener> listeners(static_cast<size_t>(count));
    using Clock = std::chrono::steady_clock;
    double subscribeNs = 0, unsubscribeNs = 0, reclaimNs = 0, peakBytes = 0;
    for (auto _ : state) {
        engine::Event<void()> event;
        const long long before = bench::LiveBytes();
        bench::ResetPeak();
        auto t0 = Clock::now();
        for (auto& l : listeners) event.Subscribe(BIND(&l, OnEvent));
        auto t1 = Clock::now();
        for (auto& l : listeners) event.Unsubscribe(BIND(&l, OnEvent));
        auto t2 = Clock::now();
        engine::ReclaimRetiredEventLists();  // the frame's end
        auto t3 = Clock::now();
        peakBytes = std::max(peakBytes, static_cast<double>(bench::PeakBytes() - before));
        if (event.HasListeners()) state.SkipWithError("listeners left over");
        subscribeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        unsubscribeNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        reclaimNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["subscribe_ms"] = subscribeNs / 1e6 / n;
    state.counters["unsubscribe_ms"] = unsubscribeNs / 1e6 / n;
    state.counters["reclaim_ms"] = reclaimNs / 1e6 / n;
    state.counters["frame_ms"] = (subscribeNs + unsubscribeNs + reclaimNs) / 1e6 / n;
    state.counters["peak_extra_MB"] = peakBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_EventSubscribeManyInOneFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A chain of `depth` objects; reading the leaf's world position when nothing changed.
void BM_TransformReadUnchangedLeaf(benchmark::State& state) {
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Bench");
    // Holds the deepest object so far. Each new object is parented to it and then takes its place,
    // so after the loop it is the end of the chain; with a depth of 1 it is also the root.
    engine::Transform* leaf = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        engine::Transform* t = engine::GameObject::Create("t")->transform();
        t->SetLocalPosition({0.5f, 0.25f, 0.125f});
        t->SetLocalRotation(engine::Quaternion::Euler({1, 2, 3}));
        if (leaf) t->SetParent(leaf, false);
        leaf = t;
    }
    (void)leaf->position();
    // The read just before this loop brings the pose up to date, so the iterations measure
    // unchanged reads and not the first computation.
    for (auto _ : state) {
        engine::Vector3 p = leaf->position();
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();  // read the cache afresh each time
    }
    state.counters["ns_per_read"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::Runtime::Reset();
}
BENCHMARK(BM_TransformReadUnchangedLeaf)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

// The same chain, but the root moves before every read: the whole chain is marked and recomputed.
void BM_TransformReadLeafAfterRootMoved(benchmark::State& state) {
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Bench");
    engine::Transform* root = nullptr;
    engine::Transform* leaf = nullptr;
    for (int i = 0; i < state.range(0); ++i) {
        engine::Transform* t = engine::GameObject::Create("t")->transform();
        t->SetLocalPosition({0.5f, 0.25f, 0.125f});
        if (leaf) t->SetParent(leaf, false);
        // Set for the first object alone, which has no parent. At a depth of 10 the root and the
        // leaf are nine links apart.
        if (!root) root = t;
        leaf = t;
    }
    float x = 0;
    for (auto _ : state) {
        // The step makes the new position differ from the last one, so a setter that ignored equal
        // values would still have work to do.
        root->SetLocalPosition({x += 0.001f, 0, 0});
        engine::Vector3 p = leaf->position();
        benchmark::DoNotOptimize(p);
    }
    engine::Runtime::Reset();
}
BENCHMARK(BM_TransformReadLeafAfterRootMoved)->Arg(10)->Arg(100)->Arg(1000);

class PositionReader : public engine::Behaviour {
public:
    // Accumulating the result gives the position read a lasting effect, so it cannot be dropped as
    // unused.
    float sink = 0;

protected:
    void Update() override { sink += transform()->position().x; }
};

// Frames of `trees` ten-deep trees, a PositionReader on every object (10 per tree). With
// range(1) = 1 every root moves each frame, so every cached pose below it is recomputed once.
void BM_TransformFrameOfReaders(benchmark::State& state) {
    const int trees = static_cast<int>(state.range(0));
    const bool moveRoots = state.range(1) != 0;
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Bench");
    std::vector<engine::Transform*> roots;
    for (int i = 0; i < trees; ++i) {
        // Reset for every tree, so the first of its ten objects finds no parent and is recorded as
        // a root. The other nine each hang below the one before.
        engine::Transform* parent = nullptr;
        for (int d = 0; d < 10; ++d) {
            engine::GameObject* o = engine::GameObject::Create("o");
            o->AddComponent<PositionReader>();
            o->transform()->SetLocalPosition({1, 0, 0});
            if (parent)
                o->transform()->SetParent(parent, false);
            else
                roots.push_back(o->transform());
            parent = o->transform();
        }
    }
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 10; ++i) {
        clock.Advance(dt);
        engine::Runtime::Frame(dt);
    }
    float x = 0;
    long long before = bench::Allocations();
    for (auto _ : state) {
        // The roots move before the frame runs, so the readers' Update in that same frame meets
        // the changed poses. The cost of moving them is part of the timed work.
        if (moveRoots) {
            x += 0.01f;
            for (engine::Transform* r : roots) r->SetLocalPosition({x, 0, 0});
        }
        clock.Advance(dt);
        engine::Runtime::Frame(dt);
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
    // Ten readers per tree, so 100 trees report 1000 behaviours and 1000 trees report 10000.
    state.counters["behaviours"] = trees * 10;
    engine::Runtime::Reset();
    engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_TransformFrameOfReaders)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
