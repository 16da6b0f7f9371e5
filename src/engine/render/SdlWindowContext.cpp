#include "engine/render/SdlWindowContext.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/FramePacer.h"
#include "engine/platform/Sdl.h"
#include "engine/platform/WindowPlacement.h"
#include "engine/platform/WindowSystemErrors.h"

namespace engine {

namespace {
// The usable area of the display the window is on (or the first), and where the window fits in it.
bool FitWindow(SDL_Window* window, int width, int height, bool withBorders, WindowPlacement::Rect& out) {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0) return false;
    WindowPlacement::Borders b;
    if (withBorders && SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0)
        b = WindowPlacement::Borders{};
    out = WindowPlacement::Fit(width, height, {area.x, area.y, area.w, area.h}, b);
    return true;
}
}  // namespace

std::unique_ptr<SdlWindowContext> SdlWindowContext::Open(const std::string& title, int width, int height,
                                                         std::string& error, bool fitToDisplay) {
    if (!Sdl::Acquire(SDL_INIT_VIDEO | SDL_INIT_EVENTS, error)) return nullptr;
    std::unique_ptr<SdlWindowContext> self(new SdlWindowContext());
#if defined(__ANDROID__)
    self->m_gles = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // A window to be fitted is shown once placed: the frame's borders are known only then.
    self->m_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (fitToDisplay ? SDL_WINDOW_HIDDEN : 0));
    if (!self->m_window) {
        error = SDL_GetError();
        return nullptr;  // the destructor gives the subsystem back
    }
    if (fitToDisplay) {
        WindowPlacement::Rect r;
        if (FitWindow(self->m_window, width, height, false, r)) {
            SDL_SetWindowSize(self->m_window, r.width, r.height);
            SDL_SetWindowPosition(self->m_window, r.x, r.y);
        }
        SDL_ShowWindow(self->m_window);
        SDL_PumpEvents();
        // Again with the borders the window manager gave it, which may push the title bar off.
        if (FitWindow(self->m_window, width, height, true, r)) {
            SDL_SetWindowSize(self->m_window, r.width, r.height);
            SDL_SetWindowPosition(self->m_window, r.x, r.y);
        }
    }
    self->m_context = SDL_GL_CreateContext(self->m_window);
    if (!self->m_context) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(self->m_window, self->m_context);
    self->m_vsync = SDL_GL_SetSwapInterval(1) == 0;  // vsync paces a window run
    WindowSystemErrors::Install(self->m_window);
    return self;
}

SdlWindowContext::~SdlWindowContext() {
    // With the display gone, closing anything on it would end the process: the window, the context
    // and SDL's video stay as they are until the process ends.
    if (WindowSystemErrors::DisplayLost()) return;
    void* display = WindowSystemErrors::DisplayOf(m_window);
    // A window the server no longer has (destroyed from outside): SDL would wait for its unmap
    // for ever. The answers to what was sent are awaited first, so such an error has arrived.
    WindowSystemErrors::Sync(display);
    if (WindowSystemErrors::ErrorCount() > 0) return;
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    WindowSystemErrors::Sync(display);
    Sdl::Release(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindowContext::MakeCurrent() {
    SDL_GL_MakeCurrent(m_window, m_context);
}

namespace {
// A steady clock, so a change of the system time cannot distort the time since the last swap.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void SdlWindowContext::Present() {
    // A target frame rate below the display's skips refreshes (FramePacer has the rule).
    const int target = Application::targetFrameRate();
    // m_lastSwap is 0 until the first swap, so the first frame never waits.
    if (target > 0 && m_lastSwap > 0) {
        SDL_DisplayMode mode{};
        // Asked anew each time because the window can move to another display; 0 stands for an
        // unknown rate.
        const int display = SDL_GetWindowDisplayIndex(m_window);
        const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
        const double wait = FramePacer::WaitBeforeSwap(target, hz, m_vsync, Now() - m_lastSwap);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    SDL_GL_SwapWindow(m_window);
    // Read after the swap returns, so time spent blocked in it does not count toward the next
    // frame's elapsed time.
    m_lastSwap = Now();
}

void SdlWindowContext::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(m_window, &width, &height);
}

float SdlWindowContext::PixelsPerPoint() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    // A window 800 units wide with 1600 drawable pixels gives 2. A width of zero gives 1 instead
    // of a division by zero.
    return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

}  // namespace engine
