// Pointer events through the event system, driven by queued pointer events as the window sends them.
#include <string>

#include "UIFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace enginetest {
namespace {

using engine::Input;
using engine::PointerEvent;
using engine::PointerEventType;
using engine::Vector2;

// Logs what it is sent: D(own), U(p), C(lick), each with its object's name.
std::string g_log;

// Each entry ends in a space, so a test compares the whole order of calls as one string, such as
// "D:A U:A ". The log is shared by all probes, which shows the order between objects as well.
class Probe : public engine::Behaviour,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IPointerClickHandler {
public:
    void OnPointerDown(const engine::PointerEventData&) override { g_log += "D:" + gameObject()->name + " "; }
    void OnPointerUp(const engine::PointerEventData&) override { g_log += "U:" + gameObject()->name + " "; }
    void OnPointerClick(const engine::PointerEventData&) override {
        g_log += "C:" + gameObject()->name + " ";
    }
};

// Records the selected object in LateUpdate.
class SelectionWatcher : public engine::Behaviour {
public:
    std::string seen;

protected:
    void LateUpdate() override {
        engine::GameObject* o = engine::EventSystem::current()->currentSelectedGameObject();
        // One entry is added per frame, with "-" when nothing is selected, so the string reads as
        // a history of the selection.
        seen += (o ? o->name : std::string("-")) + " ";
    }
};

class UIEvents : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The log is global and would otherwise carry over from the test before.
        g_log.clear();
        Input::Install();
        Input::Reset();
        m_system = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        m_canvas = MakeCanvas(400, 400);
    }
    void TearDown() override {
        Input::Reset();
        UITest::TearDown();
    }
    // An image element at [x0, x1] x [y0, y1] from its parent's lower left corner.
    engine::RectTransform* Box(engine::Component* parent, const char* name, float x0, float y0, float x1,
                               float y1) {
        auto* rt = MakeElement(parent, name);
        // With both anchors and the pivot in the lower left corner, the anchored position is the
        // box's own corner and the size delta is its full size. A box from (100, 100) to (200,
        // 150) becomes 100 wide and 50 high.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x0, y0});
        rt->SetSizeDelta({x1 - x0, y1 - y0});
        rt->gameObject()->AddComponent<engine::Image>();
        return rt;
    }
    // This only queues the event. Nothing reaches the UI until the next Frame(), so several
    // presses and releases can be put into one frame.
    static void Press(float x, float y, int id = 0) {
        Input::QueueEvent({0, PointerEventType::Down, {x, y}, id});
    }
    static void Release(float x, float y, int id = 0) {
        Input::QueueEvent({0, PointerEventType::Up, {x, y}, id});
    }

    engine::EventSystem* m_system = nullptr;
    engine::Canvas* m_canvas = nullptr;
};

TEST_F(UIEvents, PressAndReleaseOnAButtonClicksItOnce) {
    auto* button = Box(m_canvas, "Button", 100, 100, 200, 150)->gameObject()->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick().AddListener([&clicks] { ++clicks; });
    Frame();
    Press(150, 120);
    Frame();
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(clicks, 0);
    // The release is at another point than the press but still on the button, which is enough for
    // a click.
    Release(160, 130);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());
    // Idle frames must not repeat the click.
    Frames(3);
    EXPECT_EQ(clicks, 1);

    // A tap inside one frame is a click too.
    Press(150, 120);
    Release(150, 120);
    Frame();
    EXPECT_EQ(clicks, 2);

    // Released outside: no click.
    Press(150, 120);
    Frame();
    Release(300, 300);
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIEvents, NoClickWhenNotInteractableByItselfOrByAGroup) {
    auto* box = Box(m_canvas, "Button", 100, 100, 200, 150);
    auto* button = box->gameObject()->AddComponent<engine::Button>();
    auto* image = box->GetComponent<engine::Image>();
    // The tint of this image is how the test sees the button's state.
    button->SetTargetGraphic(image);
    int clicks = 0;
    button->onClick().AddListener([&clicks] { ++clicks; });
    Frame();
    EXPECT_EQ(image->tint(), button->colors().normalColor);

    Press(150, 120);
    Frame();
    EXPECT_EQ(image->tint(), button->colors().pressedColor);
    Release(150, 120);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint(), button->colors().normalColor);

    button->SetInteractable(false);
    // No frame runs in between: the colour has to change within the call itself.
    EXPECT_EQ(image->tint(), button->colors().disabledColor);
    Press(150, 120);
    Release(150, 120);
    Frame();
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(true);
    // The group sits on the canvas above the button, so the button is blocked by its parent
    // although its own flag is on again.
    auto* group = m_canvas->gameObject()->AddComponent<engine::CanvasGroup>();
    group->SetInteractable(false);
    Press(150, 120);
    Release(150, 120);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->tint(), button->colors().disabledColor);

    // No transition leaves the graphic's colour alone.
    group->SetInteractable(true);
    button->SetTransition(engine::SelectableTransition::None);
    Press(150, 120);
    Frame();
    // The button is held down here, yet the image shows plain white and not the pressed colour.
    EXPECT_EQ(image->tint(), engine::Color::white());
    Release(150, 120);
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIEvents, PressOnAReleaseOverBSendsUpToAAndNoClick) {
    Box(m_canvas, "A", 0, 0, 100, 100)->gameObject()->AddComponent<Probe>();
    Box(m_canvas, "B", 200, 0, 300, 100)->gameObject()->AddComponent<Probe>();
    Frame();
    Press(50, 50);
    Frame();
    // The pointer moves onto B while A is held. B never got the press, so it hears nothing of the
    // release, and A gets its up without a click.
    Input::QueueEvent({0, PointerEventType::Move, {250, 50}, 0});
    Frame();
    Release(250, 50);
    Frame();
    EXPECT_EQ(g_log, "D:A U:A ");
}

