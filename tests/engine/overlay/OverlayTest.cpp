// The immediate-mode overlay: OnGUI drawing over the scene, buttons, and who gets the pointer.
#include <cmath>
#include <functional>

#include <imgui.h>

#include "OverlayFixture.h"
#include "engine/input/Input.h"
#include "engine/overlay/GUI.h"
#include "engine/overlay/ImmediateOverlay.h"
#include "engine/scene/Behaviour.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::GUI;
using engine::Input;
using engine::PointerEvent;
using engine::PointerEventType;
using engine::Rect;

// Runs the given drawing in its OnGUI.
class Drawer : public engine::Behaviour {
public:
    std::function<void()> draw;
    int passes = 0;

protected:
    // The count goes up before the empty check, so passes tells how often the overlay ran OnGUI,
    // whether or not there was anything to draw.
    void OnGUI() override {
        ++passes;
        if (draw) draw();
    }
};

class OverlayTest : public OverlayFixture {
protected:
    // The component belongs to its GameObject, so the pointer is just for looking at it. The
    // drawings passed in capture test locals by reference and run inside Frame(). TearDown
    // uninstalls the overlay before the rest of the world goes, so no pass runs once those locals
    // are gone.
    Drawer* MakeDrawer(std::function<void()> draw) {
        auto* d = engine::GameObject::Create("GUI")->AddComponent<Drawer>();
        d->draw = std::move(draw);
        return d;
    }
};

// Each channel may be off by 3 to absorb rounding: 252 passes for 255, 251 does not. Alpha, px[3],
// is not compared.
bool IsColor(const std::array<int, 4>& px, int r, int g, int b) {
    return std::abs(px[0] - r) <= 3 && std::abs(px[1] - g) <= 3 && std::abs(px[2] - b) <= 3;
}

TEST_F(OverlayTest, BoxPaintsItsColourOverTheSceneAndOnlyWhereItIs) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    MakeCube({0, 0, 5}, MakeMaterial(Color::red()));
    engine::GUIStyle green = engine::GUIStyle::box();
    green.backgroundColor = Color(0, 1, 0, 1);
    // The top half of the target, from the top-left corner down.
    MakeDrawer([&] { GUI::Box(Rect(0, 0, W, H / 2.0f), "", green); });
    Frame();
    const auto f = Read();
    // Pixels count from the bottom: the upper rows are the box, the lower ones the scene.
    EXPECT_TRUE(IsColor(f.At(2, H - 3), 0, 255, 0));
    EXPECT_TRUE(IsColor(f.At(W / 2, H * 3 / 4), 0, 255, 0)) << "over the cube too";
    EXPECT_TRUE(IsColor(f.At(2, 2), 0, 0, 255));
    // Three rows under the box's lower edge the cube must show through, which pins the edge from
    // below as the sample over the cube does from above.
    EXPECT_TRUE(IsColor(f.At(W / 2, H / 2 - 3), 255, 0, 0));
    EXPECT_EQ(engine::RenderWorld::drawCallsLastFrame(), 1) << "overlay commands are not scene draws";
}

// What is shown (and what a screenshot takes) is read just before the frame is shown.
std::array<int, 4> s_shownTopLeft;
TEST_F(OverlayTest, TheOverlayIsInTheFrameWhenItIsShown) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    engine::GUIStyle white = engine::GUIStyle::box();
    white.backgroundColor = Color::white();
    MakeDrawer([&] { GUI::Box(Rect(0, 0, 8, 8), "", white); });
    // Cleared first, so the test fails if the listener never runs or ReadPixels gives up: all
    // zeros is not white.
    s_shownTopLeft = {};
    engine::RenderWorld::SetFrameListener([] {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!engine::RenderWorld::backend()->ReadPixels(rgba, w, h)) return;
        // Four bytes a pixel, rows from the bottom: column 2 of the second row from the top, well
        // inside the 8 by 8 box. For a 100 by 50 picture that is (48 * 100 + 2) * 4 = 19208.
        const size_t i = (static_cast<size_t>(h - 2) * static_cast<size_t>(w) + 2) * 4;
        s_shownTopLeft = {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    });
    Frame();
    engine::RenderWorld::SetFrameListener(nullptr);
    EXPECT_TRUE(IsColor(s_shownTopLeft, 255, 255, 255));
}

