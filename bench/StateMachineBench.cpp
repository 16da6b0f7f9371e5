// The state machine's per-frame drive: cost of one Update and heap allocations per Update (must be 0).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "game/StateMachine.h"

namespace {

// Drives a three-state machine frame by frame and counts the heap allocations made on the way.
// Set-up registers the same three Owner callbacks for each state, requests START and runs one
// Update before the allocation count is first read, so only the loop is charged. A run with any
// allocation is marked as an error.
enum class States { START, RUN, DEAD, COUNT };

struct Owner {
    int enters = 0;
    int updates = 0;
    int exits = 0;
    void OnEnter() { ++enters; }
    void OnUpdate() { ++updates; }
    void OnExit() { ++exits; }
};

// Arg: frames between two requests (1 = a transition every frame).
void BM_StateMachineUpdate(benchmark::State& state) {
    const long long every = state.range(0);
    Owner owner;
    StateMachine machine{States::COUNT};
    for (States s : {States::START, States::RUN, States::DEAD})
        machine.RegisterState(s, BIND(&owner, OnEnter), BIND(&owner, OnUpdate), BIND(&owner, OnExit));
    machine.SetState(States::START);
    machine.Update();

    int next = 1;
    long long frame = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        // With every = 10 the requests fall on frames 10, 20 and so on. The requested state runs
        // 1, 2, 0, 1, so no request repeats the one before it.
        if (++frame % every == 0) {
            machine.SetState(next);
            next = (next + 1) % static_cast<int>(States::COUNT);
        }
        machine.Update();
        benchmark::DoNotOptimize(owner.updates);
    }
    const long long allocations = bench::Allocations() - before;
    state.counters["allocations_per_update"] =
        static_cast<double>(allocations) / static_cast<double>(frame > 0 ? frame : 1);
    // The count is not reset after set-up, so an entry made there is included.
    state.counters["transitions"] = static_cast<double>(owner.enters);
    if (allocations != 0) state.SkipWithError("StateMachine::Update allocated");
}
BENCHMARK(BM_StateMachineUpdate)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