TEST_F(UIEvents, APressedElementDestroyedBeforeTheReleaseGetsNothingMore) {
    auto* a = Box(m_canvas, "A", 0, 0, 100, 100);
    a->gameObject()->AddComponent<Probe>();
    Press(50, 50);
    Frame();
    engine::Object::Destroy(a->gameObject());
    // This frame lets the destruction take effect before the release is queued, so the release
    // finds its pressed object gone.
    Frame();
    Release(50, 50);
    Frame();
    EXPECT_EQ(g_log, "D:A ");
    EXPECT_EQ(m_system->currentSelectedGameObject(), nullptr);
}

TEST_F(UIEvents, ASecondPressWithoutAReleaseLetsTheFirstGo) {
    Box(m_canvas, "A", 0, 0, 100, 100)->gameObject()->AddComponent<Probe>();
    Box(m_canvas, "B", 200, 0, 300, 100)->gameObject()->AddComponent<Probe>();
    Press(50, 50);
    Frame();
    // This is a second press by the same pointer with no release before it. A gets its up first,
    // without a click, and only then does B get its press, followed by a normal up and click.
    Press(250, 50);
    Release(250, 50);
    Frame();
    EXPECT_EQ(g_log, "D:A U:A D:B U:B C:B ");
}

TEST_F(UIEvents, TopMostTakesThePress) {
    struct Case {
        const char* name;
        int backOrder, frontOrder;  // sorting orders of two overlapping canvases
        const char* expected;
    };
    for (const Case& c : {Case{"higher order wins", 0, 5, "D:Front U:Front C:Front "},
                          Case{"lower order loses", 5, 0, "D:Back U:Back C:Back "}}) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // The back canvas is created first in both cases, so the second case shows that the
        // sorting order decides and not the order of creation.
        auto* back = MakeCanvas(400, 400);
        back->SetSortingOrder(c.backOrder);
        auto* front = MakeCanvas(400, 400);
        front->SetSortingOrder(c.frontOrder);
        Box(back, "Back", 0, 0, 100, 100)->gameObject()->AddComponent<Probe>();
        Box(front, "Front", 0, 0, 100, 100)->gameObject()->AddComponent<Probe>();
        Press(50, 50);
        Release(50, 50);
        Frame();
        EXPECT_EQ(g_log, c.expected);
        engine::GameObject::Destroy(back->gameObject());
        engine::GameObject::Destroy(front->gameObject());
        // The destroyed canvases must be gone before the checks below, or they could still take
        // presses at the same spot.
        Frame();
    }

    // In one canvas the later sibling draws over, so it takes the press; a child's graphic
    // without a handler sends the press to its parent's handler.
    g_log.clear();
    Box(m_canvas, "First", 0, 0, 100, 100)->gameObject()->AddComponent<Probe>();
    auto* second = Box(m_canvas, "Second", 0, 0, 100, 100);
    second->gameObject()->AddComponent<Probe>();
    // The label covers (50, 50) and is drawn over its parent, so it is the label that the press
    // hits first.
    Box(second, "Label", 10, 10, 90, 90);
    Press(50, 50);
    Release(50, 50);
    Frame();
    EXPECT_EQ(g_log, "D:Second U:Second C:Second ");

    // A graphic that is no raycast target is passed through.
    g_log.clear();
    second->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // The label has to be switched off as well; otherwise it would still catch the press and hand
    // it to Second.
    for (auto* g : second->gameObject()->GetComponentsInChildren<engine::Image>()) g->SetRaycastTarget(false);
    Press(50, 50);
    Release(50, 50);
    Frame();
    EXPECT_EQ(g_log, "D:First U:First C:First ");
}

