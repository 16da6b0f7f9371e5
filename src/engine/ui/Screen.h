#pragma once
#include <optional>

#include "engine/base/Rect.h"

namespace engine {

// The screen the game draws on: its size in pixels (the render target's), its density, and the
// part no notch or rounded corner covers. Main thread only.
//
// The safe area is, in this order: an area set with SetSafeArea (the platform, or a test); the
// simulated notch's area when SetSimulateNotch is on (the desktop standing in for a notched phone);
// else the whole screen. Pixels, y up from the bottom.
class Screen {
public:
    Screen() = delete;

    static int width();
    static int height();
    // Dots per inch. The desktop window reports 96 per point scaled by its pixel density; without a
    // window it is 96 unless a platform or test sets another.
    static float dpi();
    static void SetDpi(float dpi);

    static Rect safeArea();
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();

    // A notched phone's bands: the top 5.4 % and the bottom 4.1 % of the height.
    static constexpr float NOTCH_TOP_BAND = 0.054f;
    static constexpr float NOTCH_BOTTOM_BAND = 0.041f;
    static bool simulateNotch();
    static void SetSimulateNotch(bool simulate);

    // Back to the defaults (tests, shutdown).
    static void Reset();

    static constexpr float DEFAULT_DPI = 96.0f;

private:
    static std::optional<Rect> s_safeArea;
    static float s_dpi;
    static bool s_simulateNotch;
};

}  // namespace engine
