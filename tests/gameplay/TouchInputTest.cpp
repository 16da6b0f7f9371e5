// Touch input pieces, driven by queued pointer events as the window sends them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/camera/Camera.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/input/InfinityControls.h"
#include "gameplay/input/InputExtension.h"
#include "gameplay/input/SwipeDetector.h"
#include "gameplay/input/TouchArea.h"

namespace {

using engine::Input;
using engine::PointerEventType;
using engine::Vector2;
using TSGameplay::TouchArea;
using Press = TSGameplay::TouchArea::PressType;

// Sets up a 1080 by 1920 screen with an event system and a canvas, and records each press that
// TouchArea::Input reports. Events from Pointer() wait in a queue, so a test sees their effect
// only after the next Frame().
class TouchInputTest : public enginetest::EngineTest {
protected:
    static constexpr int W = 1080;
    static constexpr int H = 1920;

    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), W, H);
        engine::RegisterEngineTypes();
        Input::Install();
        Input::Reset();
        // The pressed flag and the Input event are static, so they would carry over from one test
        // to the next. They are reset before the listener subscribes and again at the very end of
        // TearDown.
        TouchArea::ResetForTests();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::RectTransform>();
        m_canvas = root->AddComponent<engine::Canvas>();
        TouchArea::Input.Subscribe(m_listener);
    }
    void TearDown() override {
        TouchArea::Input.Unsubscribe(m_listener);
        Input::Reset();
        // The base fixture is torn down while the render world still exists, and the world is shut
        // down after it.
        EngineTest::TearDown();
        engine::RenderWorld::Shutdown();
        TouchArea::ResetForTests();
    }
    // A touch area over the lower half of the screen.
    TouchArea* Area(bool workInScreenTransition = false) {
        engine::GameObject* o = engine::GameObject::Create("TouchArea");
        auto* rt = o->AddComponent<engine::RectTransform>();
        o->transform()->SetParent(m_canvas->transform(), false);
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 0.5f});
        rt->SetSizeDelta({0, 0});
        // Alpha 0 keeps the area invisible, yet presses still land on it.
        o->AddComponent<engine::Image>()->SetColor(engine::Color(0, 0, 0, 0));
        auto* area = o->AddComponent<TouchArea>();
        area->m_workInScreenTransition = workInScreenTransition;
        return area;
    }
    static void Pointer(PointerEventType type, Vector2 at) { Input::QueueEvent({0, type, at, 0}); }

    engine::Canvas* m_canvas = nullptr;
    std::vector<Press> m_presses;
    // A named member rather than a temporary, because Unsubscribe has to be given the same
    // listener as Subscribe.
    engine::Delegate<void(Press)> m_listener{[this](Press p) { m_presses.push_back(p); }};
};

TEST_F(TouchInputTest, APressOnTheAreaAndAReleaseAnywhereAreOneDownAndOneUp) {
    Area();
    Frame();
    Pointer(PointerEventType::Down, {540, 400});
    Frame();
    EXPECT_TRUE(TouchArea::pressed());
    EXPECT_EQ(m_presses, std::vector<Press>{Press::DOWN});
    Pointer(PointerEventType::Move, {540, 1500});
    // The move and the release are queued together and handled in order within one frame. The
    // release counts although it is outside, because the press began on the area.
    Pointer(PointerEventType::Up, {540, 1500});  // lifted outside the area
    Frame();
    EXPECT_FALSE(TouchArea::pressed());
    EXPECT_EQ(m_presses, (std::vector<Press>{Press::DOWN, Press::UP}));

    Pointer(PointerEventType::Down, {540, 1500});  // outside: nothing
    Pointer(PointerEventType::Up, {540, 1500});
    Frame();
    EXPECT_EQ(m_presses.size(), 2u);

    TouchArea::Input.Unsubscribe(m_listener);
    Pointer(PointerEventType::Down, {540, 400});
    Frame();
    EXPECT_TRUE(TouchArea::pressed()) << "with no listener only the flag changes";
}

// The pressed state has to survive the loss of the area that took the press. Otherwise a screen
// change under a held finger would leave pressed() true, with no UP for the listener.
TEST_F(TouchInputTest, AnAreaMadeDuringAPressTakesItsReleaseOnceWhenAskedTo) {
    Area();
    Frame();
    Pointer(PointerEventType::Down, {540, 400});
    Frame();
    // The first area goes with its screen; the next screen's area never saw the press.
    engine::Object::Destroy(m_canvas->GetComponentInChildren<TouchArea>()->gameObject());
    TouchArea* next = Area(/*workInScreenTransition=*/true);
    Frame();
    Pointer(PointerEventType::Up, {540, 400});
    Frame();
    EXPECT_FALSE(TouchArea::pressed());
    EXPECT_EQ(m_presses, (std::vector<Press>{Press::DOWN, Press::UP}));
    EXPECT_FALSE(next->m_workInScreenTransition) << "it works once";
}

