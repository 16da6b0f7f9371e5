// The 2-D world's fixed step: our layer (syncs, Box2D's step, pair comparison and callbacks)
// against Box2D's bare step of the same bodies, and allocations per step.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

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

void BM_Physics2DStep(benchmark::State& state) {
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Bench");
    const bool ours = state.range(0) == 1;

    // Our layer.
    engine::Rigidbody2D* runner = nullptr;
    // These pointers are filled in just one of the two modes and stay null in the other, so each
    // use has to sit behind a check of `ours`.
    EntryCounter* counter = nullptr;
    std::vector<engine::Rigidbody2D*> movers;
    // Box2D alone.
    b2World bare(b2Vec2(0.0f, -9.81f));
    // Box2D's world owns its bodies, so these are plain pointers that stay valid while `bare`
    // lives. In our layer's mode that world exists but gets no bodies and is not stepped.
    b2Body* bareRunner = nullptr;
    std::vector<b2Body*> bareMovers;

    if (ours) {
        engine::GameObject* r = engine::GameObject::Create("Runner");
        runner = r->AddComponent<engine::Rigidbody2D>();
        runner->SetIsKinematic(true);
        r->AddComponent<engine::CircleCollider2D>();
        counter = r->AddComponent<EntryCounter>();
        for (int i = 0; i < STATIC_BOXES; ++i) {
            engine::GameObject* o = engine::GameObject::Create("Box");
            // The static boxes stand 3 metres above the runner's path, so they add to the size of
            // the world without touching the runner.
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
    } else {
        b2PolygonShape box;
        // SetAsBox takes half-widths, so this is a box of 1 by 1 metre.
        box.SetAsBox(0.5f, 0.5f);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        b2BodyDef def;
        def.type = b2_kinematicBody;
        bareRunner = bare.CreateBody(&def);
        bareRunner->CreateFixture(&circle, 1.0f);
        // The first 300 are solid boxes at y = 3, the rest sensors at y = 0. For example, i = 301
        // gives x = 2 and y = 0, the second trigger. A default body definition is static, so no
        // type is set.
        for (int i = 0; i < STATIC_BOXES + TRIGGERS; ++i) {
            b2BodyDef s;
            s.position =
                b2Vec2(SPACING * static_cast<float>(i % STATIC_BOXES), i < STATIC_BOXES ? 3.0f : 0.0f);
            // CreateFixture clones the shape, so one box can serve all these bodies.
            b2FixtureDef f;
            f.shape = &box;
            f.isSensor = i >= STATIC_BOXES;
            bare.CreateBody(&s)->CreateFixture(&f);
        }
        for (int i = 0; i < KINEMATIC; ++i) {
            b2BodyDef k;
            k.type = b2_kinematicBody;
            k.position = b2Vec2(10.0f * static_cast<float>(i), -3.0f);
            b2Body* body = bare.CreateBody(&k);
            body->CreateFixture(&box, 1.0f);
            bareMovers.push_back(body);
        }
    }

    engine::Physics2DWorld* world = ours ? &engine::Physics2DWorld::Get() : nullptr;
    long long step = 0;
    // Advances the step number first, then moves the bodies and steps the world. Both modes take
    // their targets from the same two functions of the step number.
    auto one = [&] {
        ++step;
        if (ours) {
            runner->MovePosition(engine::Vector2(RunnerX(step), 0.0f));
            for (int i = 0; i < KINEMATIC; ++i)
                movers[static_cast<size_t>(i)]->MovePosition(
                    engine::Vector2(10.0f * static_cast<float>(i), KinematicY(step, i)));
            world->Step(DT);
        } else {
            // The same moves, as velocities for the step, the way a kinematic body is driven.
            const b2Vec2 p = bareRunner->GetPosition();
            // Velocity is the distance still to go divided by the step time: from x = 0 to 0.1 in
            // 1/60 s is 6 metres per second. The y part steers any drift back to 0.
            bareRunner->SetLinearVelocity(b2Vec2((RunnerX(step) - p.x) / DT, -p.y / DT));
            for (int i = 0; i < KINEMATIC; ++i) {
                b2Body* b = bareMovers[static_cast<size_t>(i)];
                b->SetLinearVelocity(b2Vec2(0.0f, (KinematicY(step, i) - b->GetPosition().y) / DT));
            }
            // 8 velocity iterations and 3 position iterations.
            bare.Step(DT, 8, 3);
        }
    };
    for (int i = 0; i < 600; ++i) one();  // every pair seen once, lists at their size

    // The step number carries on from the warm-up, so the first timed steps start with the runner
    // near x = 60.
    const long long before = bench::Allocations();
    long long steps = 0;
    for (auto _ : state) {
        one();
        ++steps;
    }
    // Scaling the count by 1e-6 turns the inverted rate into microseconds: 1000 steps in 0.05 s
    // give 0.05 / 0.001 = 50.
    state.counters["us_per_step"] = benchmark::Counter(
        static_cast<double>(steps) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_step"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(steps);
    // Includes entries from the warm-up and grows with the number of steps run, so it is not a
    // figure per step.
    if (ours) state.counters["trigger_entries"] = static_cast<double>(counter->entries);
    engine::Runtime::Reset();
    engine::Time::SetClock(nullptr);
}
// Argument 0 runs bare Box2D and 1 runs our layer; the results label it "ours".
BENCHMARK(BM_Physics2DStep)->Arg(0)->Arg(1)->ArgNames({"ours"})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
