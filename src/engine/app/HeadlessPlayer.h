#pragma once
#include <cstdint>
#include <string>

#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace engine {

struct PlayerOptions {
    double frameSeconds = 1.0 / 60.0;  // fixed step of the game's clock
    double maxSeconds = 0;             // quit after this much game time; 0 runs until something quits
    std::string firstScene;            // loaded before the first frame; empty keeps what is loaded
    PointerSource* pointerSource = nullptr;
    // Paces the fixed clock to the wall clock: each frame waits until it is due, so a run lasts as long
    // as the game time it plays. Off, frames run as fast as they can.
    bool realtime = false;

    // A window run. The game clock is the wall clock (`wall`, null for the steady one): each
    // frame's delta is the real time since the last frame began (Time caps the scaled part at
    // maximumDeltaTime), the first one and the first after a pause take frameSeconds. While the
    // application is paused no frame runs and no game time passes: the loop calls
    // `waitForEvents`, which blocks until the platform has news (at most `seconds`).
    bool wallClock = false;
    const Clock* wall = nullptr;
    void (*waitForEvents)(double seconds) = nullptr;
};

struct PlayerSummary {
    int64_t frames = 0;
    double gameSeconds = 0;    // unscaled clock time simulated
    double scaledSeconds = 0;  // Time::time at the end
    double wallSeconds = 0;
    bool sceneLoaded = false;
    int scenesAtEnd = 0;   // loaded scenes, the persistent one included once it exists
    int objectsAtEnd = 0;  // game objects in them, counted once after the last frame

    bool quitBySignal = false;
    bool quitByTimeLimit = false;
    bool quitByRequest = false;
    bool dataSaved = false;  // what the quit path's save answered
};

// The main loop. Without a window: a manual clock advanced by a fixed step, so every run is the
// same run. In a window: the wall clock, and no frames while paused. Ends through the
// application's quit path, whatever ends it.
class HeadlessPlayer {
public:
    // Called after every frame, e.g. to take screenshots or drive a bot.
    using FrameCallback = void (*)(void* context, int64_t frame);
    void SetFrameCallback(FrameCallback callback, void* context) {
        m_callback = callback;
        m_context = context;
    }

    PlayerSummary Run(const PlayerOptions& options);

private:
    void RunOnFixedClock(const PlayerOptions& options, PlayerSummary& summary);
    void RunOnWallClock(const PlayerOptions& options, PlayerSummary& summary);
    void RunFrame(double dt, PlayerSummary& summary);
    ManualClock m_clock;
    FrameCallback m_callback = nullptr;
    void* m_context = nullptr;
};

}  // namespace engine
