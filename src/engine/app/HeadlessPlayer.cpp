/*
 * Runs the game on a fixed time step and reports how the run went. It installs its own clock and
 * the given input source, loads the first scene, then steps frames until a signal, a quit request
 * or the time limit ends the loop. The quit path runs even when the scene failed to load, and the
 * previous clock is put back at the end.
 */
#include "engine/app/HeadlessPlayer.h"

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
}  // namespace

PlayerSummary HeadlessPlayer::Run(const PlayerOptions& options) {
    PlayerSummary summary;
    auto wallStart = std::chrono::steady_clock::now();
    const Clock* previousClock = &Time::clock();
    Time::SetClock(&m_clock);
    Input::Install();
    Input::SetSource(options.pointerSource);

    // No first scene named counts as success, and the loop still runs.
    summary.sceneLoaded = options.firstScene.empty() || SceneManager::LoadScene(options.firstScene);
    if (summary.sceneLoaded) {
        const double dt = options.frameSeconds;
        const auto paceStart = std::chrono::steady_clock::now();
        for (;;) {
            if (Application::TakeSignalQuitRequest()) {
                summary.quitBySignal = true;
                break;
            }
            if (Application::isQuitRequested()) {
                summary.quitByRequest = true;
                break;
            }
            // Stops before a frame that would pass the limit; a limit of 0 or less means none. The
            // 1e-9 absorbs rounding: 0.2 + 0.1 comes out slightly above 0.3 in doubles, yet that
            // frame still fits a limit of 0.3.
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
            // The clock moves first, so code run by the frame sees the time the frame ends at.
            m_clock.Advance(dt);
            Runtime::Frame(dt);
            ++summary.frames;
            // The count already includes the frame just run, so the first call gets 1.
            if (m_callback) m_callback(m_context, summary.frames);
        }
    }
    // Counted before the quit path, which may tear scenes down.
    for (Scene* scene : SceneManager::AllLoadedScenes()) {
        ++summary.scenesAtEnd;
        summary.objectsAtEnd += CountObjects(*scene);
    }
    // Both times must be read while the player's clock is still installed.
    summary.gameSeconds = Time::unscaledTimeAsDouble();
    summary.scaledSeconds = Time::timeAsDouble();
    summary.dataSaved = Application::RunQuit();
    Input::SetSource(nullptr);
    Time::SetClock(previousClock);  // the player's clock dies with the player
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return summary;
}

}  // namespace engine