TEST_F(OverlayTest, TextIsWrittenInTheTextColourAtTheAskedSize) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    int size = 10;
    // size is captured by reference, so changing it between frames redraws the same label larger
    // without a second drawer.
    MakeDrawer([&] { GUI::Label(Rect(0, 0, W, H), "HH", size); });
    auto whiteRows = [&] {
        const auto f = Read();
        int rows = 0;
        for (int y = 0; y < f.height; ++y) {
            bool any = false;
            // On the black background one bright pixel is enough to count a row, so the count
            // follows the height of the letters and not how much ink they have.
            for (int x = 0; x < f.width; ++x) any = any || f.At(x, y)[0] > 128;
            rows += any;
        }
        return rows;
    };
    Frame();
    const int small = whiteRows();
    // Four times the size should give about four times the rows. With 7 rows at size 10, the check
    // below takes 17.5 to 38.5 rows at size 40.
    size = 40;
    Frame();
    const int large = whiteRows();
    // Without this, a label that drew nothing would pass the next check as 0 against 0.
    EXPECT_GT(small, 3);
    // Capital letters are about 70% of the size in pixels.
    EXPECT_NEAR(large, small * 4, small * 1.5);
}

TEST_F(OverlayTest, TheSameOverlayDrawsOnGles) {
    if (!Offscreen(engine::EglContext::Api::GlesOnly)) GTEST_SKIP() << m_skipReason;
    MakeCamera(Color(0, 0, 1, 1));
    engine::GUIStyle white = engine::GUIStyle::box();
    white.backgroundColor = Color::white();
    MakeDrawer([&] { GUI::Box(Rect(10, 10, 20, 20), "", white); });
    Frame();
    const auto f = Read();
    // The box spans 10 to 30 across and down, so this is its middle; the next sample is ten pixels
    // past its right edge.
    EXPECT_TRUE(IsColor(f.At(20, H - 20), 255, 255, 255));
    EXPECT_TRUE(IsColor(f.At(40, H - 20), 0, 0, 255));
}

