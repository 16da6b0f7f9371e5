// The joystick and offset controls, pressed and dragged through a real touch area.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/content/EngineTypes.h"
#include "engine/input/Input.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/input/TouchArea.h"
#include "gameplay/motion/IJoyControllable.h"
#include "gameplay/motion/IOffsetControllable.h"
#include "gameplay/motion/OffsetControl.h"
#include "gameplay/motion/VirtualJoystick.h"

namespace {

using engine::Input;
using engine::PointerEventType;
using engine::Vector2;
using TSGameplay::OffsetControl;
using TSGameplay::TouchArea;
using TSGameplay::VirtualJoystick;

// Records what a control tells it, as one line per call.
class Recorder : public engine::Behaviour,
                 public TSGameplay::IJoyControllable,
                 public TSGameplay::IOffsetControllable {
public:
    // A call goes into both lists: calls keeps the order among start, changed and stop, while
    // offsets keeps the values, which DragTo clears without touching that order.
    void ControlChanged(Vector2 offset) override {
        calls.push_back("changed");
        offsets.push_back(offset);
    }
    void ControlStop() override { calls.push_back("stop"); }
    void ControlStart() override { calls.push_back("start"); }
    std::vector<std::string> calls;
    std::vector<Vector2> offsets;
};

class DragControlTest : public enginetest::EngineTest {
protected:
    // The width is also the unit of the offsets: a drag of 60 px is reported as 60 / 1000 = 0.06.
    // The height differs on purpose in the checks, so an offset divided by the wrong side shows
    // up.
    static constexpr int W = 1000;
    static constexpr int H = 2000;

    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), W, H);
        engine::RegisterEngineTypes();
        Input::Install();
        Input::Reset();
        // The touch area keeps state outside its objects, so it is reset here as well as in
        // TearDown, and a test starts clean whatever ran before it.
        TouchArea::ResetForTests();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* root = engine::GameObject::Create("Canvas");
        m_canvasRect = root->AddComponent<engine::RectTransform>();
        m_canvas = root->AddComponent<engine::Canvas>();
        engine::GameObject* area = engine::GameObject::Create("TouchArea");
        auto* rt = area->AddComponent<engine::RectTransform>();
        area->transform()->SetParent(m_canvas->transform(), false);
        // Anchors at opposite corners with no size delta stretch the area over the whole canvas,
        // so a press at any screen point used below lands on it.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        // The image has zero alpha: it gives the area a graphic without showing one.
        area->AddComponent<engine::Image>()->SetColor(engine::Color(0, 0, 0, 0));
        area->AddComponent<TouchArea>();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
        engine::RenderWorld::Shutdown();
        TouchArea::ResetForTests();
    }
    // Only queues the event. A control hears nothing until the next Frame, so a release in a test
    // needs a Frame after it before anything is checked.
    static void Pointer(PointerEventType type, Vector2 at) { Input::QueueEvent({0, type, at, 0}); }
    // Presses at `at` and runs the frame that takes the press.
    void Press(Vector2 at) {
        Pointer(PointerEventType::Down, at);
        Frame();
    }
    // Moves the finger and runs one frame; what the controllable heard in it.
    std::vector<Vector2> DragTo(Recorder* r, Vector2 at) {
        // Cleared before the frame, so the returned list holds what this one move caused and
        // nothing from earlier drags.
        r->offsets.clear();
        Pointer(PointerEventType::Move, at);
        Frame();
        return r->offsets;
    }

    engine::RectTransform* m_canvasRect = nullptr;
    engine::Canvas* m_canvas = nullptr;
};

// Expects exactly one report in the frame. The ASSERT guards heard[0] against an empty list, but
// it leaves only this helper: the calling test goes on after a failure here.
void ExpectOffset(const std::vector<Vector2>& heard, Vector2 want) {
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].x, want.x, 1e-5f);
    EXPECT_NEAR(heard[0].y, want.y, 1e-5f);
}