// One press and release with the swipe it should raise. The speed is the length times 60 / frames:
// 100 px in 6 frames is 1000 px/s, and 200 px in 6 frames is 2000 px/s.
struct Stroke {
    const char* name;
    Vector2 delta;     // pixels
    int frames;        // at 60 Hz between press and release
    const char* want;  // the callback raised, or "" for none
};

TEST_F(TouchInputTest, SwipesAreClassifiedByLengthSpeedAndDirection) {
    // The first row is fast at 50 * 60 = 3000 px/s but fails on length; the second is long enough
    // and fails on speed. The last row leans only about 17 degrees from the horizontal, so it
    // still counts as right.
    const Stroke strokes[] = {
        {"short, however fast", {0, 50}, 1, ""},
        {"long enough, too slow (1000 px/s)", {0, 100}, 6, ""},
        {"straight up", {0, 200}, 6, "up"},
        {"straight down", {0, -200}, 6, "down"},
        {"to the left", {-200, 0}, 6, "left"},
        {"to the right", {200, 0}, 6, "right"},
        {"exactly diagonal: no direction within 45 degrees", {200, 200}, 6, ""},
        {"mostly right, a little up", {200, 60}, 6, "right"},
    };
    auto* swipe = engine::GameObject::Create("Swipe")->AddComponent<TSGameplay::SwipeDetector>();
    // The callbacks append to it, so a stroke that raised two of them would show up as a joined
    // word and fail.
    std::string seen;
    swipe->m_onSwipeUp.AddListener([&] { seen += "up"; });
    swipe->m_onSwipeDown.AddListener([&] { seen += "down"; });
    swipe->m_onSwipeLeft.AddListener([&] { seen += "left"; });
    swipe->m_onSwipeRight.AddListener([&] { seen += "right"; });
    Frame();
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(s.name);
        seen.clear();
        const Vector2 start{500, 900};
        Pointer(PointerEventType::Down, start);
        Frame();
        // The press is handled in the Frame() above and the release in the one after the loop, so
        // frames - 1 here leaves exactly s.frames frame times between them.
        for (int i = 0; i < s.frames - 1; ++i) Frame();
        Pointer(PointerEventType::Up, start + s.delta);
        Frame();
        EXPECT_EQ(seen, s.want);
    }
}

// Both axes are divided by the width of 1080. Dividing y by the height would give 1 here instead
// of 1.7778.
TEST_F(TouchInputTest, ThePointerIsMeasuredInScreenWidthsOnBothAxes) {
    Pointer(PointerEventType::Move, {540, 1920});
    Frame();
    const Vector2 p = TSGameplay::InputExtension::unescaledMousePosition();
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_NEAR(p.y, 1920.0f / 1080.0f, 1e-5f);
}

TEST_F(TouchInputTest, InvertedDragControlsPushAwayFromTheDragAndFaceAway) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* ball = engine::GameObject::Create("Ball");
    ball->AddComponent<engine::CapsuleCollider>();
    auto* body = ball->AddComponent<engine::Rigidbody>();
    // With gravity off, the velocity checked below comes from the controls' push.
    body->SetUseGravity(false);
    auto* controls = ball->AddComponent<TSGameplay::InfinityControls>();
    controls->m_direction = TSGameplay::InfinityControls::Direction::INVERT;
    controls->m_setLookAt = true;
    controls->m_rotationLerp = 1;
    controls->m_speed = 100;
    Frame();
    Pointer(PointerEventType::Down, {540, 960});
    Frame();
    Pointer(PointerEventType::Move, {900, 960});  // drag to the right
    Frames(30);
    // The reported direction is that of the drag itself, +x; the inversion shows only in the push
    // and in the facing.
    EXPECT_FLOAT_EQ(controls->GetMoveDirecrtion().x, 1.0f);
    EXPECT_LT(body->velocity().x, -0.1f) << "pushed to the left";
    const engine::Vector3 facing = ball->transform()->forward();
    EXPECT_NEAR(facing.x, -1.0f, 1e-3f) << "facing away from the drag";
    Pointer(PointerEventType::Up, {900, 960});
    Frames(2);
    // Only the direction has to be zero after the release. The ball may still be moving.
    EXPECT_EQ(controls->GetMoveDirecrtion().sqrMagnitude(), 0.0f) << "released: no push";
}

}  // namespace
