// Loading one level-sized piece of a track, as the game builds a stage at a screen change: a scene
// file of 61 objects (a track spline with its ribbon, 24 obstacles with meshes and box, sphere or
// capsule colliders, 6 of them kinematic bodies, 12 trigger gates, 16 decorations, 8 group objects)
// loaded additively with LoadSceneAsync, which completes at once outside a frame as it does at the
// end of the requesting frame inside one. Timed: the load (read, parse, create, wake, physics and
// render registration) and the frame after it (first Start and Update, the physics step that meets
// the new bodies). The piece is unloaded between iterations, outside the timing; its materials stay
// cached, as they do between a game's pieces (the first, cold load reads them: cold_load_ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/app/Runtime.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* MATERIALS[] = {"Materials/LitOrange", "Materials/LitWhite", "Materials/UnlitYellow",
                                     "Materials/GlassBlue"};

std::string Renderer(const char* primitive, int material) {
    return fmt::format(R"({{"type": "MeshFilter", "fields": {{"m_Primitive": "{}"}}}},
       {{"type": "MeshRenderer", "fields": {{"m_Materials": [{{"asset": "{}"}}]}}}})",
                       primitive, MATERIALS[material % 4]);
}

// 61 objects along 40 m of track, in groups of children as a level designer would nest them.
std::string PieceText(int& objects) {
    std::string out = R"({"objects": [
  {"id": 1, "name": "Track", "components": [
     {"type": "TrackSpline", "fields": {"m_closed": false, "m_knots": [
        {"position": [0, 0, 0]}, {"position": [1, 0, 10]}, {"position": [-1, 0, 20]}, {"position": [2, 0, 30]},
        {"position": [0, 0, 40]}]}},
     {"type": "TrackRibbon", "fields": {"m_Width": 2.4, "m_SamplesPerMetre": 2}},
     {"type": "MeshRenderer", "fields": {"m_Materials": [{"asset": "Materials/Track"}]}}]})";
    int id = 2;
    const char* groups[] = {"Obstacles", "Gates", "Decor", "Movers"};
    int groupIds[4];
    for (int g = 0; g < 4; ++g) {
        groupIds[g] = id;
        out += fmt::format(",\n  {{\"id\": {}, \"name\": \"{}\"}}", id++, groups[g]);
        out += fmt::format(",\n  {{\"id\": {}, \"name\": \"{} B\", \"parent\": {}}}", id++, groups[g],
                           groupIds[g]);
    }
    for (int i = 0; i < 18; ++i) {
        const float z = 2.0f + static_cast<float>(i) * 2.1f;
        const char* shape = i % 3 == 0 ? "Sphere" : "Cube";
        const std::string collider = i % 3 == 0 ? R"({"type": "SphereCollider", "fields": {"radius": 0.5}})"
                                                : R"({"type": "BoxCollider", "fields": {"size": [1, 1, 1]}})";
        out += fmt::format(
            ",\n  {{\"id\": {}, \"name\": \"Obstacle {}\", \"parent\": {}, \"transform\": {{\"position\": "
            "[{}, 0.5, "
            "{}]}},\n   \"components\": [{}, {}]}}",
            id++, i, groupIds[0] + (i % 2), (i % 3) - 1, z, Renderer(shape, i), collider);
    }
    for (int i = 0; i < 12; ++i) {
        out += fmt::format(
            ",\n  {{\"id\": {}, \"name\": \"Gate {}\", \"parent\": {}, \"transform\": {{\"position\": [0, 1, "
            "{}]}},\n"
            "   \"components\": [{{\"type\": \"BoxCollider\", \"fields\": {{\"isTrigger\": true, \"size\": "
            "[2.4, 2, "
            "0.4]}}}}]}}",
            id++, i, groupIds[1] + (i % 2), 1.5f + static_cast<float>(i) * 3.3f);
    }
    for (int i = 0; i < 16; ++i) {
        const char* shape = i % 2 == 0 ? "Cylinder" : "Capsule";
        out += fmt::format(
            ",\n  {{\"id\": {}, \"name\": \"Decor {}\", \"parent\": {}, \"transform\": {{\"position\": [{}, "
            "1, {}], "
            "\"scale\": [0.6, 2, 0.6]}},\n   \"components\": [{}]}}",
            id++, i, groupIds[2] + (i % 2), i % 2 == 0 ? -4 : 4, static_cast<float>(i) * 2.5f,
            Renderer(shape, i));
    }
    for (int i = 0; i < 6; ++i) {
        out += fmt::format(
            ",\n  {{\"id\": {}, \"name\": \"Mover {}\", \"parent\": {}, \"transform\": {{\"position\": [{}, "
            "1, {}]}},\n"
            "   \"components\": [{}, {{\"type\": \"CapsuleCollider\", \"fields\": {{\"radius\": 0.4, "
            "\"height\": 1.6}}}},\n"
            "     {{\"type\": \"Rigidbody\", \"fields\": {{\"isKinematic\": true}}}}]}}",
            id++, i, groupIds[3] + (i % 2), i % 2 == 0 ? -1.5 : 1.5, 5.0f + static_cast<float>(i) * 6.0f,
            Renderer("Capsule", i));
    }
    out += "\n]}\n";
    objects = id - 1;
    return out;
}