// Runs the same script on both controls, since they share the rule: the dead zone holds back
// reports until the finger has left it once, and the next press sets it up again.
TEST_F(DragControlTest, BothControlsReportNothingInsideTheDeadZoneUntilTheyLeaveIt) {
    for (bool joystick : {true, false}) {
        SCOPED_TRACE(joystick ? "joystick" : "offset control");
        engine::GameObject* o = engine::GameObject::Create("Controlled");
        auto* r = o->AddComponent<Recorder>();
        if (joystick)
            o->AddComponent<VirtualJoystick>();  // finds the controllable beside it when it starts
        else
            o->AddComponent<OffsetControl>()->RegisterControllable(r);
        // This frame runs the start of the new component, which must come before the press,
        // because the joystick has no controllable until then.
        Frame();
        Press({200, 600});
        EXPECT_EQ(r->calls, std::vector<std::string>{"start"}) << "nothing to report on the press itself";
        EXPECT_TRUE(DragTo(r, {240, 600}).empty()) << "40 px of 1000 is inside the 0.05 dead zone";
        // The whole distance from the press is reported, 60 / 1000 = 0.06, not just the 0.01
        // beyond the dead zone.
        ExpectOffset(DragTo(r, {260, 600}), {0.06f, 0});
        ExpectOffset(DragTo(r, {240, 600}), {0.04f, 0});  // left the zone once: reported from now on
        // (400 - 600) / 1000 = -0.2; divided by the height it would have been -0.1.
        ExpectOffset(DragTo(r, {200, 400}), {0, -0.2f});  // y is measured in screen widths too
        Pointer(PointerEventType::Up, {200, 400});
        Frame();
        EXPECT_EQ(r->calls.back(), "stop");
        r->calls.clear();
        // The press is at a new point, so the 40 px that follow are measured from 500 and not from
        // the earlier anchor at 200.
        Press({500, 500});
        EXPECT_TRUE(DragTo(r, {540, 500}).empty()) << "a new press starts inside the dead zone again";
        Pointer(PointerEventType::Up, {540, 500});
        Frame();
        // Destroyed at once, so the joystick of the first round is gone when the offset control
        // gets its presses.
        engine::Object::DestroyImmediate(o);
    }
}

TEST_F(DragControlTest, TheJoystickAnchorFollowsAFingerDraggedPastTheFollowDistance) {
    engine::GameObject* o = engine::GameObject::Create("Controlled");
    auto* r = o->AddComponent<Recorder>();
    auto* joystick = o->AddComponent<VirtualJoystick>();
    joystick->m_factor = 2;
    engine::GameObject* picture = engine::GameObject::Create("Picture");
    picture->AddComponent<engine::RectTransform>();
    picture->transform()->SetParent(m_canvas->transform(), false);
    // Starts hidden, so finding it active after the press proves that the joystick switched it on.
    picture->SetActive(false);
    joystick->RegisterUIVisuals(picture);
    joystick->m_canvas = m_canvas;
    Frame();
    // The canvas may have another size than the screen, so the expected picture positions are
    // screen fractions scaled by this rect.
    const engine::Rect canvas = m_canvasRect->rect();
    ASSERT_GT(canvas.width, 0);

    Press({100, 500});
    EXPECT_TRUE(picture->activeSelf()) << "shown at the press";
    // The local position counts from the middle of the canvas: x = 100 / 1000 - 0.5, which is -0.4
    // of the width, and y = 500 / 2000 - 0.5, which is -0.25 of the height.
    EXPECT_NEAR(picture->transform()->localPosition().x, (100.0f / W - 0.5f) * canvas.width, 1e-3f);
    EXPECT_NEAR(picture->transform()->localPosition().y, (500.0f / H - 0.5f) * canvas.height, 1e-3f);

    // The raw offset is (600 - 100) / 1000 = 0.5. It is cut to the follow distance of 0.3 before
    // the factor of 2 applies, so 0.6 is heard; the other order would give a different value.
    ExpectOffset(DragTo(r, {600, 500}), {0.3f * 2, 0});  // shortened to 0.3, then the factor
    EXPECT_NEAR(joystick->anchor().x, 300, 1e-3f) << "300 px behind the finger";
    EXPECT_NEAR(joystick->anchor().y, 500, 1e-3f);
    EXPECT_NEAR(picture->transform()->localPosition().x, (300.0f / W - 0.5f) * canvas.width, 1e-3f);
    // Measured from the dragged anchor at 300: (500 - 300) / 1000 = 0.2, doubled to 0.4. From the
    // original press at 100 it would be 0.4, cut to 0.3 and doubled to 0.6.
    ExpectOffset(DragTo(r, {500, 500}), {0.2f * 2, 0});  // the anchor stays where it was dragged

    Pointer(PointerEventType::Up, {500, 500});
    Frame();
    EXPECT_FALSE(picture->activeSelf()) << "hidden at the release";
    EXPECT_FALSE(joystick->mouseDown());
    EXPECT_FALSE(joystick->moving());
}