TEST_F(UIEvents, AGroupThatBlocksNoRaycastsLetsThePressThrough) {
    Box(m_canvas, "Under", 0, 0, 100, 100)->gameObject()->AddComponent<Probe>();
    auto* over = Box(m_canvas, "Over", 0, 0, 100, 100);
    over->gameObject()->AddComponent<Probe>();
    auto* group = over->gameObject()->AddComponent<engine::CanvasGroup>();
    group->SetBlocksRaycasts(false);
    Press(50, 50);
    Release(50, 50);
    Frame();
    EXPECT_EQ(g_log, "D:Under U:Under C:Under ");

    g_log.clear();
    // Only this flag changes, so the different result comes from the group and not from the
    // layout.
    group->SetBlocksRaycasts(true);
    Press(50, 50);
    Release(50, 50);
    Frame();
    EXPECT_EQ(g_log, "D:Over U:Over C:Over ");
}

TEST_F(UIEvents, AMaskedOutChildGetsNothing) {
    // The viewport is made without the image that Box adds. It masks to the square from 0 to 100,
    // so Outside, which starts at x = 150, is hidden completely, and Inside is visible only up to
    // x = 100.
    auto* viewport = MakeElement(m_canvas, "Viewport");
    viewport->SetAnchorMin({0, 0});
    viewport->SetAnchorMax({0, 0});
    viewport->SetPivot({0, 0});
    viewport->SetSizeDelta({100, 100});
    viewport->gameObject()->AddComponent<engine::RectMask2D>();
    Frame();
    Box(viewport, "Inside", 0, 50, 200, 100)->gameObject()->AddComponent<Probe>();
    Box(viewport, "Outside", 150, 0, 250, 40)->gameObject()->AddComponent<Probe>();
    Press(175, 20);  // over Outside, beyond the mask
    Release(175, 20);
    Press(175, 75);  // over the clipped part of Inside
    Release(175, 75);
    Frame();
    EXPECT_EQ(g_log, "");
    Press(50, 75);  // over the visible part of Inside
    Release(50, 75);
    Frame();
    EXPECT_EQ(g_log, "D:Inside U:Inside C:Inside ");
}

TEST_F(UIEvents, TheSelectedObjectIsSetOnThePressBeforeLateUpdate) {
    Box(m_canvas, "Button", 0, 0, 100, 100)->gameObject()->AddComponent<engine::Button>();
    auto* watcher = engine::GameObject::Create("Watcher")->AddComponent<SelectionWatcher>();
    Frame();
    Press(50, 50);
    Frame();
    Release(50, 50);
    Frame();
    Press(300, 300);  // on nothing: deselects
    Frame();
    // There is one entry for each of the four frames: nothing selected, the press, the release,
    // which keeps the selection, and the press on empty space.
    EXPECT_EQ(watcher->seen, "- Button Button - ");
    EXPECT_EQ(engine::EventSystem::current(), m_system);
}

TEST_F(UIEvents, FingersAreTrackedApartAndClaimedPointersNeverReachTheUI) {
    Box(m_canvas, "A", 0, 0, 100, 100)->gameObject()->AddComponent<Probe>();
    Box(m_canvas, "B", 200, 0, 300, 100)->gameObject()->AddComponent<Probe>();
    Press(50, 50, 0);
    Press(250, 50, 3);
    Frame();
    Release(250, 50, 3);
    // Pointer 0 pressed A but lets go over B, so A gets an up and no click. Pointer 3 pressed and
    // released on B, so B is clicked. Mixing up the two ids would change the log.
    Release(250, 50, 0);
    Frame();
    EXPECT_EQ(g_log, "D:A D:B U:B C:B U:A ");

    g_log.clear();
    // This claim takes every pointer event. It is removed again below so that it does not outlast
    // the test.
    Input::SetPointerClaim([](const PointerEvent&) { return true; });
    Press(50, 50);
    Release(50, 50);
    Frame();
    Input::SetPointerClaim(nullptr);
    EXPECT_EQ(g_log, "");
}

