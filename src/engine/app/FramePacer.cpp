/*
 * Turns a target frame rate into a wait before the next swap, counted in whole display refreshes
 * with vsync and in plain elapsed time without.
 */
#include "engine/app/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int Hz(int displayHz) {
    return displayHz > 0 ? displayHz : 60;
}
}  // namespace

int FramePacer::RefreshesPerFrame(int targetFrameRate, int displayHz) {
    const int hz = Hz(displayHz);
    if (targetFrameRate <= 0 || targetFrameRate >= hz) return 1;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(hz) / targetFrameRate)));
}

double FramePacer::WaitBeforeSwap(int targetFrameRate, int displayHz, bool vsync, double sinceLastSwap) {
    if (targetFrameRate <= 0) return 0;
    double due;
    if (vsync) {
        const int n = RefreshesPerFrame(targetFrameRate, displayHz);
        if (n <= 1) return 0;
        // At 60 Hz with target 30, n is 2, so the wait ends 1.5/60 = 0.025 s after the last swap.
        due = (n - 0.5) / Hz(displayHz);
    } else {
        due = 1.0 / targetFrameRate;
    }
    return std::max(0.0, due - sinceLastSwap);
}

}  // namespace engine