TEST_F(OverlayTest, ButtonClicksOnceAndThePressNeverReachesTheGame) {
    int clicks = 0;
    MakeDrawer([&] { clicks += GUI::Button(Rect(10, 10, 40, 20), "OK", 12) ? 1 : 0; });
    Frame();  // the button is laid out once before it can be pressed
    // (30, 20) from the top is y = H - 20 from the bottom.
    Pointer(PointerEventType::Down, 30, H - 20);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(clicks, 0) << "a button answers on release";
    // Dragged off the button and back is still the overlay's gesture.
    Pointer(PointerEventType::Move, 200, 5);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Return and release fall in the same frame, so the move has to count before the release. The
    // point, 32 across and 22 down, lies within the button's 10 to 50 by 10 to 30.
    Pointer(PointerEventType::Move, 32, H - 22);
    Pointer(PointerEventType::Up, 32, H - 22);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(clicks, 1);
    // Frames without new events must not repeat the click.
    Frames(3);
    EXPECT_EQ(clicks, 1);

    // A press elsewhere is the game's, and the button does not answer for it.
    Pointer(PointerEventType::Down, 5, 5);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Pointer(PointerEventType::Up, 5, 5);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(OverlayTest, PressAndReleaseInOneFrameStillClickOnce) {
    int clicks = 0;
    MakeDrawer([&] { clicks += GUI::Button(Rect(0, 0, W, 30), "GO") ? 1 : 0; });
    Frame();
    // Both events get the same due time, so one frame receives the whole gesture. The three frames
    // that follow leave room for a late answer, yet the total must be one.
    Pointer(PointerEventType::Down, 10, H - 10);
    Pointer(PointerEventType::Up, 10, H - 10);
    Frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(OverlayTest, ReleaseOffTheButtonDoesNotClick) {
    int clicks = 0;
    MakeDrawer([&] { clicks += GUI::Button(Rect(0, 0, 20, 20), "X") ? 1 : 0; });
    Frame();
    Pointer(PointerEventType::Down, 10, H - 10);
    Frame();
    // Fifty across and ten up from the bottom is far off the 20 by 20 button in the top corner.
    Pointer(PointerEventType::Up, 50, 10);
    Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the release belongs to the overlay's gesture";
}

TEST_F(OverlayTest, TwoButtonsWithTheSameTextAreTwoButtons) {
    int left = 0, right = 0;
    // The buttons meet at x = 30 and the press at 45 is in the right one. If the text alone told
    // them apart, one press could answer for both.
    MakeDrawer([&] {
        left += GUI::Button(Rect(0, 0, 30, 20), "SAME") ? 1 : 0;
        right += GUI::Button(Rect(30, 0, 30, 20), "SAME") ? 1 : 0;
    });
    Frame();
    Pointer(PointerEventType::Down, 45, H - 10);
    Frame();
    Pointer(PointerEventType::Up, 45, H - 10);
    Frame();
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
}

TEST_F(OverlayTest, LabelsLetThePointerThroughAndBoxesDoNot) {
    // From the top, the label covers rows 0 to 20 and the box 40 to 60, so H - 10 hits the first
    // and H - 50 the second.
    MakeDrawer([&] {
        GUI::Label(Rect(0, 0, W, 20), "text only");
        GUI::Box(Rect(0, 40, W, 20), "panel");
    });
    Frame();
    Pointer(PointerEventType::Down, 10, H - 10);  // on the label
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Ends the first gesture, so the press on the box starts a new one and is judged by where it
    // lands.
    Pointer(PointerEventType::Up, 10, H - 10);
    Frame();
    Pointer(PointerEventType::Down, 10, H - 50);  // on the box
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(OverlayTest, PressesAwayFromTheOverlayAreTheGamesEverywhere) {
    MakeDrawer([&] { GUI::Button(Rect(0, 0, 10, 10), "corner"); });
    Frame();
    // x starts at 12, just past the 10 wide button, so even rows level with it belong to the game.
    // Each press is released before the next, or it would not count as a new one.
    for (int y = 2; y < H; y += 12)
        for (int x = 12; x < W; x += 12) {
            Pointer(PointerEventType::Down, static_cast<float>(x), static_cast<float>(y));
            Frame();
            EXPECT_TRUE(Input::GetMouseButtonDown(0)) << x << "," << y;
            Pointer(PointerEventType::Up, static_cast<float>(x), static_cast<float>(y));
            Frame();
        }
    // One button, one area: areas from earlier frames must not pile up.
    EXPECT_EQ(engine::ImmediateOverlay::pointerAreas().size(), 1u);
}

TEST_F(OverlayTest, AnImGuiWindowOfOnGuiCodeTakesThePointerToo) {
    MakeDrawer([&] {
        // The window fills the top-left 30 by 30 pixels, so the press at (10, 10) from the top is
        // inside and the one at (50, 50) outside.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(30, 30));
        ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::End();
    });
    Frame();
    Pointer(PointerEventType::Down, 10, H - 10);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Pointer(PointerEventType::Up, 10, H - 10);
    Frame();
    Pointer(PointerEventType::Down, 50, H - 50);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(OverlayTest, AWindowLeftOpenIsClosedWithAnError) {
    ErrorLog log;
    int clicks = 0;
    MakeDrawer([&] {
        // Deliberately has no matching End(). The second frame shows that a new pass can begin
        // after an unclosed one.
        ImGui::Begin("Forgotten");
        clicks += GUI::Button(Rect(0, 0, 20, 20), "X") ? 1 : 0;
    });
    Frames(2);
    // Must be an ASSERT, since the next line reads errors[0].
    ASSERT_FALSE(log.errors.empty());
    EXPECT_NE(log.errors[0].find("Forgotten"), std::string::npos) << log.errors[0];
    EXPECT_EQ(clicks, 0);
}

TEST_F(OverlayTest, NullBackEndRunsThePassAndDrawsNothing) {
    // The fixture's back end is the null one.
    bool answered = true;
    // answered starts as true, so ending up false proves that the button ran and said no.
    Drawer* d = MakeDrawer([&] {
        GUI::Box(Rect(0, 0, 50, 50), "ASSERT", 70);
        GUI::Label(Rect(0, 0, 50, 50), "report", 40);
        answered = GUI::Button(Rect(0, 40, 25, 10), "IGNORE", 60);
    });
    Frames(3);
    EXPECT_EQ(d->passes, 3);
    EXPECT_FALSE(answered);
    // The cast is unchecked and holds because this test never asks for an offscreen context.
    auto* null = static_cast<engine::NullBackend*>(engine::RenderWorld::backend());
    EXPECT_GT(null->overlayCommandsLastFrame(), 0);
    EXPECT_EQ(null->lastDraws().size(), 0u);
}

TEST_F(OverlayTest, OutsideThePassGuiCallsDrawNothing) {
    ErrorLog log;
    EXPECT_FALSE(GUI::Button(Rect(0, 0, 10, 10), "no"));
    GUI::Box(Rect(0, 0, 10, 10), "no");
    EXPECT_LE(log.errors.size(), 1u) << "said once, not per call";
    EXPECT_TRUE(engine::ImmediateOverlay::pointerAreas().empty());
}

TEST_F(OverlayTest, UninstalledOverlayRunsNoPassAndClaimsNothing) {
    Drawer* d = MakeDrawer([&] { GUI::Box(Rect(0, 0, W, H), "all"); });
    Frame();
    EXPECT_EQ(d->passes, 1);
    // TearDown calls Uninstall again, so a second call has to be harmless. While installed, the
    // box covering everything would have taken the press below.
    engine::ImmediateOverlay::Uninstall();
    Pointer(PointerEventType::Down, 10, 10);
    Frame();
    EXPECT_EQ(d->passes, 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

}  // namespace
}  // namespace enginetest
