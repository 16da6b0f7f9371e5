#pragma once

namespace engine {

// Where a default window goes: the largest size of the asked shape, at most the asked size, whose
// frame (the window manager's borders included) fits the usable area of the display (the screen
// less panels and docks), centred in it. Positions are of the window's content, as SDL takes them.
class WindowPlacement {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    struct Borders {
        int top = 0, left = 0, bottom = 0, right = 0;
    };
    // The smallest side a window is given, however small the area.
    static constexpr int MIN_SIDE = 16;

    static Rect Fit(int width, int height, const Rect& usable, const Borders& borders);
};

}  // namespace engine
