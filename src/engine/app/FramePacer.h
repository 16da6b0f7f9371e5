#pragma once

namespace engine {

// How a window run honours Application::targetFrameRate. Headless runs ignore it: they run on the
// fixed clock as fast as they can (or paced by --realtime).
// - With vsync the display shows a frame at its refresh; a target at or above the display's rate
//   (or none, -1) shows every refresh. A lower target shows every Nth refresh, N = the display
//   rate over the target, rounded (60 Hz: target 30 gives every 2nd, 20 every 3rd, 45 every 1st).
//   The loop skips refreshes by waiting until half a refresh before the Nth one is due and then
//   swapping, so vsync lands the frame on that refresh.
// - Without vsync (the driver refuses it) the loop waits until 1/target after the last frame.
// An unknown display rate counts as 60 Hz.
class FramePacer {
public:
    // Refreshes per shown frame with vsync; at least 1.
    static int RefreshesPerFrame(int targetFrameRate, int displayHz);
    // Seconds to wait before swapping, `sinceLastSwap` seconds after the last swap returned.
    static double WaitBeforeSwap(int targetFrameRate, int displayHz, bool vsync, double sinceLastSwap);
};

}  // namespace engine
