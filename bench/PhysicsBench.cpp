// One fixed step of the 3-D physics layer (push moved transforms and queued moves to Bullet, the
// Bullet step, write bodies back, find and report the pairs that began and ended) against Bullet's
// bare stepSimulation of the same bodies given the same moves directly, timed in the same loop.
//
// The world: one dynamic capsule driven along x by MovePosition through 300 trigger gates (so
// trigger enters and exits are reported all along), 300 static boxes beside its path and 20
// kinematic boxes that sway a little every step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/ProjectSettings.h"
#include "engine/app/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletParts.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

using engine::Vector3;
constexpr float STEP = 0.02f;
constexpr float TRACK = 600;  // metres; the capsule starts over at the end

struct GateCounter : engine::Behaviour {
    long long enters = 0, exits = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
};

struct Scene {
    engine::ManualClock clock;
    engine::Rigidbody* capsule = nullptr;
    GateCounter* counter = nullptr;
    std::vector<engine::Rigidbody*> kinematic;
    std::vector<Vector3> kinematicHome;
    long long step = 0;

    Scene() {
        engine::Time::SetClock(&clock);
        engine::Runtime::Reset();
        engine::SceneManager::CreateScene("Bench");
        auto box = [](Vector3 at, Vector3 size, bool trigger) {
            engine::GameObject* o = engine::GameObject::Create("Box");
            o->transform()->SetPosition(at);
            auto* c = o->AddComponent<engine::BoxCollider>();
            c->SetSize(size);
            c->SetIsTrigger(trigger);
            return o;
        };
        for (int i = 0; i < 300; ++i) {
            box({i * 2.0f, 0, 0}, {0.2f, 3, 3}, true);
            box({i * 2.0f + 1, 0, (i % 2) ? 3.0f : -3.0f}, {1, 1, 1}, false);
        }
        for (int i = 0; i < 20; ++i) {
            const Vector3 at{i * 30.0f, 0, 8};
            engine::GameObject* o = box(at, {1, 1, 1}, false);
            auto* body = o->AddComponent<engine::Rigidbody>();
            body->SetIsKinematic(true);
            kinematic.push_back(body);
            kinematicHome.push_back(at);
        }
        engine::GameObject* runner = engine::GameObject::Create("Runner");
        runner->transform()->SetPosition({-1, 0, 0});
        runner->AddComponent<engine::CapsuleCollider>();
        capsule = runner->AddComponent<engine::Rigidbody>();
        capsule->SetUseGravity(false);
        capsule->SetConstraints(engine::FreezeRotation);
        counter = runner->AddComponent<GateCounter>();
    }
    ~Scene() {
        engine::Runtime::Reset();
        engine::Time::SetClock(nullptr);
    }
    Vector3 CapsuleTarget() const { return {std::fmod(static_cast<float>(step) * 0.2f, TRACK) - 1, 0, 0}; }
    Vector3 KinematicTarget(size_t i) const {
        return kinematicHome[i] + Vector3{0, 0.2f * std::sin(static_cast<float>(step) * 0.05f + i), 0};
    }
    // What a FixedUpdate of the game would do, then our step.
    void OurStep() {
        ++step;
        capsule->MovePosition(CapsuleTarget());
        for (size_t i = 0; i < kinematic.size(); ++i) kinematic[i]->MovePosition(KinematicTarget(i));
        engine::PhysicsWorld::Get().Step(STEP);
    }
    // The same moves given to Bullet directly, then its bare step.
    void BareStep() {
        ++step;
        using Bullet = engine::detail::BulletAccess;
        btRigidBody* rb = Bullet::Body(*capsule);
        const btVector3 target(CapsuleTarget().x, 0, 0);
        rb->setLinearVelocity((target - rb->getWorldTransform().getOrigin()) / STEP);
        for (size_t i = 0; i < kinematic.size(); ++i) {
            const Vector3 t = KinematicTarget(i);
            Bullet::Body(*kinematic[i])->getWorldTransform().setOrigin(btVector3(t.x, t.y, t.z));
        }
        Bullet::World(engine::PhysicsWorld::Get()).stepSimulation(STEP, 0);
    }
};

void BM_PhysicsStepAgainstBareBullet(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 3200; ++i) scene.OurStep();  // a whole lap: every buffer has grown
    using Clock = std::chrono::steady_clock;
    double ours = 0, bare = 0;
    long long steps = 0, allocations = 0;
    constexpr int BLOCK = 100;
    for (auto _ : state) {
        // Interleaved blocks, so both see the same machine state.
        auto t0 = Clock::now();
        const long long before = bench::Allocations();
        for (int i = 0; i < BLOCK; ++i) scene.OurStep();
        allocations += bench::Allocations() - before;
        auto t1 = Clock::now();
        for (int i = 0; i < BLOCK; ++i) scene.BareStep();
        auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bare += std::chrono::duration<double, std::micro>(t2 - t1).count();
        steps += BLOCK;
    }
    if (scene.counter->enters == 0) state.SkipWithError("the capsule never entered a gate");
    state.counters["our_step_us"] = ours / static_cast<double>(steps);
    state.counters["bare_step_us"] = bare / static_cast<double>(steps);
    state.counters["ratio"] = ours / bare;
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["gate_enters"] = static_cast<double>(scene.counter->enters);
}
BENCHMARK(BM_PhysicsStepAgainstBareBullet)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
