#pragma once
#include <cstdint>

union SDL_Event;

namespace engine {

// Turns SDL's events into the engine's: the mouse is pointer 0 and fingers take pointers 0 to 9 in
// the order they touch (pixels of the drawable, y up); the wheel and typed text go to Input;
// closing the window asks for the quit path, minimising or losing focus lets go of what is held and
// pauses the application, and coming back resumes it.
class WindowEvents {
public:
    // Drains SDL's queue (the video or events subsystem must be started).
    static void Pump();
    // Blocks until an event comes (at most `seconds`), then drains the queue like Pump: what a
    // paused window run does instead of frames.
    static void Wait(double seconds);
    static void Handle(const SDL_Event& event);
    // The drawable's size in pixels and how many of them one window unit is (high-DPI screens).
    static void SetDrawable(int width, int height, float pixelsPerPoint);
    // Whether the quit came from the window (its close button, the window manager, the session
    // ending) since the last Reset, so a run can say why it ended.
    static bool closed();
    static void Reset();
};

}  // namespace engine
