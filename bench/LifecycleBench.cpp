// Life-cycle costs as they grow: destroying N siblings or N roots in one frame, destroying N
// behaviours that each run a routine, starting and stopping N routines, and the frame itself at
// N empty behaviours. Each is timed at several N so the growth shows (linear: time per object flat).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/base/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

class EmptyBehaviour : public engine::Behaviour {
protected:
    void Update() override {}
};

class Looper : public engine::Behaviour {
public:
    engine::Routine Loop() {
        for (;;) co_await engine::NextFrame{};
    }
    engine::Routine OneFrame() { co_await engine::NextFrame{}; }
};

struct World {
    engine::ManualClock clock;
    World() {
        engine::Time::SetClock(&clock);
        engine::Runtime::Reset();
        engine::SceneManager::CreateScene("Bench");
    }
    ~World() {
        engine::Runtime::Reset();
        engine::Time::SetClock(nullptr);
    }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        engine::Runtime::Frame(1.0 / 60.0);
    }
};

void PerObject(benchmark::State& state, long long objects) {
    state.SetItemsProcessed(objects);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(objects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Destroy() of N children of one parent, carried out at the end of one frame.
void BM_DestroySiblingsInOneFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    engine::GameObject* parent = engine::GameObject::Create("parent");
    std::vector<engine::GameObject*> children;
    long long total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        children.clear();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* child = engine::GameObject::Create("child");
            child->transform()->SetParent(parent->transform(), false);
            children.push_back(child);
        }
        world.Frame();
        state.ResumeTiming();
        for (engine::GameObject* child : children) engine::Object::Destroy(child);
        world.Frame();
        total += n;
    }
    if (parent->transform()->childCount() != 0) state.SkipWithError("children left over");
    PerObject(state, total);
}
BENCHMARK(BM_DestroySiblingsInOneFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

// Destroy() of N roots of the scene, carried out at the end of one frame.
void BM_DestroyRootsInOneFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    std::vector<engine::GameObject*> roots;
    long long total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        roots.clear();
        for (int i = 0; i < n; ++i) roots.push_back(engine::GameObject::Create("root"));
        world.Frame();
        state.ResumeTiming();
        for (engine::GameObject* root : roots) engine::Object::Destroy(root);
        world.Frame();
        total += n;
    }
    if (engine::SceneManager::GetActiveScene()->rootCount() != 0) state.SkipWithError("roots left over");
    PerObject(state, total);
}
BENCHMARK(BM_DestroyRootsInOneFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// N objects whose behaviour each runs an endless routine, all destroyed in one frame.
void BM_DestroyBehavioursRunningRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    std::vector<engine::GameObject*> objects;
    long long total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        objects.clear();
        for (int i = 0; i < n; ++i) {
            engine::GameObject* o = engine::GameObject::Create("o");
            Looper* looper = o->AddComponent<Looper>();
            looper->StartCoroutine(looper->Loop());
            objects.push_back(o);
        }
        world.Frame();
        state.ResumeTiming();
        for (engine::GameObject* o : objects) engine::Object::Destroy(o);
        world.Frame();
        total += n;
    }
    if (engine::RoutineScheduler::RunningCount() != 0) state.SkipWithError("routines left over");
    PerObject(state, total);
}
BENCHMARK(BM_DestroyBehavioursRunningRoutines)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

// N routines started (first step at once), then each stopped by its handle; then N more that finish
// on their own in the next frame.
void BM_StartStopAndFinishRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    engine::GameObject* o = engine::GameObject::Create("host");
    Looper* looper = o->AddComponent<Looper>();
    world.Frame();
    std::vector<engine::Ref<engine::Coroutine>> handles;
    handles.reserve(static_cast<size_t>(n));
    long long total = 0;
    for (auto _ : state) {
        handles.clear();
        for (int i = 0; i < n; ++i) handles.push_back(looper->StartCoroutine(looper->Loop()));
        for (auto& h : handles) looper->StopCoroutine(h);
        for (int i = 0; i < n; ++i) looper->StartCoroutine(looper->OneFrame());
        world.Frame();
        total += 3LL * n;
    }
    if (engine::RoutineScheduler::RunningCount() != 0) state.SkipWithError("routines left over");
    PerObject(state, total);
}
BENCHMARK(BM_StartStopAndFinishRoutines)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// A steady-state frame at N enabled behaviours with an empty Update.
void BM_FrameOfEmptyBehavioursAt(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < n; ++i) engine::GameObject::Create("o")->AddComponent<EmptyBehaviour>();
    for (int i = 0; i < 10; ++i) world.Frame();  // Start, list growth and first-frame work happen here
    long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        world.Frame();
        ++frames;
    }
    long long allocations = bench::Allocations() - before;
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(frames * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameOfEmptyBehavioursAt)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
