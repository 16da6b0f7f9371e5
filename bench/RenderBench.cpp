// Offscreen frames of 300 lit meshes at 540x960: frames per second (the whole frame, rasterising
// included), CPU submission time of its render step, and heap allocations per frame once the scene
// is steady (the whole frame, so submission included). The runner-like scene adds the track ribbon,
// a skinned mesh whose blend shape moves every frame, and a playing particle system; its variants
// turn on the light's soft shadows or 4x multisampling. The 300 meshes are also timed with soft
// shadows. With RENDER_BENCH_SHOTS=<folder> each case's last frame is written there as a PNG, to
// look at what was timed.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/QualitySettings.h"
#include "engine/app/Runtime.h"
#include "engine/camera/Camera.h"
#include "engine/render/EglContext.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrackRibbon.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/spline/TrackSpline.h"
#include "engine/time/Time.h"

namespace {

struct Look {
    engine::LightShadows shadows = engine::LightShadows::None;
    int samples = 0;
};

void RunScene(benchmark::State& state, const char* name, bool runner, Look look = {}) {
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
    engine::RenderWorld::Start(std::move(backend), 540, 960);

    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 6, -10});
    cam->transform()->SetRotation(engine::Quaternion::Euler(20, 0, 0));
    cam->AddComponent<engine::Camera>();
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetRotation(engine::Quaternion::Euler(50, -30, 0));
    sun->AddComponent<engine::Light>()->SetShadows(look.shadows);
    engine::QualitySettings::ResetToDefaults();
    engine::QualitySettings::SetAntiAliasing(look.samples);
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
    std::unique_ptr<engine::Mesh> morphing;
    engine::SkinnedMeshRenderer* skinned = nullptr;
    if (runner) {
        engine::GameObject* track = engine::GameObject::Create("Track");
        auto* spline = track->AddComponent<engine::TrackSpline>();
        spline->SetKnots({{{0, 0, -5}, {}}, {{3, 0, 10}, {}}, {{-3, 0, 25}, {}}, {{0, 0, 40}, {}}});
        auto* ribbon = track->AddComponent<engine::TrackRibbon>();
        ribbon->SetWidth(16);
        ribbon->SetSamplesPerMetre(2);
        track->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials[1].get());

        morphing = engine::Primitives::Create(engine::PrimitiveType::Sphere);
        engine::Mesh::BlendShape bulge{"Bulge", {}, {}};
        for (const engine::Vector3& v : morphing->vertices) bulge.deltaVertices.push_back(v * 0.5f);
        morphing->blendShapes.push_back(std::move(bulge));
        morphing->MarkChanged();
        engine::GameObject* runnerObject = engine::GameObject::Create("Runner");
        runnerObject->transform()->SetPosition({0, 1, 0});
        skinned = runnerObject->AddComponent<engine::SkinnedMeshRenderer>();
        skinned->SetSharedMesh(morphing.get());
        skinned->SetSharedMaterial(materials[0].get());

        engine::GameObject* sparks = engine::GameObject::Create("Sparks");
        sparks->transform()->SetPosition({0, 1, 2});
        sparks->transform()->SetRotation(engine::Quaternion::Euler(-60, 0, 0));
        auto* ps = sparks->AddComponent<engine::ParticleSystem>();
        ps->SetEmissionRate(100);
        ps->SetStartLifetime(2);
        ps->SetMaxParticles(300);
        ps->SetStartSize(0.3f);
        ps->SetStartSpeed(3);
        ps->SetStartColor(engine::Color(1, 0.6f, 0.1f, 0.8f));
    }
    const double dt = 1.0 / 60.0;
    // Long enough for the particles to reach their steady count (buffers sized for the most).
    const int settle = runner ? 150 : 5;
    for (int i = 0; i < settle; ++i) {  // uploads and list capacities settle
        if (skinned) skinned->SetBlendShapeWeight(0, static_cast<float>(1 + i % 99));
        clock.Advance(dt);
        engine::Runtime::Frame(dt);
    }
    glFinish();  // the settle frames' raster work must not land in the first timed frame
    double submitSeconds = 0;
    long long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        clock.Advance(dt);
        const long long before = bench::Allocations();
        if (skinned)
            skinned->SetBlendShapeWeight(0, static_cast<float>(1 + frames % 99));  // morphs each frame
        engine::Runtime::Frame(dt);  // the world is drawn at its render step
        allocations += bench::Allocations() - before;
        glFinish();  // the frame counts once the rasteriser is done with it
        submitSeconds += engine::RenderWorld::submitSecondsLastFrame();
        ++frames;
    }
    state.counters["draw_calls"] = engine::RenderWorld::drawCallsLastFrame();
    if (look.shadows != engine::LightShadows::None)
        state.counters["shadow_draw_calls"] = engine::RenderWorld::backend()->shadowDrawCallsLastFrame();
    if (look.samples > 0) state.counters["samples"] = engine::RenderWorld::backend()->antiAliasingSamples();
    state.counters["submit_ms"] = submitSeconds * 1000.0 / static_cast<double>(frames);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    if (allocations != 0) state.SkipWithError("a steady frame allocated on the heap");
    if (const char* shots = std::getenv("RENDER_BENCH_SHOTS"); shots && *shots)
        engine::Screenshot::CaptureNow(std::string(shots) + "/" + name + ".png");
    engine::Runtime::Reset();
    engine::RenderWorld::Shutdown();
    materials.clear();
    morphing.reset();
    engine::Time::SetClock(nullptr);
    engine::QualitySettings::ResetToDefaults();
}

void BM_Offscreen300LitMeshes(benchmark::State& state) {
    RunScene(state, "300LitMeshes", false);
}
BENCHMARK(BM_Offscreen300LitMeshes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the light's soft shadows: what the caster pass and the filtered look-ups add.
void BM_Offscreen300LitMeshesSoftShadows(benchmark::State& state) {
    RunScene(state, "300LitMeshesSoftShadows", false, {engine::LightShadows::Soft, 0});
}
BENCHMARK(BM_Offscreen300LitMeshesSoftShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Track ribbon, 300 lit obstacles, one skinned mesh with a moving blend shape, particles; no UI.
void BM_OffscreenRunnerScene(benchmark::State& state) {
    RunScene(state, "RunnerScene", true);
}
BENCHMARK(BM_OffscreenRunnerScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the light's soft shadows (one 1024² caster pass per frame), then with 4× multisampling.
void BM_OffscreenRunnerSceneSoftShadows(benchmark::State& state) {
    RunScene(state, "RunnerSceneSoftShadows", true, {engine::LightShadows::Soft, 0});
}
BENCHMARK(BM_OffscreenRunnerSceneSoftShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OffscreenRunnerSceneMultisampled(benchmark::State& state) {
    RunScene(state, "RunnerSceneMultisampled", true, {engine::LightShadows::None, 4});
}
BENCHMARK(BM_OffscreenRunnerSceneMultisampled)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
