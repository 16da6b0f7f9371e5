#pragma once
#include <filesystem>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/Event.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The running app: its names, folders, and the pause/quit life cycle.
class Application {
public:
    static const std::string& version();
    static const std::string& productName();
    static const std::string& companyName();

    // Where the player's data lives: --data-dir, or the XDG data folder + product name.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    // The game's content folder (assets/).
    static const std::filesystem::path& dataPath();
    static void SetDataPath(const std::filesystem::path& path);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    static bool isPaused();
    static bool isQuitting();
    static bool isQuitRequested();

    // Asks the main loop to end the run after the current frame, through the quit path.
    static void Quit();
    // Pause/resume (window minimised, app sent to the background): behaviours, then listeners.
    static void SetPaused(bool paused);
    // The quit path: OnApplicationQuit of every behaviour, the quitting listeners, then stored
    // settings are saved. Runs once. True when the data is safely on disk: saved, or unchanged and
    // already there; false when the save failed (its error was logged) or the folder was never usable.
    static bool RunQuit();

    // Frames per second a window run aims for; -1 (the default, also for 0 or less) is the display's
    // own rate. Headless runs ignore it. The rule is FramePacer's.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    static Event<void(bool)>& pauseChanged();
    static Event<void()>& quitting();
    static Event<void()>& lowMemory();
    static Event<Debug::LogMessageHandler>& logMessageReceived() { return Debug::logMessageReceived(); }

    // SIGINT and SIGTERM ask for the quit path instead of killing the process.
    static void InstallSignalHandlers();
    // Set by a signal; the main loop checks it once a frame.
    static bool TakeSignalQuitRequest();

    // Back to the state before start-up (tests).
    static void ResetForTests();
};

}  // namespace engine
