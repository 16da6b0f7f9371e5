// A default window shrinks to the usable area, keeping its shape, with its frame wholly on screen.
#include <gtest/gtest.h>

#include "engine/platform/WindowPlacement.h"

namespace {

using engine::WindowPlacement;

TEST(WindowPlacement, ShrinksToTheUsableAreaKeepingTheShapeAndTheFrameOnScreen) {
    struct Case {
        const char* what;
        int width, height;
        WindowPlacement::Rect usable;
        WindowPlacement::Borders borders;
        WindowPlacement::Rect expected;
    };
    const Case cases[] = {
        // 1366x768 with a 20 px title bar and 5 px bottom edge: 768 - 25 = 743 tall, 743 * 9/16 wide.
        {"laptop", 540, 960, {0, 0, 1366, 768}, {20, 1, 5, 1}, {474, 20, 417, 743}},
        // A panel along the top moves the usable area down.
        {"panel", 540, 960, {0, 32, 1366, 736}, {20, 1, 5, 1}, {483, 52, 399, 711}},
        {"fits: centred as asked", 540, 960, {0, 0, 1920, 1080}, {}, {690, 60, 540, 960}},
        // A landscape screen narrower than the window's width: the width is short first.
        {"narrow", 960, 540, {0, 0, 800, 1200}, {}, {0, 375, 800, 450}},
        {"second display", 540, 960, {1920, 0, 1366, 768}, {}, {1920 + 467, 0, 432, 768}},
        {"no room at all: the smallest window", 540, 960, {0, 0, 4, 4}, {}, {0, 0, 16, 16}},
    };
    for (const Case& c : cases) {
        const WindowPlacement::Rect r = WindowPlacement::Fit(c.width, c.height, c.usable, c.borders);
        EXPECT_EQ(r, c.expected) << c.what << ": got " << r.x << "," << r.y << " " << r.width << "x"
                                 << r.height;
        if (c.usable.width > 100) {
            // The frame is inside the usable area.
            EXPECT_GE(r.x - c.borders.left, c.usable.x) << c.what;
            EXPECT_GE(r.y - c.borders.top, c.usable.y) << c.what;
            EXPECT_LE(r.x + r.width + c.borders.right, c.usable.x + c.usable.width) << c.what;
            EXPECT_LE(r.y + r.height + c.borders.bottom, c.usable.y + c.usable.height) << c.what;
        }
    }
}

}  // namespace
