#include "engine/app/HeadlessPlayer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {
int CountTree(const GameObject& o) {
    int n = 1;
    for (const auto& child : o.children()) n += CountTree(*child);
    return n;
}
int CountObjects(const Scene& scene) {
    int n = 0;
    for (const auto& root : scene.roots()) n += CountTree(*root);
    return n;
}

// What ends the run before the next frame, if anything.
bool ShouldStop(PlayerSummary& summary) {
    if (Application::TakeSignalQuitRequest()) {
        summary.quitBySignal = true;
        return true;
    }
    if (Application::isQuitRequested()) {
        summary.quitByRequest = true;
        return true;
    }
    return false;
}
}  // namespace

PlayerSummary HeadlessPlayer::Run(const PlayerOptions& options) {
    PlayerSummary summary;
    auto wallStart = std::chrono::steady_clock::now();
    const Clock* previousClock = &Time::clock();
    Time::SetClock(options.wallClock ? options.wall : &m_clock);
    Input::Install();
    Input::SetSource(options.pointerSource);

    summary.sceneLoaded = options.firstScene.empty() || SceneManager::LoadScene(options.firstScene);
    if (summary.sceneLoaded && options.wallClock)
        RunOnWallClock(options, summary);
    else if (summary.sceneLoaded)
        RunOnFixedClock(options, summary);
    // Counted before the quit path, which may tear scenes down.
    for (Scene* scene : SceneManager::AllLoadedScenes()) {
        ++summary.scenesAtEnd;
        summary.objectsAtEnd += CountObjects(*scene);
    }
    summary.gameSeconds = Time::unscaledTimeAsDouble();
    summary.scaledSeconds = Time::timeAsDouble();
    summary.dataSaved = Application::RunQuit();
    Input::SetSource(nullptr);
    Time::SetClock(previousClock);  // the player's clock dies with the player
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return summary;
}

void HeadlessPlayer::RunOnFixedClock(const PlayerOptions& options, PlayerSummary& summary) {
    const double dt = options.frameSeconds;
    const auto paceStart = std::chrono::steady_clock::now();
    while (!ShouldStop(summary)) {
        if (options.maxSeconds > 0 && Time::unscaledTimeAsDouble() + dt > options.maxSeconds + 1e-9) {
            summary.quitByTimeLimit = true;
            break;
        }
        if (options.realtime) {
            // A frame is due when the wall clock reaches the game time it ends at; counting from the
            // start keeps a late frame from shifting all later ones.
            const double end = dt * static_cast<double>(summary.frames + 1);
            const auto due = paceStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(end));
            std::this_thread::sleep_until(due);
        }
        m_clock.Advance(dt);
        RunFrame(dt, summary);
    }
}

void HeadlessPlayer::RunOnWallClock(const PlayerOptions& options, PlayerSummary& summary) {
    // A wait wakes this often at most, so a signal is noticed while paused.
    constexpr double WAIT_SECONDS = 0.25;
    const Clock& wall = Time::clock();
    bool fresh = true;  // the next frame is the first, or the first after a pause
    double last = 0;
    while (!ShouldStop(summary)) {
        if (options.maxSeconds > 0 && Time::unscaledTimeAsDouble() >= options.maxSeconds - 1e-9) {
            summary.quitByTimeLimit = true;
            break;
        }
        if (Application::isPaused() && options.waitForEvents) {
            options.waitForEvents(WAIT_SECONDS);
            fresh = true;
            continue;
        }
        const double now = wall.Now();
        double dt = fresh ? options.frameSeconds : std::max(0.0, now - last);
        last = now;
        fresh = false;
        // The last frame ends on the limit, so a run lasts the game time it was given.
        if (options.maxSeconds > 0) dt = std::min(dt, options.maxSeconds - Time::unscaledTimeAsDouble());
        RunFrame(dt, summary);
    }
}

void HeadlessPlayer::RunFrame(double dt, PlayerSummary& summary) {
    Runtime::Frame(dt);
    ++summary.frames;
    if (m_callback) m_callback(m_context, summary.frames);
}

}  // namespace engine
