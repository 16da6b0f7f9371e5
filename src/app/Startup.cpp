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
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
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
    if (!engine::ProjectSettings::Load(assets / "ProjectSettings.json")) return kExitRunError;
    engine::Time::SetFixedDeltaTime(engine::ProjectSettings::fixedTimestep());

    // Read before the data folder is touched: a bad option changes nothing.
    std::optional<engine::ScriptedPointerSource> script;
    if (!options.inputScript.empty()) {
        std::string error;
        script = engine::ScriptedPointerSource::FromFile(options.inputScript, error);
        if (!script) {
            engine::Debug::LogError(error);
            return kExitUsage;
        }
    }

    if (!engine::WallClock::SetOffsetSeconds(options.clockOffsetSeconds)) return kExitUsage;
    engine::Application::SetInternetReachability(options.internet);

    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    const fs::path dataDir = engine::Application::persistentDataPath();
    // From here on a signal ends the run through the quit path, even one that comes during start-up.
    engine::Application::InstallSignalHandlers();
    // Held for the whole run: a second game on this folder would remove our temporary files and
    // overwrite our saves.
    engine::DataFolderLock lock;
    std::string lockError;
    switch (lock.Acquire(dataDir, lockError)) {
        case engine::DataFolderLock::Result::Acquired:
            break;
        case engine::DataFolderLock::Result::InUse:
            std::fprintf(stderr,
                         "tessel-runner: the data folder %s is in use by another running game; quit that one "
                         "first.\n",
                         dataDir.c_str());
            return kExitFolderInUse;
        case engine::DataFolderLock::Result::Failed: {
            // A folder that cannot be made is reported by the store; one that exists is only unlockable.
            std::error_code ec;
            if (fs::is_directory(dataDir, ec))
                engine::Debug::LogWarning(
                    fmt::format("Running without the data folder lock ({}); do not start a second game on "
                                "this folder.",
                                lockError));
            break;
        }
    }
    engine::StoredSettings::Open(dataDir);

    RegisterGameTypes();
    engine::ContentLoader::InstallSceneLoader();

    if (!options.noRender)
        std::fprintf(stderr, "tessel-runner: no window yet; running headless (as with --no-render).\n");

    engine::PlayerOptions run;
    run.frameSeconds = 1.0 / options.framesPerSecond;
    run.maxSeconds = options.maxSeconds > 0 ? options.maxSeconds : DEFAULT_HEADLESS_SECONDS;
    run.firstScene = options.scene.empty() ? engine::ProjectSettings::firstScene() : options.scene;
    run.pointerSource = script ? &*script : nullptr;
    run.realtime = options.realtime;

    engine::HeadlessPlayer player;
    engine::PlayerSummary summary = player.Run(run);
    if (!summary.sceneLoaded) {
        // The scene loader has said why, naming the file.
        engine::Runtime::Reset();
        return kExitRunError;
    }

    const char* ending = summary.quitBySignal      ? "a signal asked it to quit"
                         : summary.quitByTimeLimit ? "the time limit was reached"
                                                   : "the game asked to quit";
    std::printf(
        "%s %s: played scene \"%s\" for %.2f s of game time (%.2f s scaled) in %lld frames, %.2f s of wall "
        "time.\n"
        "Scenes loaded at the end: %d, objects: %d. Ended because %s; quit handlers ran%s%s%s.\n",
        engine::Application::productName().c_str(), engine::Application::version().c_str(),
        run.firstScene.c_str(), summary.gameSeconds, summary.scaledSeconds,
        static_cast<long long>(summary.frames), summary.wallSeconds, summary.scenesAtEnd,
        summary.objectsAtEnd, ending,
        summary.dataSaved ? " and data was saved to " : ", but the data could not be saved to ",
        engine::StoredSettings::FilePath().c_str(), summary.dataSaved ? "" : " (see the error above)");
    if (engine::WallClock::OffsetSeconds() != 0) {
        const engine::WallClock::Date today = engine::WallClock::Today();
        std::printf("The calendar clock ran %g s shifted: today was %04d-%02d-%02d.\n",
                    engine::WallClock::OffsetSeconds(), today.year, today.month, today.day);
    }
    if (options.internet != engine::NetworkReachability::ReachableViaLocalAreaNetwork)
        std::printf("The game was told the network is %s.\n",
                    options.internet == engine::NetworkReachability::NotReachable
                        ? "not reachable"
                        : "reachable by carrier data");
    engine::WallClock::SetOffsetSeconds(0);
    engine::Runtime::Reset();
    return summary.dataSaved ? kExitOk : kExitSaveFailed;
}

}  // namespace app
