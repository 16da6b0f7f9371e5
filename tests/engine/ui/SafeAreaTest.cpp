// A panel fitted to the screen's safe area under a root canvas, and the UI demo scene on it.
#include <cmath>

#include "UIFixture.h"
#include "engine/app/Application.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace enginetest {
namespace {

using engine::Rect;
using engine::Screen;

class SafeAreaTest : public UITest {
protected:
    // The simulated notch and the reported area are static state that would reach the next test,
    // so they are reset before the base fixture is torn down.
    void TearDown() override {
        Screen::Reset();
        UITest::TearDown();
    }
};

// One panel and one fitter go through all the cases, so each case sets both axes again. The canvas
// has no scaler, and the expected corners are in pixels of the 1000 x 2000 screen.
TEST_F(SafeAreaTest, ThePanelCoversTheSafeAreaOnTheAxesItConformsTo) {
    auto* canvas = MakeCanvas(1000, 2000);
    auto* panel = MakeElement(canvas, "Safe Area");
    auto* fitter = panel->gameObject()->AddComponent<engine::SafeArea>();
    struct Case {
        const char* name;
        bool notch;
        bool reported;  // the platform reports `area`
        Rect area;
        // An axis that does not conform is expected to span the whole screen, whatever area is
        // reported.
        bool x, y;
        float x0, y0, x1, y1;
    };
    // y grows upwards: the bottom band is cut off from 0 and the top band from 2000.
    const float bottom = 2000 * Screen::NOTCH_BOTTOM_BAND, top = 2000 * (1 - Screen::NOTCH_TOP_BAND);
    // A width of NaN makes the right edge NaN too, so that edge falls back to 1000 while the left
    // stays at 90. The height is still good: 40 + 1860 = 1900.
    const float nan = std::nanf("");
    for (const Case& c : {
             Case{"the whole screen", false, false, {}, true, true, 0, 0, 1000, 2000},
             Case{"the simulated notch", true, false, {}, true, true, 0, bottom, 1000, top},
             Case{"a landscape notch on the left", false, true, Rect::MinMaxRect(90, 40, 1000, 2000), true,
                  true, 90, 40, 1000, 2000},
             Case{"only y conforms", false, true, Rect::MinMaxRect(90, 40, 900, 1900), false, true, 0, 40,
                  1000, 1900},
             Case{"only x conforms", false, true, Rect::MinMaxRect(90, 40, 900, 1900), true, false, 90, 0,
                  900, 2000},
             Case{"edges that are no number stay at the screen's", false, true, Rect(90, 40, nan, 1860), true,
                  true, 90, 40, 1000, 1900},
             Case{"an area inside out keeps the screen", false, true, Rect::MinMaxRect(800, 1500, 200, 100),
                  true, true, 0, 0, 1000, 2000},
         }) {
        SCOPED_TRACE(c.name);
        // Reset has to come first: it drops the area reported by the previous case, and placed
        // later it would wipe this case's own settings.
        Screen::Reset();
        Screen::SetSimulateNotch(c.notch);
        if (c.reported) Screen::SetSafeArea(c.area);
        fitter->SetConformX(c.x);
        fitter->SetConformY(c.y);
        Frame();
        EXPECT_CORNERS(panel, c.x0, c.y0, c.x1, c.y1);
    }
}

TEST_F(SafeAreaTest, ThePanelFollowsAChangeOfTheAreaOrTheScreen) {
    auto* canvas = MakeCanvas(1000, 2000);
    auto* panel = MakeElement(canvas, "Safe Area");
    panel->gameObject()->AddComponent<engine::SafeArea>();
    // The title is anchored to the panel's top edge and has its pivot there, so its 100 units hang
    // from 2000 down to 1900. It moves when the panel's top does, which shows that the change
    // reaches the children.
    auto* child = MakeElement(panel, "Title");
    child->SetAnchorMin({0, 1});
    child->SetAnchorMax({1, 1});
    child->SetPivot({0.5f, 1});
    child->SetSizeDelta({0, 100});
    Frame();
    EXPECT_CORNERS(child, 0, 1900, 1000, 2000);
    Screen::SetSimulateNotch(true);
    Frame();
    EXPECT_CORNERS(child, 0, 2000 * (1 - Screen::NOTCH_TOP_BAND) - 100, 1000,
                   2000 * (1 - Screen::NOTCH_TOP_BAND));
    // A rotated or resized screen: the same bands of the new height.
    engine::RenderWorld::SetTargetSize(500, 800);
    Frame();
    EXPECT_CORNERS(panel, 0, 800 * Screen::NOTCH_BOTTOM_BAND, 500, 800 * (1 - Screen::NOTCH_TOP_BAND));
}

// Compares the first three channels, each within 3 inclusive: for 0x1B, which is 27, anything from
// 24 to 30 passes. The fourth is ignored.
bool Near(const std::array<int, 4>& px, int r, int g, int b) {
    return std::abs(px[0] - r) <= 3 && std::abs(px[1] - g) <= 3 && std::abs(px[2] - b) <= 3;
}

class UIDemoNotchTest : public SafeAreaTest {
protected:
    // The data path and the scene loader are set before the test loads its scene by name.
    void SetUp() override {
        SafeAreaTest::SetUp();
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        engine::ContentLoader::InstallSceneLoader();
    }
    void TearDown() override {
        SafeAreaTest::TearDown();
        engine::Resources::UnloadAll();
        // The loader and the data path are static as well and would otherwise outlive the test.
        engine::SceneManager::SetSceneLoader(nullptr);
        engine::Application::ResetForTests();
    }
};

TEST_F(UIDemoNotchTest, TheDemoKeepsItsUIInsideTheNotchedSafeAreaAndShowsTheBands) {
    REQUIRE_OFFSCREEN();
    Screen::SetSimulateNotch(true);
    // In place before the load, so errors raised while the scene loads are caught too.
    ErrorLog log;
    ASSERT_TRUE(engine::SceneManager::LoadScene("UIDemo"));
    Frame();
    EXPECT_TRUE(log.errors.empty());
    const Rect safe = Screen::safeArea();
    for (engine::RectTransform* rt : engine::FindObjectsOfType<engine::RectTransform>()) {
        // An element with a Canvas is skipped, as a root canvas covers the bands as well. The
        // bounds below are checked in y because the simulated bands lie at the top and bottom.
        if (rt->GetComponent<engine::Canvas>()) continue;
        const auto [lo, hi] = Corners(rt);
        // Rows scrolled out of the list's view are clipped by it; the rest sits inside.
        const engine::Transform* parent = rt->transform()->parent();
        if (parent && parent->gameObject()->name == "Content") continue;
        if (rt->gameObject()->name == "Content") continue;
        EXPECT_GE(lo.y, safe.yMin() - 1e-3f) << rt->gameObject()->name;
        EXPECT_LE(hi.y, safe.yMax() + 1e-3f) << rt->gameObject()->name;
    }
    // The bands are the camera's black; the panel's colour starts right inside them.
    const auto f = Read();
    EXPECT_TRUE(Near(f.At(0, H - 1), 0, 0, 0));
    EXPECT_TRUE(Near(f.At(0, 0), 0, 0, 0));
    // Rows count upwards like the safe area, so these two samples lie just inside its top and
    // bottom edges. Column 0 works because the panel reaches the screen's left edge.
    EXPECT_TRUE(Near(f.At(0, static_cast<int>(safe.yMax()) - 1), 0x1B, 0x22, 0x33));
    EXPECT_TRUE(Near(f.At(0, static_cast<int>(safe.yMin()) + 1), 0x1B, 0x22, 0x33));

    // Without the notch the panel covers the whole screen, as the demo always looked.
    Screen::SetSimulateNotch(false);
    Frame();
    const auto g = Read();
    EXPECT_TRUE(Near(g.At(0, H - 1), 0x1B, 0x22, 0x33));
    EXPECT_TRUE(Near(g.At(0, 0), 0x1B, 0x22, 0x33));
}

}  // namespace
}  // namespace enginetest