TEST_F(UIEvents, AnInputFieldTakesTypedTextUntilReturnOrAPressElsewhere) {
    auto* box = Box(m_canvas, "Field", 0, 0, 200, 40);
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    auto* label = MakeElement(box, "Text")->gameObject()->AddComponent<engine::Text>();
    auto* hint = MakeElement(box, "Placeholder")->gameObject()->AddComponent<engine::Text>();
    field->SetTextComponent(label);
    field->SetPlaceholder(hint);
    std::string ended;
    // Each end of an edit appends the text and a bar, so the string shows both how often it fired
    // and with what.
    field->onEndEdit().AddListener([&ended](const std::string& text) { ended += text + "|"; });
    EXPECT_TRUE(hint->enabled());

    Input::QueueText("ignored");  // not focused yet
    Frame();
    EXPECT_EQ(field->text(), "");
    Press(20, 20);
    Release(20, 20);
    Frame();
    EXPECT_TRUE(field->isFocused());
    // The two backspaces take away the "o" and one "l". The accented letter is two bytes in UTF-8
    // but counts as one character.
    Input::QueueText("h\xC3\xA9llo\b\b");
    Frame();
    EXPECT_EQ(field->text(), "h\xC3\xA9l");
    EXPECT_EQ(label->text(), "h\xC3\xA9l");
    EXPECT_FALSE(hint->enabled());
    // The backspaces remove the "l" and then both bytes of the accented letter, leaving "h". The
    // "!" is added, the newline ends the edit, and "after" is dropped because the field is no
    // longer focused.
    Input::QueueText("\b\b!\nafter");
    Frame();
    EXPECT_EQ(field->text(), "h!");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "h!|");

    // A press on nothing ends the edit too.
    field->ActivateInputField();
    Press(300, 300);
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "h!|h!|");
}

TEST_F(UIEvents, AnInputFieldKeepsWhatItsContentTypeAllows) {
    auto* field = Box(m_canvas, "Field", 0, 0, 200, 40)->gameObject()->AddComponent<engine::InputField>();
    struct Case {
        engine::InputContentType type;
        int limit;
        const char* typed;
        const char* kept;
    };
    // A limit of 0 means no limit. Standard text drops the tab; an integer keeps a minus only at
    // the front; a decimal keeps the first point and drops the second point and the late minus, so
    // "1.2.3-" becomes "1.23". The last case shows that the limit counts characters and not bytes:
    // three letters are kept, which is six bytes.
    for (const Case& c : {Case{engine::InputContentType::Standard, 0, "a-1.5\tb", "a-1.5b"},
                          Case{engine::InputContentType::IntegerNumber, 0, "-12-3.4x", "-1234"},
                          Case{engine::InputContentType::DecimalNumber, 0, "1.2.3-", "1.23"},
                          Case{engine::InputContentType::DecimalNumber, 0, "-.5", "-.5"},
                          Case{engine::InputContentType::Standard, 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                               "\xC3\xA9\xC3\xA9\xC3\xA9"}}) {
        SCOPED_TRACE(c.typed);
        // The field is reused for every case, so it is emptied before the type and the limit
        // change.
        field->SetText("");
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        field->ActivateInputField();
        // The text goes straight to the field, so no queue and no frame are needed.
        field->ProcessInput(c.typed);
        EXPECT_EQ(field->text(), c.kept);
        field->SetText(c.typed);  // set from code: filtered the same way
        EXPECT_EQ(field->text(), c.kept);
        field->DeactivateInputField();
    }
    // Changing the type filters the text it already holds.
    field->SetCharacterLimit(0);
    field->SetContentType(engine::InputContentType::Standard);
    field->SetText("4x2");
    field->SetContentType(engine::InputContentType::IntegerNumber);
    // The "x" is dropped without any new input: "4x2" becomes "42" as soon as the type changes.
    EXPECT_EQ(field->text(), "42");
}

}  // namespace
}  // namespace enginetest
