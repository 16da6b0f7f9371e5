// Flocking: a frame of 200 agents following a leader (each agent's step is its flock velocity, an
// O(n) walk over the flock, and one write to its rigid body), against the same frame with the
// agents switched off, so the difference is what the agents' steps cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "gameplay/motion/FlockAgent.h"
#include "gameplay/motion/FlockManager.h"

namespace {

using TSGameplay::FlockAgent;
using TSGameplay::FlockManager;

struct World {
    engine::ManualClock clock;
    World() {
        engine::Time::SetClock(&clock);
        engine::Runtime::Reset();
        FlockManager::ResetForTests();
        engine::SceneManager::CreateScene("Bench");
    }
    ~World() {
        engine::Runtime::Reset();
        FlockManager::ResetForTests();
        engine::Time::SetClock(nullptr);
    }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        engine::Runtime::Frame(1.0 / 60.0);
    }
};

engine::Rigidbody* Body(const char* name, const engine::Vector3& at) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetPosition(at);
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    return body;
}

// Args: agents, whether they run. A 20-wide grid 1.2 units apart behind a leader running along z,
// so most agents have neighbours in reach and the pull is partial.
void BM_FlockFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool running = state.range(1) != 0;
    World world;
    FlockManager* flock = FlockManager::Instance();
    engine::Rigidbody* leader = Body("Leader", {12, 0, 6});
    leader->SetIsKinematic(true);
    flock->RegisterLeader(leader);
    std::vector<FlockAgent*> agents;
    for (int i = 0; i < n; ++i) {
        const engine::Vector3 at(1.2f * static_cast<float>(i % 20), 0, -1.2f * static_cast<float>(i / 20));
        FlockAgent* agent = Body("Agent", at)->gameObject()->AddComponent<FlockAgent>();
        flock->RegisterFlockAgent(agent);
        agent->SetEnabled(running);
        agents.push_back(agent);
    }
    world.Frame();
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
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (running && !std::isfinite(agents.front()->transform()->position().x))
        state.SkipWithError("the flock diverged");
}
BENCHMARK(BM_FlockFrame)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({100, 1})
    ->Args({400, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
