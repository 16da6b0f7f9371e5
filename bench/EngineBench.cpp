// The frame loop and events: cost per behaviour, allocations per frame, event raise against a plain loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/base/Event.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace {

class EmptyBehaviour : public engine::Behaviour {
protected:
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
    engine::Runtime::Reset();
    engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_FrameOfEmptyBehaviours)->Unit(benchmark::kMicrosecond);

struct Listener {
    int hits = 0;
    void OnEvent() { ++hits; }
};

constexpr int LISTENERS = 10;

// Both loops timed in the same run, interleaved, so the ratio does not depend on the machine's mood.
void BM_EventRaiseAgainstFunctionLoop(benchmark::State& state) {
    std::vector<Listener> listeners(LISTENERS);
    engine::Event<void()> event;
    std::vector<std::function<void()>> functions;
    for (auto& l : listeners) {
        event.Subscribe(BIND(&l, OnEvent));
        functions.emplace_back([&l] { l.OnEvent(); });
    }
    using Clock = std::chrono::steady_clock;
    constexpr int INNER = 20000;
    double eventNs = 0, functionNs = 0;
    long long rounds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < INNER; ++i) {
            event.Raise();
            benchmark::ClobberMemory();
        }
        auto t1 = Clock::now();
        for (int i = 0; i < INNER; ++i) {
            for (auto& f : functions) f();
            benchmark::ClobberMemory();
        }
        auto t2 = Clock::now();
        eventNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        functionNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ++rounds;
    }
    benchmark::DoNotOptimize(listeners.data());
    double n = static_cast<double>(rounds) * INNER;
    state.counters["event_ns_per_raise"] = eventNs / n;
    state.counters["function_loop_ns"] = functionNs / n;
    state.counters["ratio"] = eventNs / functionNs;
}
BENCHMARK(BM_EventRaiseAgainstFunctionLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
