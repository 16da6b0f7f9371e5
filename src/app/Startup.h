#pragma once
#include <string>

namespace app {

struct LaunchOptions {
    std::string dataDir;
    std::string assetsDir;
    std::string scene;
    std::string inputScript;
    double maxSeconds = 0;
    int framesPerSecond = 60;
    bool noRender = false;
};

// Brings the engine up, runs the game until it quits, saves, and prints what happened.
// Returns the process exit status.
int Launch(const LaunchOptions& options);

}  // namespace app
