#include "app/Startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlayer.h"
#include "engine/app/ProjectSettings.h"
#include "engine/app/QualitySettings.h"
#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Debug.h"
#include "engine/content/ContentLoader.h"
#include "engine/overlay/ImmediateOverlay.h"
#include "engine/platform/DesktopAppBroadcast.h"
#include "engine/platform/WindowEvents.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/EglContext.h"
#include "engine/render/GlBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SdlWindowContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Screen.h"
#include "facade/Bootstrap.h"
#include "game/AutoplayBot.h"
#include "game/GameTypes.h"
#include "gameplay/motion/RoutineRunner.h"

namespace app {

namespace {
// A run without a window and without a limit would never end on its own.
constexpr double DEFAULT_HEADLESS_SECONDS = 5.0;

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

engine::SdlWindowContext* s_window = nullptr;
std::string s_renderedWith;  // for the summary: where and with what the frames were drawn

// Window events come in at the frame's input step; the frame follows the drawable's size.
void PumpWindow() {
    if (!s_window) return;
    engine::WindowEvents::Pump();
    int w = 0, h = 0;
    s_window->DrawableSize(w, h);
    engine::WindowEvents::SetDrawable(w, h, s_window->PixelsPerPoint());
    engine::RenderWorld::SetTargetSize(w, h);
}

// Sets up the back end the options ask for; false (reason printed) when it cannot be had.
// Returns whether a window is open.
bool StartRendering(const LaunchOptions& options, bool& window) {
    window = false;
    if (options.noRender) {
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), options.width, options.height);
        return true;
    }
    std::string error;
    if (!options.headless && HasDisplay()) {
        if (auto context = engine::SdlWindowContext::Open(engine::Application::productName(), options.width,
                                                          options.height, error, !options.sizeGiven)) {
            engine::SdlWindowContext* raw = context.get();
            if (auto backend = engine::GlBackend::Create(std::move(context), error)) {
                s_window = raw;
                static bool hooked = false;
                if (!hooked) {
                    hooked = true;
                    engine::Runtime::Hook(engine::FrameHook::Platform).Subscribe([] { PumpWindow(); });
                }
                int w = 0, h = 0;
                raw->DrawableSize(w, h);
                s_renderedWith = fmt::format("in a window with {}", backend->description());
                engine::RenderWorld::Start(std::move(backend), w, h);
                window = true;
                return true;
            }
        }
        std::fprintf(stderr, "tessel-runner: no window (%s); rendering offscreen.\n", error.c_str());
    } else if (!options.headless) {
        std::fprintf(stderr, "tessel-runner: no display; rendering offscreen (as with --headless).\n");
    }
    auto context = engine::EglContext::Create(options.width, options.height, error);
    std::unique_ptr<engine::GlBackend> backend;
    if (context) backend = engine::GlBackend::Create(std::move(context), error);
    if (!backend) {
        std::fprintf(stderr, "tessel-runner: offscreen rendering is not available here: %s\n", error.c_str());
        return false;
    }
    s_renderedWith =
        fmt::format("offscreen at {}x{} with {}", options.width, options.height, backend->description());
    engine::RenderWorld::Start(std::move(backend), options.width, options.height);
    return true;
}

struct ScreenshotSeries {
    std::filesystem::path dir;
    double every = 1.0;
    double next = 0;
    int count = 0;  // written; a failed shot is said by Screenshot and not counted
    void Take(double t, const char* what) {
        if (engine::Screenshot::CaptureNow(dir / fmt::format("shot-{:04d}-{}{:.2f}s.png", count, what, t)))
            ++count;
    }
};

// What runs after each frame: the screenshot series and the bot, either of them absent.
struct FrameWork {
    ScreenshotSeries* series = nullptr;
    AutoplayBot* bot = nullptr;
};
// A bot's run that never reaches an end screen still ends.
constexpr double AUTOPLAY_SECONDS_PER_RUN = 120;

