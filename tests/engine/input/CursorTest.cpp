/*
 * Records the calls made to an attached window function to show when a cursor visibility change
 * reaches it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Cursor.h"

namespace {

std::vector<bool> g_applied;
void Record(bool visible) {
    g_applied.push_back(visible);
}

TEST(Cursor, WithoutAWindowOnlyTheWishIsKeptAndAWindowTakesItOver) {
    g_applied.clear();
    engine::Cursor::SetVisible(false);
    EXPECT_FALSE(engine::Cursor::visible());
    engine::Cursor::AttachWindow(&Record);  // the window starts with the current wish
    engine::Cursor::SetVisible(false);      // no change, nothing to do
    engine::Cursor::SetVisible(true);
    engine::Cursor::AttachWindow(nullptr);
    engine::Cursor::SetVisible(false);
    EXPECT_EQ(g_applied, (std::vector<bool>{false, true}));
    // The wish is static and outlives the test, so it is set back to visible for whatever runs
    // next.
    engine::Cursor::SetVisible(true);
}

}  // namespace
