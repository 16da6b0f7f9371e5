#include "app/Startup.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlayer.h"
#include "engine/app/ProjectSettings.h"
#include "engine/app/Runtime.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/GameTypes.h"

namespace app {

namespace {
// Until a window exists, a run without a limit would never end on its own.
constexpr double DEFAULT_HEADLESS_SECONDS = 5.0;

}  // namespace

int Launch(const LaunchOptions& options) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) engine::Application::SetDataPath(options.assetsDir);
    const fs::path assets = engine::Application::dataPath();
    if (!engine::ProjectSettings::Load(assets / "ProjectSettings.json")) return 1;
    engine::Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());

    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    const fs::path dataDir = engine::Application::persistentDataPath();
    engine::StoredSettings::Open(dataDir);
    engine::Application::InstallSignalHandlers();

    RegisterGameTypes();
    engine::ContentLoader::InstallSceneLoader();

    std::optional<engine::ScriptedPointerSource> script;
    if (!options.inputScript.empty()) {
        std::string error;
        script = engine::ScriptedPointerSource::FromFile(options.inputScript, error);
        if (!script) {
            engine::Debug::LogError(error);
            return 2;
        }
    }
    if (!options.noRender)
        std::fprintf(stderr, "tessel-runner: no window yet; running headless (as with --no-render).\n");

    engine::PlayerOptions run;
    run.frameSeconds = 1.0 / options.framesPerSecond;
    run.maxSeconds = options.maxSeconds > 0 ? options.maxSeconds : DEFAULT_HEADLESS_SECONDS;
    run.firstScene = options.scene.empty() ? engine::ProjectSettings::firstScene() : options.scene;
    run.pointerSource = script ? &*script : nullptr;

    engine::HeadlessPlayer player;
    engine::PlayerSummary summary = player.Run(run);
    if (!summary.sceneLoaded) {
        engine::Debug::LogError(
            fmt::format("The first scene \"{}\" did not load; nothing was run.", run.firstScene));
        engine::Runtime::Reset();
        return 1;
    }

    const char* ending = summary.quitBySignal      ? "a signal asked it to quit"
                         : summary.quitByTimeLimit ? "the time limit was reached"
                                                   : "the game asked to quit";
    std::printf(
        "%s %s: played scene \"%s\" for %.2f s of game time (%.2f s scaled) in %lld frames, %.2f s of wall "
        "time.\n"
        "Scenes loaded at the end: %d, objects: %d. Ended because %s; quit handlers ran and data was saved "
        "to %s.\n",
        engine::Application::productName().c_str(), engine::Application::version().c_str(),
        run.firstScene.c_str(), summary.gameSeconds, summary.scaledSeconds,
        static_cast<long long>(summary.frames), summary.wallSeconds, summary.scenesAtEnd,
        summary.objectsAtEnd, ending, engine::StoredSettings::FilePath().c_str());
    engine::Runtime::Reset();
    return 0;
}

}  // namespace app