// Whether a file can be made in `dir` (made and removed again).
bool CanWriteInto(const std::filesystem::path& dir, std::string& why) {
    const std::filesystem::path probe = dir / fmt::format(".tessel-write-check-{}", ::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// After each frame: the frame just rendered is still in the back end's framebuffer.
void TakeSeriesShot(void* context, int64_t) {
    auto& series = *static_cast<ScreenshotSeries*>(context);
    const double t = engine::Time::unscaledTimeAsDouble();
    if (t + 1e-9 < series.next) return;
    series.Take(t, "");
    // The next moment after now, jumped to at once: an interval far below a frame (or one that
    // vanishes beside the clock) would otherwise add up for ever.
    const double passed = std::floor((t + 1e-9 - series.next) / series.every) + 1.0;
    const double next = series.next + passed * series.every;
    series.next = std::isfinite(next) && next > t + 1e-9 ? next : std::nextafter(t + 1e-9, INFINITY);
}

void AfterFrame(void* context, int64_t frame) {
    auto& work = *static_cast<FrameWork*>(context);
    if (work.series) TakeSeriesShot(work.series, frame);
    if (work.bot) work.bot->Step(frame);
}

// Sound and pictures go together: a window run plays through the sound device when there is one,
// every other run mixes into the null output on the game's clock.
void StartSound(bool window) {
    engine::AudioSystem::Start(window ? engine::AudioOutput::Auto : engine::AudioOutput::Null);
}

void StopDevices() {
    engine::platform::DesktopAppBroadcast::Uninstall();
    TSCore::Bootstrap::SetRoutineRunnerSource(nullptr);
    engine::ImmediateOverlay::Uninstall();
    engine::AudioSystem::Shutdown();
    engine::RenderWorld::Shutdown();
    engine::DebugDraw::SetEnabled(false);
    s_window = nullptr;
    s_renderedWith.clear();
    engine::WindowEvents::Reset();
    engine::Screen::Reset();
}

}  // namespace

int Launch(const LaunchOptions& options) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) engine::Application::SetDataPath(options.assetsDir);
    const fs::path assets = engine::Application::dataPath();
    if (!engine::ProjectSettings::Load(assets / "ProjectSettings.json")) return kExitRunError;
    if (!engine::QualitySettings::Load(assets / "ProjectSettings.json")) return kExitRunError;
    if (!options.quality.empty()) {
        const int level = engine::QualitySettings::IndexOf(options.quality);
        if (level < 0) {
            std::string known;
            for (const std::string& name : engine::QualitySettings::names())
                known += (known.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "tessel-runner: --quality: the project has no level \"%s\" (it has %s).\n",
                         options.quality.c_str(), known.c_str());
            return kExitUsage;
        }
        engine::QualitySettings::SetQualityLevel(level);
    }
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

    ScreenshotSeries series;
    if (!options.screenshotDir.empty()) {
        std::error_code ec;
        fs::create_directories(options.screenshotDir, ec);
        if (!fs::is_directory(options.screenshotDir, ec)) {
            std::fprintf(stderr, "tessel-runner: the screenshot folder %s cannot be made.\n",
                         options.screenshotDir.c_str());
            return kExitUsage;
        }
        // A folder that takes no files would fail every shot of the run; better to say so now.
        std::string why;
        if (!CanWriteInto(options.screenshotDir, why)) {
            std::fprintf(stderr, "tessel-runner: the screenshot folder %s cannot be written (%s).\n",
                         options.screenshotDir.c_str(), why.c_str());
            return kExitUsage;
        }
        series.dir = options.screenshotDir;
        series.every = options.screenshotEvery;
    }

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
    // A developer setting: the flag for one run, the stored setting for every run on this machine.
    engine::DebugDraw::SetEnabled(options.debugDraw ||
                                  engine::StoredSettings::GetInt("Tessel.DebugDraw", 0) != 0);

    engine::Screen::SetSimulateNotch(options.simulateNotch);

    RegisterGameTypes();
    engine::ContentLoader::InstallSceneLoader();
    // The audio service's fades run on the framework's persistent routine runner; the platform's
    // application messages (low memory, background, foreground) reach the message listener.
    TSCore::Bootstrap::SetRoutineRunnerSource(
        []() -> engine::Behaviour* { return TSGameplay::RoutineRunner::Instance(); });
    engine::platform::DesktopAppBroadcast::Install();

    bool window = false;
    if (!StartRendering(options, window)) return kExitRunError;
    StartSound(window);
    // OnGUI runs in every kind of run (the assert dialog must show, and be answerable, in all).
    engine::ImmediateOverlay::Install();

    engine::PlayerOptions run;
    run.frameSeconds = 1.0 / options.framesPerSecond;
    // A window runs until it is closed; without one a run needs an end.
    run.maxSeconds = options.maxSeconds > 0 ? options.maxSeconds : window ? 0 : DEFAULT_HEADLESS_SECONDS;
    run.firstScene = options.scene.empty() ? engine::ProjectSettings::firstScene() : options.scene;
    run.pointerSource = script ? &*script : nullptr;
    run.realtime = options.realtime;
    // A window plays on the wall clock and waits for events while minimised.
    run.wallClock = window;
    run.waitForEvents = window ? &engine::WindowEvents::Wait : nullptr;

    // The bot plays its runs to the end; the time limit only guards against a run that never ends.
    std::optional<AutoplayBot> bot;
    if (!options.autoplay.empty()) {
        bot.emplace(options.autoplay == "lose" ? AutoplayBot::Goal::LOSE : AutoplayBot::Goal::WIN,
                    options.runs);
        if (options.maxSeconds <= 0) run.maxSeconds = 0;
        if (run.maxSeconds <= 0) run.maxSeconds = AUTOPLAY_SECONDS_PER_RUN * std::max(1, options.runs);
        if (!series.dir.empty())
            bot->onMoment = [&series](const char* moment) {
                series.Take(engine::Time::unscaledTimeAsDouble(), fmt::format("{}-", moment).c_str());
            };
    }
    FrameWork work{series.dir.empty() ? nullptr : &series, bot ? &*bot : nullptr};

    engine::HeadlessPlayer player;
    if (work.series || work.bot) player.SetFrameCallback(&AfterFrame, &work);
    engine::PlayerSummary summary = player.Run(run);
    if (!series.dir.empty() && summary.frames > 0) series.Take(engine::Time::unscaledTimeAsDouble(), "last-");
    if (!summary.sceneLoaded) {
        // The scene loader has said why, naming the file.
        engine::Runtime::Reset();
        StopDevices();
        return kExitRunError;
    }

    if (bot && bot->noGame()) {
        // Nothing was played: a run to the time limit would only look like one.
        std::fprintf(stderr,
                     "tessel-runner: --autoplay: scene \"%s\" has no game to play; the bot plays \"%s\".\n",
                     run.firstScene.c_str(), engine::ProjectSettings::firstScene().c_str());
        engine::Runtime::Reset();
        StopDevices();
        return kExitUsage;
    }

    const char* ending = summary.quitBySignal             ? "a signal asked it to quit"
                         : summary.quitByTimeLimit        ? "the time limit was reached"
                         : engine::WindowEvents::closed() ? "the window was closed"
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
    if (!s_renderedWith.empty()) std::printf("Rendered %s.\n", s_renderedWith.c_str());
    if (!series.dir.empty()) std::printf("Screenshots: %d in %s.\n", series.count, series.dir.c_str());
    // The bot's own time limit guards against a run that never ends (a level that did not build, a
    // runner that never gets there): reaching it is a failure, not a finished autoplay.
    const bool botStuck = bot && !bot->finished() && summary.quitByTimeLimit && options.maxSeconds <= 0;
    if (botStuck)
        std::fprintf(stderr,
                     "tessel-runner: --autoplay: the bot finished %d of %d runs in the %.0f s of game time "
                     "it was given; a run did not end (see any error above).\n",
                     bot->runsDone(), options.runs, run.maxSeconds);
    engine::WallClock::SetOffsetSeconds(0);
    engine::Runtime::Reset();
    StopDevices();
    if (!summary.dataSaved) return kExitSaveFailed;
    return botStuck ? kExitRunError : kExitOk;
}

}  // namespace app
