// The screen's size, density and safe area, as the UI and the safe-area canvas read them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/Debug.h"
#include "engine/platform/WindowEvents.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Screen.h"

namespace {

using engine::Rect;
using engine::Screen;

// The size given to the render world, 1000 x 2000, is what Screen reports as width and height, so
// each expected safe area below can be worked out from these two numbers.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), 1000, 2000);
    }
    // Density, safe area and window state are static and would outlive the test; without these
    // resets the 2x density set in one test would show up in the next.
    void TearDown() override {
        Screen::Reset();
        engine::WindowEvents::Reset();
        engine::RenderWorld::Shutdown();
    }
};

TEST_F(ScreenTest, SafeAreaIsTheWholeScreenUnlessSetOrSimulated) {
    EXPECT_EQ(Screen::width(), 1000);
    EXPECT_EQ(Screen::height(), 2000);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1000, 2000));

    Screen::SetSimulateNotch(true);
    const Rect notched = Screen::safeArea();
    // y runs upward from the bottom: the lower band lifts yMin above 0, the upper one pulls yMax
    // below 2000, and the width stays whole.
    EXPECT_FLOAT_EQ(notched.yMin(), 2000 * Screen::NOTCH_BOTTOM_BAND);
    EXPECT_FLOAT_EQ(notched.yMax(), 2000 * (1 - Screen::NOTCH_TOP_BAND));
    EXPECT_FLOAT_EQ(notched.width, 1000);

    // What a platform reports wins over the simulation.
    Screen::SetSafeArea(Rect::MinMaxRect(0, 100, 1000, 1900));
    EXPECT_EQ(Screen::safeArea(), Rect::MinMaxRect(0, 100, 1000, 1900));
    Screen::ClearSafeArea();
    // The simulation was never switched off, so dropping the reported area uncovers it again.
    EXPECT_EQ(Screen::safeArea(), notched);
}

TEST_F(ScreenTest, DensityFollowsTheWindowAndRefusesNonsense) {
    EXPECT_FLOAT_EQ(Screen::dpi(), Screen::DEFAULT_DPI);
    engine::WindowEvents::SetDrawable(1080, 1920, 2.0f);
    EXPECT_FLOAT_EQ(Screen::dpi(), 2 * Screen::DEFAULT_DPI);
    engine::Debug::SetStderrEnabled(false);
    // NaN and a negative value must each leave the last good density in place.
    Screen::SetDpi(std::nanf(""));
    Screen::SetDpi(-3);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_FLOAT_EQ(Screen::dpi(), 2 * Screen::DEFAULT_DPI);
}

}  // namespace
