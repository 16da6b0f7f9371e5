/*
 * Checks that a panel is inset to the screen's safe area, with the top and bottom switched
 * separately. Safe areas are given in screen pixels and the expected offsets in canvas units, so
 * each value passes through the canvas scale. The fit is applied on the first frame and again when
 * the panel's hierarchy changes.
 */
#include <cmath>
#include <limits>

#include "CoreUIFixture.h"
#include "engine/ui/CanvasScaler.h"

namespace coreuitest {
namespace {

using TSCore::UI::TesselCanvas;

class TesselCanvasTest : public CoreUITest {
protected:
    // The 2000 px screen shown on a canvas 1000 high, with a full-size panel carrying the fit.
    TesselCanvas* MakePanel(bool top, bool bottom) {
        // With a factor of 2, a band of 100 px becomes 100 / 2 = 50 canvas units.
        m_canvas->gameObject()->AddComponent<engine::CanvasScaler>()->SetScaleFactor(2);
        engine::GameObject* panel = engine::GameObject::Create("SafeArea");
        panel->transform()->SetParent(m_canvas->transform(), false);
        m_panel = panel->AddComponent<engine::RectTransform>();
        auto* fit = panel->AddComponent<TesselCanvas>();
        fit->m_canvas = m_canvas;
        fit->m_useTopSafeArea = top;
        fit->m_useBottomSafeArea = bottom;
        return fit;
    }
    engine::RectTransform* m_panel = nullptr;
};

TEST_F(TesselCanvasTest, TheSafeAreaMovesTheEdgesInByCanvasUnits) {
    // expectTop is negative because offsetMax is measured from the top anchor and moving inwards
    // goes down: an area ending at 1900 of 2000 px gives -(100 / 2) = -50.
    struct Case {
        bool top, bottom;
        engine::Rect area;
        float expectBottom, expectTop;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {true, true, engine::Rect::MinMaxRect(0, 100, W, 1900), 50, -50},
        {true, false, engine::Rect::MinMaxRect(0, 100, W, 1900), 0, -50},
        {false, true, engine::Rect::MinMaxRect(0, 100, W, 1900), 50, 0},
        {true, true, engine::Rect(0, 0, W, H), 0, 0},
        // Not a number: no band on that side, never a squashed canvas.
        {true, true, engine::Rect(0, nan, W, nan), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + std::to_string(c.bottom) + " " + std::to_string(c.area.yMin()));
        // Starts each case with a new canvas and panel. TearDown also resets the screen, so the
        // safe area has to be set after SetUp; the test's own TearDown matches the last SetUp.
        TearDown();
        SetUp();
        engine::Screen::SetSafeArea(c.area);
        MakePanel(c.top, c.bottom);
        Frame();  // Start
        // The anchors stay fully stretched; the inset lies in the offsets alone.
        EXPECT_EQ(m_panel->anchorMin(), engine::Vector2(0, 0));
        EXPECT_EQ(m_panel->anchorMax(), engine::Vector2(1, 1));
        EXPECT_FLOAT_EQ(m_panel->offsetMin().y, c.expectBottom);
        EXPECT_FLOAT_EQ(m_panel->offsetMax().y, c.expectTop);
    }
}

TEST_F(TesselCanvasTest, AppliedAgainWhenTheHierarchyChanges) {
    MakePanel(true, true);
    Frame();
    EXPECT_FLOAT_EQ(m_panel->offsetMin().y, 0) << "the whole screen is safe";
    engine::Screen::SetSafeArea(engine::Rect::MinMaxRect(0, 100, W, 1900));
    engine::GameObject* child = engine::GameObject::Create("Screen");
    // Gaining a child is the change that makes the panel read the new safe area.
    child->transform()->SetParent(m_panel->transform(), false);
    Frame();
    EXPECT_FLOAT_EQ(m_panel->offsetMin().y, 50);
    EXPECT_FLOAT_EQ(m_panel->offsetMax().y, -50);
}

}  // namespace
}  // namespace coreuitest
