#pragma once

struct SDL_Window;

namespace engine {

// Xlib answers an error from the X server (a window destroyed from outside, then BadDrawable on the
// next swap) and a lost display by ending the process, so the player's data would never be saved.
// Installed, both ask for the quit path instead: the run ends after its frame, saves and exits as
// any other. Xlib is reached through the copy SDL loaded, so nothing links it; elsewhere (Wayland,
// phones) this does nothing.
class WindowSystemErrors {
public:
    // For SDL's connection, once its window is open; again is harmless.
    static void Install(SDL_Window* window);
    // The X connection of a window, for Sync; null off X11.
    static void* DisplayOf(SDL_Window* window);
    // Waits for the server's answers to everything sent so far, so the errors they carry (closing a
    // window that is already gone) reach the handler before SDL puts Xlib's own back at shutdown.
    static void Sync(void* display);
    // Whether the display went away: nothing may be closed on it any more, SDL's other connections
    // to it included (closing one would end the process).
    static bool DisplayLost();
    // X errors seen since the start (tests).
    static int ErrorCount();
};

}  // namespace engine
