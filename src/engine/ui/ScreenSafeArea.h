#pragma once
#include <optional>

#include "engine/base/Rect.h"

namespace engine {

// The part of the screen no notch or rounded corner covers, in pixels (y up from the bottom).
// Without a platform value it is the whole render target. Desktop builds and tests set one to
// stand in for a notched phone.
class ScreenSafeArea {
public:
    ScreenSafeArea() = delete;

    static Rect safeArea();
    static int height();
    static int width();

    // Overrides what the platform reports; Clear goes back to it.
    static void Set(const Rect& area);
    static void Clear();

private:
    static std::optional<Rect> s_override;
};

}  // namespace engine
