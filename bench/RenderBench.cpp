// Offscreen frames of 300 lit meshes at 540x960: frames per second (the whole frame, rasterising
// included), CPU submission time of its render step, and heap allocations per frame once the scene
// is steady (the whole frame, so submission included).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/Runtime.h"
#include "engine/camera/Camera.h"
#include "engine/render/EglContext.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace {

void BM_Offscreen300LitMeshes(benchmark::State& state) {
    std::string error;
    auto context = engine::EglContext::Create(540, 960, error);
    std::unique_ptr<engine::GlBackend> backend;
    if (context) backend = engine::GlBackend::Create(std::move(context), error);
    if (!backend) {
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        return;
    }
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::SceneManager::CreateScene("Bench");
    engine::RenderWorld::Install(std::move(backend), 540, 960);

    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 6, -10});
    cam->transform()->SetRotation(engine::Quaternion::Euler(20, 0, 0));
    cam->AddComponent<engine::Camera>();
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetRotation(engine::Quaternion::Euler(50, -30, 0));
    sun->AddComponent<engine::Light>();
    std::vector<std::unique_ptr<engine::Material>> materials;
    for (const engine::Color& c : {engine::Color::red(), engine::Color::green(), engine::Color::blue()}) {
        materials.push_back(std::make_unique<engine::Material>());
        materials.back()->SetColor(c);
    }
    const char* shapes[] = {"Cube", "Sphere", "Capsule", "Cylinder"};
    for (int i = 0; i < 300; ++i) {
        engine::GameObject* o = engine::GameObject::Create("Obstacle");
        o->transform()->SetPosition(
            {static_cast<float>(i % 15) - 7.0f, 0.5f, static_cast<float>(i / 15) * 2.0f});
        o->transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
        o->AddComponent<engine::MeshFilter>()->SetPrimitive(shapes[i % 4]);
        o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials[i % 3].get());
    }
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 5; ++i) {  // uploads and list capacities settle
        clock.Advance(dt);
        engine::Runtime::Frame(dt);
    }
    double submitSeconds = 0;
    long long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        clock.Advance(dt);
        const long long before = bench::Allocations();
        engine::Runtime::Frame(dt);  // the world is drawn at its render step
        allocations += bench::Allocations() - before;
        glFinish();  // the frame counts once the rasteriser is done with it
        submitSeconds += engine::RenderWorld::submitSecondsLastFrame();
        ++frames;
    }
    state.counters["draw_calls"] = engine::RenderWorld::drawCallsLastFrame();
    state.counters["submit_ms"] = submitSeconds * 1000.0 / static_cast<double>(frames);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    if (allocations != 0) state.SkipWithError("a steady frame allocated on the heap");
    engine::Runtime::Reset();
    engine::RenderWorld::Shutdown();
    materials.clear();
    engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_Offscreen300LitMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