TEST_F(DragControlTest, TheOffsetControlKeepsItsAnchorUntilReset) {
    auto* o = engine::GameObject::Create("Controlled");
    auto* r = o->AddComponent<Recorder>();
    auto* control = o->AddComponent<OffsetControl>();
    control->RegisterControllable(r);
    Frame();
    Press({100, 500});
    ExpectOffset(DragTo(r, {600, 500}), {0.5f, 0});  // no follow distance
    // Moves the anchor to the finger's last position, x = 600, in the middle of a press. The next
    // move therefore gives (650 - 600) / 1000 = 0.05 instead of 0.55.
    control->ResetOffset();
    ExpectOffset(DragTo(r, {650, 500}), {0.05f, 0});  // measured from where the finger was at the reset
}

TEST_F(DragControlTest, PressesWithoutAControllableAreIgnored) {
    auto* o = engine::GameObject::Create("Controlled");
    auto* r = o->AddComponent<Recorder>();
    auto* joystick = o->AddComponent<VirtualJoystick>();
    Frame();
    Press({100, 500});
    ASSERT_TRUE(joystick->mouseDown());
    // Removed while the finger is down. Without a controllable the joystick skips the release
    // altogether, so its own pressed state stays set too.
    joystick->DeregisterControllble();
    Pointer(PointerEventType::Up, {100, 500});
    Frame();
    EXPECT_TRUE(joystick->mouseDown()) << "the release went unheard";
    EXPECT_EQ(r->calls, std::vector<std::string>{"start"});

    // A joystick on an object without a controllable drops one registered before it started.
    auto* lone = engine::GameObject::Create("Lone")->AddComponent<VirtualJoystick>();
    // Registered before the first frame. The start then looks on its own object, finds no
    // controllable and overwrites this one with null.
    lone->RegisterControllable(r);
    Frame();
    EXPECT_EQ(lone->controllable(), nullptr);
}

TEST_F(DragControlTest, DisablingTheJoystickForgetsThePressWithoutStopping) {
    auto* o = engine::GameObject::Create("Controlled");
    auto* r = o->AddComponent<Recorder>();
    auto* joystick = o->AddComponent<VirtualJoystick>();
    Frame();
    Press({100, 500});
    DragTo(r, {300, 500});
    ASSERT_TRUE(joystick->moving());
    // Takes effect at once, without a frame. The controllable gets no stop, so it cannot count on
    // every start being followed by one.
    joystick->SetEnabled(false);
    EXPECT_FALSE(joystick->mouseDown());
    EXPECT_FALSE(joystick->moving());
    Pointer(PointerEventType::Up, {300, 500});
    Frame();
    EXPECT_EQ(r->calls, (std::vector<std::string>{"start", "changed"})) << "no stop, and deaf while disabled";
}

TEST_F(DragControlTest, AJoystickOnFixedUpdateReportsOncePerPhysicsStep) {
    // The step length is global, so it is kept here and put back at the end for the tests that
    // follow.
    const float step = engine::Time::fixedDeltaTime();
    engine::Time::SetFixedDeltaTime(0.05f);
    auto* o = engine::GameObject::Create("Controlled");
    auto* r = o->AddComponent<Recorder>();
    auto* joystick = o->AddComponent<VirtualJoystick>();
    Frame();
    // Done after the first frame, because the start does its own registration and would replace
    // this one.
    joystick->RegisterControllable(r, /*useFixedUpdate=*/true);
    Press({100, 500});
    Pointer(PointerEventType::Move, {300, 500});
    r->offsets.clear();
    // Eight frames but three reports, and only one Move was queued: the reports follow the physics
    // steps and repeat for a finger that is held still.
    Frames(8, 0.02);  // with the 1/30 s before: steps at 0.05, 0.10 and 0.15 s
    EXPECT_EQ(r->offsets.size(), 3u);
    engine::Time::SetFixedDeltaTime(step);
}

}  // namespace