struct Folder {
    fs::path root = fs::temp_directory_path() / fmt::format("tessel-scene-load-bench-{}", ::getpid());
    int objects = 0;
    Folder() {
        fs::remove_all(root);
        fs::create_directories(root / "Scenes");
        // The shipped materials, as the game's pieces use them.
        fs::create_directory_symlink(fs::path(TESSEL_ASSETS_DIR) / "Resources", root / "Resources");
        std::ofstream(root / "Scenes" / "Piece.scene.json") << PieceText(objects);
    }
    ~Folder() { fs::remove_all(root); }
};

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_LoadLevelPiece(benchmark::State& state) {
    Folder folder;
    engine::ManualClock clock;
    engine::Time::SetClock(&clock);
    engine::Runtime::Reset();
    engine::Application::SetDataPath(folder.root);
    engine::ContentLoader::InstallSceneLoader();
    engine::SceneManager::CreateScene("Stage");
    auto frame = [&] {
        clock.Advance(1.0 / 60.0);
        engine::Runtime::Frame(1.0 / 60.0);
    };
    frame();
    double loadMs = 0, frameMs = 0, worstLoadMs = 0, coldLoadMs = 0;
    int loads = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto op = engine::SceneManager::LoadSceneAsync("Piece", engine::LoadSceneMode::Additive);
        const auto loaded = std::chrono::steady_clock::now();
        frame();
        const auto framed = std::chrono::steady_clock::now();
        if (!op->isDone || !engine::SceneManager::GetSceneByName("Piece")) {
            state.SkipWithError("the piece did not load");
            break;
        }
        // The first load also reads the materials and makes the physics world; the rest find them.
        if (loads == 0)
            coldLoadMs = Ms(loaded - start);
        else
            worstLoadMs = std::max(worstLoadMs, Ms(loaded - start));
        loadMs += Ms(loaded - start);
        frameMs += Ms(framed - loaded);
        ++loads;
        state.PauseTiming();
        engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetSceneByName("Piece"));
        frame();
        state.ResumeTiming();
    }
    if (loads > 0) {
        state.counters["load_ms"] = loadMs / loads;
        state.counters["worst_load_ms"] = worstLoadMs;
        state.counters["cold_load_ms"] = coldLoadMs;
        state.counters["first_frame_ms"] = frameMs / loads;
        state.counters["objects"] = folder.objects;
    }
    engine::Runtime::Reset();
    engine::Resources::UnloadAll();
    engine::SceneManager::SetSceneLoader(nullptr);
    engine::Application::ResetForTests();
    engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_LoadLevelPiece)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
