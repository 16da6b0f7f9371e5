// The runner character's own cost: whole frames (one 60 Hz fixed step each) of one running
// character on a closed 64-knot track, with its state machine, its spline step and its kinematic
// ragdoll bones carried along. Counters: allocations per frame (must be 0 once running).
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "engine/time/Time.h"
#include "game/CharacterPlayer.h"
#include "game/GameplayEvents.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The clock advance, the frame length and the fixed step all come from this value, which is what
// keeps a frame to one fixed step.
constexpr double STEP = 1.0 / 60.0;
constexpr int KNOTS = 64;
constexpr float RADIUS = 100.0f;

// Needs the track's knots already set, because the runner is placed at the spline's start here.
// The returned pointer is not owned by the caller.
CharacterPlayer* BuildRunner(engine::TrackSpline* track) {
    GameObject* runner = GameObject::Create("Runner");
    runner->transform()->SetPosition(track->EvaluatePosition(0));
    runner->AddComponent<engine::CapsuleCollider>();
    auto* body = runner->AddComponent<engine::Rigidbody>();
    // No floor is built in this scene, so nothing would hold the body up against gravity.
    body->SetUseGravity(false);
    body->SetConstraints(engine::FreezeRotation);
    auto* player = runner->AddComponent<CharacterPlayer>();
    player->m_baseMovementSpeed = 30;
    player->m_accelTimer = 0.5f;
    player->m_spline = track;
    GameObject* model = GameObject::Create("Model");
    model->transform()->SetParent(runner->transform(), false);
    player->m_model = model->transform();
    // The bones overlap the capsule's space; as triggers they don't push against it, and as
    // kinematic bodies they are carried along instead of simulated.
    for (float y : {0.0f, 0.6f, 1.2f}) {
        GameObject* bone = GameObject::Create("Bone");
        bone->transform()->SetParent(runner->transform(), false);
        bone->transform()->SetLocalPosition({0, y, 0});
        bone->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
        auto* b = bone->AddComponent<engine::Rigidbody>();
        b->SetIsKinematic(true);
        player->m_rigidbodies.emplace_back(b);
    }
    return player;
}

// The library may call this several times while it settles on an iteration count, so each call
// builds its own scene and tears it down.
void BM_RunningCharacterFrame(benchmark::State& state) {
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("CharacterBench");
    engine::Time::SetFixedDeltaTime(static_cast<float>(STEP));

    auto* track = GameObject::Create("Track")->AddComponent<engine::TrackSpline>();
    std::vector<engine::TrackKnot> knots;
    for (int i = 0; i < KNOTS; ++i) {
        // The cast keeps the division in floating point. Knot 0 lies at the origin, knot 16 (a
        // quarter turn) at (100, 0, 100) and knot 32 at (0, 0, 200).
        const float a = static_cast<float>(i) / KNOTS * 6.2831853f;
        knots.push_back({{RADIUS * std::sin(a), 0, RADIUS - RADIUS * std::cos(a)}, std::nullopt});
    }
    track->SetKnots(knots);
    // Knot 63 stops one step short of the full circle; closing joins it to knot 0 without a
    // duplicate knot.
    track->SetClosed(true);
    CharacterPlayer* player = BuildRunner(track);

    auto frame = [&clock] {
        clock.Advance(STEP);
        engine::Runtime::Frame(STEP);
    };
    frame();
    GameplayEvents::SendGameStartedEvent();
    // 120 steps of 1/60 s are 2 simulated seconds, against an m_accelTimer of 0.5.
    for (int i = 0; i < 120; ++i) frame();  // past the acceleration, every buffer grown

    long long frames = 0;
    const long long before = bench::Allocations();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    // Taken before state.counters is touched, since inserting into that map allocates and would be
    // counted too.
    const long long allocations = bench::Allocations() - before;
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["running"] = player->stateMachine().IsState(CharacterPlayer::States::RUN) ? 1 : 0;
    // A runner that has left RUN would make the timing describe some other state, so the result is
    // marked as an error.
    if (!player->stateMachine().IsState(CharacterPlayer::States::RUN))
        state.SkipWithError("the runner stopped");
    // Tests the total, not the average: a single allocation in a million frames would show as
    // almost 0 per frame but still fails.
    if (allocations != 0) state.SkipWithError("a running character's frame allocated");
    // Comes after the last read of player, which belongs to the scene. The clock is a local, so
    // Time has to drop its pointer before this function returns.
    engine::Runtime::Reset();
    engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_RunningCharacterFrame);

}  // namespace

BENCHMARK_MAIN();
