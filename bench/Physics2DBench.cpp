// The 2-D world's fixed step: our layer (syncs, Box2D's step, pair comparison and callbacks)
// against Box2D's bare step of the same bodies, timed in the same loop, and allocations per step.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2DWorld.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

// The bare Box2D setup places static boxes and triggers in one loop and wraps x by this count. It
// matches our layer's layout as long as TRIGGERS is not larger.
constexpr int STATIC_BOXES = 300;
constexpr int TRIGGERS = 300;
constexpr int KINEMATIC = 20;
constexpr float DT = 1.0f / 60.0f;
// The bare boxes are 1 metre wide, so a gap of 1 metre is left between neighbours in a row.
constexpr float SPACING = 2.0f;
// At 60 steps per second this is 0.1 metres a step, so the runner comes to the next trigger every
// 20 steps.
constexpr float SPEED = 6.0f;  // metres per second along the row of triggers

// Sits on the runner and counts the trigger callbacks that reach it, which shows in the results
// that our layer did deliver them.
class EntryCounter : public engine::Behaviour {
public:
    long long entries = 0;

protected:
    void OnTriggerEnter2D(engine::Collider2D&) override { ++entries; }
};

// Runner position at a step: along the row, wrapping to the start.
float RunnerX(long long step) {
    // The row is 2 * 300 = 600 metres long. Step 20 gives x = 2, the second trigger, and around
    // step 6000 the position returns to 0.
    return std::fmod(static_cast<float>(step) * SPEED * DT, SPACING * static_cast<float>(TRIGGERS));
}
// Swings within 0.1 metres of y = -3, so the movers keep moving but stay well below the triggers
// at y = 0. Adding i shifts the phase, so they do not move in unison.
float KinematicY(long long step, int i) {
    return -3.0f + 0.1f * std::sin(0.05f * static_cast<float>(step) + static_cast<float>(i));
}

// Our layer: a kinematic runner along a row of triggers, static boxes beside it, swaying movers.
struct OurScene {
    engine::Rigidbody2D* runner = nullptr;
    EntryCounter* counter = nullptr;
    std::vector<engine::Rigidbody2D*> movers;
    long long step = 0;

    OurScene() {
        engine::GameObject* r = engine::GameObject::Create("Runner");
        runner = r->AddComponent<engine::Rigidbody2D>();
        runner->SetIsKinematic(true);
        r->AddComponent<engine::CircleCollider2D>();
        counter = r->AddComponent<EntryCounter>();
        for (int i = 0; i < STATIC_BOXES; ++i) {
            engine::GameObject* o = engine::GameObject::Create("Box");
            o->transform()->SetPosition(engine::Vector3(SPACING * static_cast<float>(i), 3.0f, 0.0f));
            o->AddComponent<engine::BoxCollider2D>();
        }
        for (int i = 0; i < TRIGGERS; ++i) {
            engine::GameObject* o = engine::GameObject::Create("Trigger");
            o->transform()->SetPosition(engine::Vector3(SPACING * static_cast<float>(i), 0.0f, 0.0f));
            o->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
        }
        for (int i = 0; i < KINEMATIC; ++i) {
            engine::GameObject* o = engine::GameObject::Create("Mover");
            o->transform()->SetPosition(engine::Vector3(10.0f * static_cast<float>(i), -3.0f, 0.0f));
            auto* body = o->AddComponent<engine::Rigidbody2D>();
            body->SetIsKinematic(true);
            o->AddComponent<engine::BoxCollider2D>();
            movers.push_back(body);
        }
    }
    void Step() {
        ++step;
        runner->MovePosition(engine::Vector2(RunnerX(step), 0.0f));
        for (int i = 0; i < KINEMATIC; ++i)
            movers[static_cast<size_t>(i)]->MovePosition(
                engine::Vector2(10.0f * static_cast<float>(i), KinematicY(step, i)));
        engine::Physics2DWorld::Get().Step(DT);
    }
};

// The same bodies in a Box2D world of their own, given the same moves directly.
struct BareScene {
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* runner = nullptr;
    std::vector<b2Body*> movers;
    long long step = 0;

    BareScene() {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2BodyDef def;
        def.type = b2_kinematicBody;
        runner = world.CreateBody(&def);
        runner->CreateFixture(&circle, 1.0f);
        for (int i = 0; i < STATIC_BOXES + TRIGGERS; ++i) {
            b2BodyDef s;
            s.position =
                b2Vec2(SPACING * static_cast<float>(i % STATIC_BOXES), i < STATIC_BOXES ? 3.0f : 0.0f);
            b2FixtureDef f;
            f.shape = &box;
            f.isSensor = i >= STATIC_BOXES;
            world.CreateBody(&s)->CreateFixture(&f);
        }
        for (int i = 0; i < KINEMATIC; ++i) {
            b2BodyDef k;
            k.type = b2_kinematicBody;
            k.position = b2Vec2(10.0f * static_cast<float>(i), -3.0f);
            b2Body* body = world.CreateBody(&k);
            body->CreateFixture(&box, 1.0f);
            movers.push_back(body);
        }
    }
    void Step() {
        ++step;
        // The same moves, as velocities for the step, the way a kinematic body is driven.
        const b2Vec2 p = runner->GetPosition();
        runner->SetLinearVelocity(b2Vec2((RunnerX(step) - p.x) / DT, -p.y / DT));
        for (int i = 0; i < KINEMATIC; ++i) {
            b2Body* b = movers[static_cast<size_t>(i)];
            b->SetLinearVelocity(b2Vec2(0.0f, (KinematicY(step, i) - b->GetPosition().y) / DT));
        }
        world.Step(DT, 8, 3);
    }
};

// Both worlds live side by side and are timed in alternating blocks of the same loop, so the
// ratio compares them under the same machine state.
void BM_Physics2DStepAgainstBareBox2D(benchmark::State& state) {
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Bench");
    OurScene ours;
    BareScene bare;
    for (int i = 0; i < 600; ++i) {  // every pair seen once, lists at their size
        ours.Step();
        bare.Step();
    }
    using Clock = std::chrono::steady_clock;
    double oursUs = 0, bareUs = 0;
    long long steps = 0, allocations = 0;
    constexpr int BLOCK = 100;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const long long before = bench::Allocations();
        for (int i = 0; i < BLOCK; ++i) ours.Step();
        allocations += bench::Allocations() - before;
        const auto t1 = Clock::now();
        for (int i = 0; i < BLOCK; ++i) bare.Step();
        const auto t2 = Clock::now();
        oursUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bareUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
        steps += BLOCK;
    }
    if (ours.counter->entries == 0) state.SkipWithError("the runner never entered a trigger");
    state.counters["our_step_us"] = oursUs / static_cast<double>(steps);
    state.counters["bare_step_us"] = bareUs / static_cast<double>(steps);
    state.counters["ratio"] = oursUs / bareUs;
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["trigger_entries"] = static_cast<double>(ours.counter->entries);
    engine::Runtime::Reset();
    engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_Physics2DStepAgainstBareBox2D)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
