#include "engine/platform/WindowSystemErrors.h"

#include <fmt/format.h>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"

#if defined(__linux__) && !defined(__ANDROID__) && __has_include(<X11/Xlib.h>)
#include <dlfcn.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#define TESSEL_X11_ERRORS 1
#endif

namespace engine {

namespace {
int s_errors = 0;
bool s_lost = false;

#ifdef TESSEL_X11_ERRORS

const char* CodeName(int code) {
    switch (code) {
        case BadWindow:
            return "BadWindow";
        case BadPixmap:
            return "BadPixmap";
        case BadMatch:
            return "BadMatch";
        case BadDrawable:
            return "BadDrawable";
        case BadAlloc:
            return "BadAlloc";
        default:
            return "X error";
    }
}

// Called inside Xlib: no Xlib call may be made from here. Only the first error is said; a gone
// window fails every request after it.
int OnError(Display*, XErrorEvent* e) {
    if (s_errors++ == 0)
        Debug::LogWarning(
            fmt::format("The window system refused a request ({} {}, request {}, resource 0x{:x}); "
                        "the window is gone, so the game quits.",
                        CodeName(e->error_code), static_cast<int>(e->error_code),
                        static_cast<int>(e->request_code), e->resourceid));
    Application::Quit();
    return 0;
}

// Xlib's own handlers for a lost display end the process: the first after printing, the exit
// handler after any other. Returning from both leaves the display marked dead (later calls on it
// return at once) and the main loop goes through the quit path.
int OnLostDisplay(Display*) {
    if (!s_lost) {
        s_lost = true;
        Debug::LogWarning("The connection to the display was lost; the game quits.");
    }
    Application::Quit();
    return 0;
}
void OnLostDisplayExit(Display*, void*) {}
#endif
}  // namespace

void WindowSystemErrors::Install(SDL_Window* window) {
#ifdef TESSEL_X11_ERRORS
    auto* display = static_cast<Display*>(DisplayOf(window));
    if (!display) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
    using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
    using SetExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"))) set(&OnError);
    // Only libX11 1.7 and later can survive a lost display; before, it still ends the process.
    auto setExit = reinterpret_cast<SetExitHandler>(dlsym(x11, "XSetIOErrorExitHandler"));
    auto setIo = reinterpret_cast<SetIoHandler>(dlsym(x11, "XSetIOErrorHandler"));
    if (setExit && setIo) {
        setIo(&OnLostDisplay);
        setExit(display, &OnLostDisplayExit, nullptr);
    }
    dlclose(x11);  // NOLOAD took a reference of its own; SDL keeps the library loaded
#else
    (void)window;
#endif
}

void* WindowSystemErrors::DisplayOf(SDL_Window* window) {
#ifdef TESSEL_X11_ERRORS
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.display;
#else
    (void)window;
#endif
    return nullptr;
}

void WindowSystemErrors::Sync(void* display) {
#ifdef TESSEL_X11_ERRORS
    if (!display) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using SyncFn = int (*)(Display*, Bool);
    if (auto sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync")))
        sync(static_cast<Display*>(display), False);
    dlclose(x11);
#else
    (void)display;
#endif
}

bool WindowSystemErrors::DisplayLost() {
    return s_lost;
}

int WindowSystemErrors::ErrorCount() {
    return s_errors;
}

}  // namespace engine
