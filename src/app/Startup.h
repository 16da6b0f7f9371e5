#pragma once
#include <string>

#include "engine/app/Application.h"

namespace app {

// Exit statuses of tessel-runner.
constexpr int kExitOk = 0;
constexpr int kExitRunError = 1;     // content that does not load, a scene that fails
constexpr int kExitUsage = 2;        // a bad option or input file
constexpr int kExitSaveFailed = 3;   // the run ended, but the player's data could not be saved
constexpr int kExitFolderInUse = 4;  // another running game holds the data folder; nothing was touched

struct LaunchOptions {
    std::string dataDir;
    std::string assetsDir;
    std::string scene;
    std::string inputScript;
    double maxSeconds = 0;
    int framesPerSecond = 60;
    bool noRender = false;
    bool headless = false;  // render offscreen even where a display exists
    int width = 540;
    int height = 960;
    bool sizeGiven = false;        // --width or --height: the window takes the size as given
    std::string screenshotDir;     // PNGs at the first frame, every screenshotEvery s, and the last
    double screenshotEvery = 1.0;  // seconds of game time
    bool realtime = false;
    bool debugDraw = false;         // draw Debug::DrawLine and the wire shapes
    bool simulateNotch = false;     // a notched phone's safe area on the desktop
    std::string quality;            // a quality level's name; empty keeps the project's default
    double clockOffsetSeconds = 0;  // shifts the calendar clock (daily rewards, streaks) for testing
    std::string autoplay;  // "win" or "lose": a bot plays through the real input; empty: a person plays
    int runs = 1;          // runs the bot plays before the app quits
    engine::NetworkReachability internet = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
};

// Brings the engine up, runs the game until it quits, saves, and prints what happened.
// Returns the process exit status.
int Launch(const LaunchOptions& options);

}  // namespace app
