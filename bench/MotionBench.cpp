// Easing and timed value animations: cost of one ease call, and of a frame of N running tweens
// (half MoveTo, half LerpColour) with the heap allocations a steady frame makes (must be 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/base/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "gameplay/motion/RoutineRunner.h"
#include "gameplay/motion/TSEase.h"
#include "gameplay/motion/TweenRoutines.h"

namespace {

using TSGameplay::TSEase;
using TSGameplay::TweenRoutines;

// Every ease case calls over the same 256 arguments evenly spread in 0..1 per iteration.
constexpr int CALLS = 256;
struct Arguments {
    float xs[CALLS];
    Arguments() {
        for (int i = 0; i < CALLS; ++i) xs[i] = static_cast<float>(i) / (CALLS - 1);
    }
};

void CountPerCall(benchmark::State& state) {
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * CALLS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The results summed, so each call's result is used: a plain function's own cost.
void TimeSummedCalls(benchmark::State& state, float (*ease)(float)) {
    const Arguments args;
    benchmark::DoNotOptimize(ease);
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : args.xs) sum += ease(x);
        benchmark::DoNotOptimize(sum);
    }
    CountPerCall(state);
}

// Arg: the ease type. Called through the EaseFunction a tween holds, over 256 arguments in 0..1
// per iteration, so the figure is the cost of one call among many (as in a frame of tweens).
void BM_Ease(benchmark::State& state) {
    const TSEase::EaseFunction ease = TSEase::GetEase(static_cast<TSEase::Type>(state.range(0)));
    const Arguments args;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : args.xs) sum += ease(x);
        benchmark::DoNotOptimize(sum);
    }
    // Read before the counters below, which allocate.
    const long long allocations = bench::Allocations() - before;
    CountPerCall(state);
    if (allocations != 0) state.SkipWithError("an ease call allocated");
}
BENCHMARK(BM_Ease)->DenseRange(0, 30);

// The same through a plain function pointer: the function's own cost, without the wrapper's.
void BM_EaseDirect(benchmark::State& state) {
    const TSEase::EaseFunction wrapped = TSEase::GetEase(static_cast<TSEase::Type>(state.range(0)));
    TimeSummedCalls(state, *wrapped.target<float (*)(float)>());
}
BENCHMARK(BM_EaseDirect)->DenseRange(0, 30);

// The loop above without a call: what summing 256 values costs on its own, the floor under every
// ease figure.
void BM_EaseLoopAlone(benchmark::State& state) {
    Arguments args;
    for (auto _ : state) {
        benchmark::DoNotOptimize(args.xs);
        float sum = 0.0f;
        for (float x : args.xs) sum += x;
        benchmark::DoNotOptimize(sum);
    }
    CountPerCall(state);
}
BENCHMARK(BM_EaseLoopAlone);

// The calls with no dependency between them (each result stored, as a frame of tweens writes its
// values): shows how much of the summed figure is the additions waiting on one another.
void BM_EaseDirectStored(benchmark::State& state) {
    const TSEase::EaseFunction wrapped = TSEase::GetEase(static_cast<TSEase::Type>(state.range(0)));
    float (*ease)(float) = *wrapped.target<float (*)(float)>();
    const Arguments args;
    float out[CALLS];
    benchmark::DoNotOptimize(ease);
    for (auto _ : state) {
        for (int i = 0; i < CALLS; ++i) out[i] = ease(args.xs[i]);
        benchmark::DoNotOptimize(out);
    }
    CountPerCall(state);
}
BENCHMARK(BM_EaseDirectStored)->Arg(0)->Arg(3)->Arg(25)->Arg(26)->Arg(27);

// The elastic shapes as the C library computes them (single-precision sin and exp2), the form the
// polynomial ones replaced, timed in the same loop so both can be compared in one run.
float LibraryInElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return -std::exp2(10.0f * x - 10.0f) * std::sin((10.0f * x - 10.75f) * 2.0943952f);
}
float LibraryOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    return std::exp2(-10.0f * x) * std::sin((10.0f * x - 0.75f) * 2.0943952f) + 1.0f;
}
float LibraryInOutElastic(float x) {
    if (x == 0.0f) return 0.0f;
    if (x == 1.0f) return 1.0f;
    if (x < 0.5f)
        return -(std::exp2(20.0f * x - 10.0f) * std::sin((20.0f * x - 11.125f) * 1.3962635f)) / 2.0f;
    return std::exp2(10.0f - 20.0f * x) * std::sin((20.0f * x - 11.125f) * 1.3962635f) / 2.0f + 1.0f;
}

// Arg: 25, 26, 27 as the ease types.
void BM_EaseLibraryElastic(benchmark::State& state) {
    float (*ease)(float) = state.range(0) == 25   ? &LibraryInElastic
                           : state.range(0) == 26 ? &LibraryOutElastic
                                                  : &LibraryInOutElastic;
    TimeSummedCalls(state, ease);
}
BENCHMARK(BM_EaseLibraryElastic)->DenseRange(25, 27);

struct World {
    engine::ManualClock clock;
    World() {
        engine::Time::SetClock(&clock);
        engine::Runtime::Reset();
        TSGameplay::RoutineRunner::ResetForTests();
        engine::SceneManager::CreateScene("Bench");
    }
    ~World() {
        engine::Runtime::Reset();
        TSGameplay::RoutineRunner::ResetForTests();
        engine::Time::SetClock(nullptr);
    }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        engine::Runtime::Frame(1.0 / 60.0);
    }
};

// Arg: running animations. Far-off ends keep every one of them running for the whole benchmark.
void BM_TweensFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    world.Frame();
    std::vector<engine::Color> colours(static_cast<size_t>(n / 2 + 1));
    TSGameplay::RoutineRunner* runner = TSGameplay::RoutineRunner::Instance();
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            engine::Transform* t = engine::GameObject::Create("Moved")->transform();
            runner->Run(TweenRoutines::MoveTo(t, engine::Vector3(0, 0, 0), engine::Vector3(1, 2, 3), 1e6f,
                                              TSEase::Type::IN_OUT_SINE));
        } else {
            engine::Color* out = &colours[static_cast<size_t>(i / 2)];
            runner->Run(TweenRoutines::LerpColour(
                engine::Color::red(), engine::Color::blue(), 1e6f, [out](engine::Color c) { *out = c; },
                TSEase::Type::OUT_QUAD));
        }
    }
    world.Frame();
    long long frames = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        world.Frame();
        ++frames;
    }
    const long long allocations = bench::Allocations() - before;
    state.counters["frame_time"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (allocations != 0) state.SkipWithError("a steady frame of tweens allocated");
}
BENCHMARK(BM_TweensFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
