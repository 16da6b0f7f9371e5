#pragma once

namespace engine {

// The mouse pointer's visibility. Without a window (headless runs, tests) the wish is only
// remembered; a window back end attaches and then carries out the current and every later wish.
// Main thread only.
class Cursor {
public:
    using Apply = void (*)(bool visible);

    static void SetVisible(bool visible);
    static bool visible();

    // Called by the window back end when its window opens (with its way to show or hide the
    // pointer) and with null when it closes.
    static void AttachWindow(Apply apply);
};

}  // namespace engine
