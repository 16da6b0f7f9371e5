/*
 * Holds the process-wide app state in one static struct, with quit signals kept in a separate
 * flag. Quit() and the signal handler only leave a request; the main loop picks it up between
 * frames and then calls RunQuit, which notifies behaviours and listeners before settling whether
 * stored settings were saved. Pause changes take effect at once instead, inside SetPaused.
 */
#include "engine/app/Application.h"

#include <csignal>
#include <cstdlib>
#include <optional>

#include <atomic>

#include "engine/app/ProjectSettings.h"
#include "engine/app/Runtime.h"
#include "engine/prefs/StoredSettings.h"

namespace engine {

namespace {
struct AppState {
    // Empty means not worked out yet; the getter fills it on first use.
    std::filesystem::path persistentDataPath;
    std::filesystem::path dataPath = TESSEL_ASSETS_DIR;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool paused = false;
    bool quitting = false;
    bool quitRequested = false;
    bool quitSaved = false;
    int targetFrameRate = -1;
};
AppState s;
// A signal handler may interrupt any code, so it only writes this flag, of the type the language
// allows for that.
volatile std::sig_atomic_t s_signalQuit = 0;

void OnSignal(int) {
    s_signalQuit = 1;
}

// A product name is one folder name: no separators, no "." or "..".
std::string FolderNameFor(const std::string& product) {
    // "Foo/Bar" becomes "Foo_Bar"; an empty name would otherwise make the shared parent folder the
    // data folder.
    std::string out;
    for (char c : product) out += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    if (out.empty() || out == "." || out == "..") out = "TesselRunner";
    return out;
}
}  // namespace

const std::string& Application::version() {
    return ProjectSettings::version();
}
const std::string& Application::productName() {
    return ProjectSettings::productName();
}
const std::string& Application::companyName() {
    return ProjectSettings::companyName();
}

const std::filesystem::path& Application::persistentDataPath() {
    // Worked out once and kept, so a later change of product name or environment does not move the
    // folder. With HOME=/home/u, no XDG_DATA_HOME and product "Foo", it is
    // /home/u/.local/share/Foo.
    if (s.persistentDataPath.empty()) {
        std::filesystem::path base;
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
            base = xdg;
        } else {
            const char* home = std::getenv("HOME");
            base = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
        }
        s.persistentDataPath = base / FolderNameFor(ProjectSettings::productName());
    }
    return s.persistentDataPath;
}

void Application::SetPersistentDataPath(const std::filesystem::path& path) {
    // Made absolute now, so a later change of working directory cannot redirect it.
    s.persistentDataPath = std::filesystem::absolute(path);
}
const std::filesystem::path& Application::dataPath() {
    return s.dataPath;
}
void Application::SetDataPath(const std::filesystem::path& path) {
    s.dataPath = path;
}

NetworkReachability Application::internetReachability() {
    return s.reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
    s.reachability = r;
}

bool Application::isPaused() {
    return s.paused;
}
bool Application::isQuitting() {
    return s.quitting;
}
bool Application::isQuitRequested() {
    return s.quitRequested;
}

void Application::Quit() {
    s.quitRequested = true;
}

Event<void(bool)>& Application::pauseChanged() {
    static Event<void(bool)> e;
    return e;
}
Event<void()>& Application::quitting() {
    static Event<void()> e;
    return e;
}
Event<void()>& Application::lowMemory() {
    static Event<void()> e;
    return e;
}

void Application::SetPaused(bool paused) {
    if (s.paused == paused) return;
    // Set before anyone is told, so handlers already see the new state and a nested call with the
    // same value returns early.
    s.paused = paused;
    Runtime::SendApplicationPause(paused);
    pauseChanged().Raise(paused);
}

bool Application::RunQuit() {
    // A second call, even from a quit handler, repeats no notifications; while the first is still
    // running it gets false, as the result is not settled yet.
    if (s.quitting) return s.quitSaved;
    s.quitting = true;
    s.quitRequested = true;
    // Counted before the handlers run, so a difference afterwards shows that one of them tried to
    // save.
    const uint64_t savesBefore = StoredSettings::SaveAttempts();
    Runtime::SendApplicationQuit();
    quitting().Raise();
    // A quit handler (the framework's start-up) may have saved this very state already; a second try
    // would only repeat its error line.
    const std::optional<bool> handlerSaved = StoredSettings::SaveAttempts() != savesBefore
                                                 ? StoredSettings::LastSaveResultIfUnchanged()
                                                 : std::nullopt;
    if (StoredSettings::IsOpen())
        s.quitSaved = handlerSaved ? *handlerSaved : StoredSettings::Save();
    else
        // A folder that could not be used was reported when it was opened; nothing reached the disk.
        s.quitSaved = StoredSettings::FilePath().empty();
    return s.quitSaved;
}

void Application::InstallSignalHandlers() {
    // Zeroed flags leave out SA_RESTART, so a signal can interrupt a blocking system call instead
    // of having it resumed.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal saves too, unless the run was started to ignore hang-ups (nohup).
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
}

bool Application::TakeSignalQuitRequest() {
    if (!s_signalQuit) return false;
    s_signalQuit = 0;
    return true;
}

// Frame pacing: see FramePacer for how a window run honours it.
int Application::targetFrameRate() {
    return s.targetFrameRate;
}

void Application::SetTargetFrameRate(int fps) {
    // Any value at or below 0 means the platform's own rate.
    s.targetFrameRate = fps <= 0 ? -1 : fps;
}

void Application::ResetForTests() {
    // Listeners on the events and a pending signal live outside this struct and stay.
    s = AppState{};
}

}  // namespace engine
