// Scroll views and scrollbars driven by queued pointer and wheel events.
#include <cmath>

#include "UIFixture.h"
#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

namespace enginetest {
namespace {

using engine::Input;
using engine::PointerEventType;
using engine::ScrollMovementType;
using engine::Vector2;

// A 100 x 100 view at the canvas's lower left corner over a 100 x 300 column whose top starts at
// the view's top: the column may move up by 200.
class ScrollView : public UITest {
protected:
    // The base fixture comes first, then a fresh input queue and the EventSystem that hands the
    // queued events to the UI. With the view at the canvas's lower left corner, pointer positions
    // are also positions inside the view.
    void SetUp() override {
        UITest::SetUp();
        Input::Install();
        Input::Reset();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        m_canvas = MakeCanvas(400, 400);
        m_view = Place(MakeElement(m_canvas, "View"), {0, 0}, {0, 0}, {100, 100});
        m_view->gameObject()->AddComponent<engine::Image>();
        m_view->gameObject()->AddComponent<engine::RectMask2D>();
        m_scroll = m_view->gameObject()->AddComponent<engine::ScrollRect>();
        m_content = MakeElement(m_view, "Content");
        // Anchor and pivot are both top left, so the content's anchored y is the distance
        // scrolled: 0 shows the top and 300 - 100 = 200 shows the bottom.
        m_content->SetAnchorMin({0, 1});
        m_content->SetAnchorMax({0, 1});
        m_content->SetPivot({0, 1});
        m_content->SetSizeDelta({100, 300});
        m_scroll->SetContent(m_content);
        m_scroll->SetHorizontal(false);
        // Lays the view out once before a test sends it events.
        Frame();
    }
    void TearDown() override {
        // Drops events a test left in the queue before the base fixture takes its objects down.
        Input::Reset();
        UITest::TearDown();
    }
    // Pins both anchors to the parent's lower left corner, so that `at` is the pivot's distance
    // from that corner and `size` is the actual size. Returns the transform so the call can wrap
    // MakeElement.
    static engine::RectTransform* Place(engine::RectTransform* rt, Vector2 pivot, Vector2 at, Vector2 size) {
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(at);
        rt->SetSizeDelta(size);
        return rt;
    }
    // Only queues the event; nothing reacts until the next Frame.
    static void Event(PointerEventType type, float x, float y) { Input::QueueEvent({0, type, {x, y}, 0}); }
    // Press, a move past the drag threshold that starts the drag, then a pull by `dy`.
    void DragBy(float x, float y, float dy, bool release = true) {
        Event(PointerEventType::Down, x, y);
        Frame();
        // The first 20 units go in the direction of the pull and only start the drag; the content
        // does not follow them. A press at y 40 with a pull of 50 moves to 60, then to 110, and
        // the content ends at 50, not 70.
        Event(PointerEventType::Move, x, y + (dy < 0 ? -20.0f : 20.0f));
        Frame();
        Event(PointerEventType::Move, x, y + (dy < 0 ? -20.0f : 20.0f) + dy);
        Frame();
        // Without the release the pointer stays down, and the caller has to queue the Up event
        // itself.
        if (release) {
            Event(PointerEventType::Up, x, y + (dy < 0 ? -20.0f : 20.0f) + dy);
            Frame();
        }
    }
    // Grows as the content moves up. Below 0 the content has been pulled down past its top edge.
    float ContentY() const { return m_content->anchoredPosition().y; }

    engine::Canvas* m_canvas = nullptr;
    engine::RectTransform* m_view = nullptr;
    engine::RectTransform* m_content = nullptr;
    engine::ScrollRect* m_scroll = nullptr;
};

TEST_F(ScrollView, ClampedContentFollowsTheDragAndStopsAtItsEdges) {
    m_scroll->SetMovementType(ScrollMovementType::Clamped);
    m_scroll->SetInertia(false);  // where the drag left it, no glide after
    struct Case {
        const char* name;
        float pull;
        float expected;
    };
    for (const Case& c : {Case{"up by 50", 50, 50}, Case{"down past the top", -100, 0},
                          Case{"up past the bottom", 400, 200}}) {
        SCOPED_TRACE(c.name);
        m_content->SetAnchoredPosition({0, 0});
        Frame();
        DragBy(50, 40, c.pull);
        EXPECT_FLOAT_EQ(ContentY(), c.expected);
    }
    // Shown from 150 of its 200 hidden units from the bottom: three quarters.
    m_content->SetAnchoredPosition({0, 50});
    EXPECT_NEAR(m_scroll->normalizedPosition().y, 0.75f, 1e-5f);
    m_scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(ContentY(), 200);
    EXPECT_FLOAT_EQ(m_content->anchoredPosition().x, 0);
}

TEST_F(ScrollView, ElasticContentGivesLessThanThePullAndSpringsBack) {
    m_scroll->SetMovementType(ScrollMovementType::Elastic);
    DragBy(50, 60, -50, false);
    // 50 past the edge of a 100 view: (1 - 1 / (50 * 0.55 / 100 + 1)) * 100 = 21.57.
    EXPECT_NEAR(ContentY(), -21.57f, 0.01f);
    EXPECT_TRUE(m_scroll->dragging());
    Frame();  // held: it stays
    EXPECT_NEAR(ContentY(), -21.57f, 0.01f);
    Event(PointerEventType::Up, 50, -10);
    Frame();
    EXPECT_FALSE(m_scroll->dragging());
    EXPECT_LT(ContentY(), 0);
    // Two thirds of a second, over six times the elasticity: the spring starts from the speed
    // of the pull, still away from the edge.
    Frames(40);
    EXPECT_NEAR(ContentY(), 0, 1e-3f);
}

// A fling: pressed, then pulled up by `step` in each of `frames` frames, and let go.
void Fling(float step, int frames, float x = 50, float y = 20) {
    Input::QueueEvent({0, PointerEventType::Down, {x, y}, 0});
    engine::Runtime::Frame(1.0 / 60.0);
    for (int i = 1; i <= frames; ++i) {
        Input::QueueEvent({0, PointerEventType::Move, {x, y + step * static_cast<float>(i)}, 0});
        engine::Runtime::Frame(1.0 / 60.0);
    }
    Input::QueueEvent({0, PointerEventType::Up, {x, y + step * static_cast<float>(frames)}, 0});
}

TEST_F(ScrollView, AFlungListGlidesOnAndSlowsByTheDecelerationRateEachSecond) {
    EXPECT_TRUE(m_scroll->inertia());
    EXPECT_FLOAT_EQ(m_scroll->decelerationRate(), 0.135f);
    Fling(5, 6);
    Frame();  // the release
    EXPECT_FALSE(m_scroll->dragging());
    const float released = ContentY();
    const float speed = m_scroll->velocity().y;
    EXPECT_GT(speed, 100) << "the drag's speed carries over";
    // Each frame it moves by its speed, which keeps rate^dt of itself.
    const float perFrame = std::pow(0.135f, 1.0f / 60.0f);
    float last = ContentY();
    float lastStep = 0;
    for (int i = 0; i < 30; ++i) {
        Frame();
        const float step = ContentY() - last;
        EXPECT_GT(step, 0) << "frame " << i;
        if (i > 0) {
            EXPECT_NEAR(step / lastStep, perFrame, 1e-3f) << "frame " << i;
        }
        last = ContentY(), lastStep = step;
    }
    EXPECT_NEAR(m_scroll->velocity().y, speed * std::pow(0.135f, 30.0f / 60.0f), speed * 1e-3f);
    Frames(300);
    EXPECT_EQ(m_scroll->velocity().y, 0) << "it comes to rest";
    // Nearly all of the glide's distance, speed / ln(1 / rate), was covered.
    EXPECT_NEAR(ContentY() - released, speed * perFrame / (60.0f * (1.0f - perFrame)), 2.0f);
    EXPECT_LT(ContentY(), 200);

    // Without inertia a fling stops dead where it was let go.
    m_content->SetAnchoredPosition({0, 0});
    m_scroll->SetInertia(false);
    Frame();
    Fling(5, 6);
    Frame();
    const float stopped = ContentY();
    Frames(10);
    EXPECT_FLOAT_EQ(ContentY(), stopped);
}

TEST_F(ScrollView, AGlidePastAnEdgeSpringsBackElasticOrStopsClamped) {
    for (const ScrollMovementType type : {ScrollMovementType::Elastic, ScrollMovementType::Clamped}) {
        SCOPED_TRACE(type == ScrollMovementType::Elastic ? "elastic" : "clamped");
        m_scroll->SetMovementType(type);
        m_content->SetAnchoredPosition({0, 150});
        Frame();
        Fling(8, 5);  // about 40 units from the bottom edge at 150 and more per second
        Frame();
        float highest = ContentY();
        for (int i = 0; i < 60; ++i) {
            Frame();
            highest = std::max(highest, ContentY());
        }
        if (type == ScrollMovementType::Elastic) {
            EXPECT_GT(highest, 200) << "it went past the edge";
        } else {
            EXPECT_FLOAT_EQ(highest, 200);
        }
        EXPECT_NEAR(ContentY(), 200, 1e-3f) << "and is back at it";
        EXPECT_EQ(m_scroll->velocity().y, 0);
    }
}

TEST_F(ScrollView, TheWheelScrollsTheViewUnderTheMouse) {
    m_scroll->SetMovementType(ScrollMovementType::Clamped);
    m_scroll->SetScrollSensitivity(20);
    // Queued ahead of the wheel event, so the pointer is already over the view when the scroll is
    // handled.
    Event(PointerEventType::Move, 50, 50);
    Input::QueueScroll({0, -1});  // towards the user: further down the list
    Frame();
    // One step of the wheel times the sensitivity of 20. The three steps back would lead to 20 -
    // 60 = -40, which clamping turns into 0.
    EXPECT_FLOAT_EQ(ContentY(), 20);
    Input::QueueScroll({0, 3});  // back up, and clamped at the top
    Frame();
    EXPECT_FLOAT_EQ(ContentY(), 0);
    Event(PointerEventType::Move, 300, 300);  // not over the view
    Input::QueueScroll({0, -1});
    Frame();
    EXPECT_FLOAT_EQ(ContentY(), 0);
}

TEST_F(ScrollView, ARowTappedClicksButARowDraggedScrollsInstead) {
    m_scroll->SetMovementType(ScrollMovementType::Clamped);
    auto* row = MakeElement(m_content, "Row");
    // Anchored along the content's top edge, the row takes the content's width and covers y 50 to
    // 100 of the view, so the press at 75 hits its middle.
    row->SetAnchorMin({0, 1});
    row->SetAnchorMax({1, 1});
    row->SetPivot({0, 1});
    row->SetSizeDelta({0, 50});
    row->gameObject()->AddComponent<engine::Image>();
    auto* button = row->gameObject()->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick().AddListener([&clicks] { ++clicks; });
    Frame();
    // Both events are handled within one frame and in order, which still has to count as a full
    // click.
    Event(PointerEventType::Down, 50, 75);
    Event(PointerEventType::Up, 50, 75);
    Frame();
    EXPECT_EQ(clicks, 1);

    DragBy(50, 60, 10, false);
    EXPECT_FALSE(button->isPressed());  // the drag took the press
    EXPECT_FLOAT_EQ(ContentY(), 10);
    // The pointer went from 60 to 80 to 90 and the row moved up by 10 to cover 60 to 110. The
    // release is still over the button, so the missing click is due to the drag and not to the
    // position.
    Event(PointerEventType::Up, 50, 90);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollView, AScrollbarShowsAndSetsThePosition) {
    m_scroll->SetMovementType(ScrollMovementType::Clamped);
    auto* track = Place(MakeElement(m_canvas, "Track"), {0, 0}, {300, 0}, {20, 100});
    track->gameObject()->AddComponent<engine::Image>();
    auto* handle = MakeElement(track, "Handle");
    handle->gameObject()->AddComponent<engine::Image>();
    auto* bar = track->gameObject()->AddComponent<engine::Scrollbar>();
    bar->SetDirection(engine::ScrollbarDirection::BottomToTop);
    bar->SetHandleRect(handle);
    m_scroll->SetVerticalScrollbar(bar);
    Frame();
    // The handle's size is the visible share of the content, 100 / 300. At value 1 it fills the
    // top third of the track, from 2/3 to 1.
    EXPECT_NEAR(bar->size(), 1.0f / 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->value(), 1);  // at the top
    EXPECT_FLOAT_EQ(handle->anchorMin().y, 1 - bar->size());
    EXPECT_FLOAT_EQ(handle->anchorMax().y, 1);

    // The link works in the other direction too: setting the bar moves the content at once, with 0
    // as the bottom.
    bar->SetValue(0);
    EXPECT_FLOAT_EQ(ContentY(), 200);

    // Dragging the handle: grabbed at its centre, it follows the pointer along the track.
    bar->SetValue(0);
    Frame();
    // At value 0 the handle spans 0 to 33.3 on the track, so its centre is at 16.7.
    const float centre = 100 * bar->size() / 2;
    Event(PointerEventType::Down, 310, centre);
    Frame();
    Event(PointerEventType::Move, 310, centre + 20);
    // The handle can travel 100 - 33.3 = 66.7 units. With its centre at 50 it has covered 33.3 of
    // them, which is value 0.5, and half of the 200 hidden units are scrolled.
    Event(PointerEventType::Move, 310, 50);
    Frame();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(ContentY(), 100, 1e-3f);
    Event(PointerEventType::Up, 310, 50);
    Frame();
}

// The handle starts at value * (1 - size) = 0.2 * 0.75 = 0.15 and ends 0.25 further on, at 0.4.
// The reversed directions mirror this to 1 - 0.4 = 0.6 and 1 - 0.15 = 0.85. There is no canvas and
// no frame: the setters must place the anchors themselves.
TEST_F(UITest, AScrollbarHandleSpansItsShareOfTheTrackInItsDirection) {
    struct Case {
        engine::ScrollbarDirection direction;
        float min, max;  // the handle's anchors along the track at value 0.2 and size 0.25
    };
    for (const Case& c : {Case{engine::ScrollbarDirection::LeftToRight, 0.15f, 0.4f},
                          Case{engine::ScrollbarDirection::RightToLeft, 0.6f, 0.85f},
                          Case{engine::ScrollbarDirection::BottomToTop, 0.15f, 0.4f},
                          Case{engine::ScrollbarDirection::TopToBottom, 0.6f, 0.85f}}) {
        engine::GameObject* track = engine::GameObject::Create("Track");
        track->AddComponent<engine::RectTransform>();
        engine::GameObject* h = engine::GameObject::Create("Handle");
        auto* handle = h->AddComponent<engine::RectTransform>();
        h->transform()->SetParent(track->transform(), false);
        auto* bar = track->AddComponent<engine::Scrollbar>();
        bar->SetHandleRect(handle);
        bar->SetDirection(c.direction);
        bar->SetSize(0.25f);
        bar->SetValueWithoutNotify(0.2f);
        const bool horizontal = c.direction == engine::ScrollbarDirection::LeftToRight ||
                                c.direction == engine::ScrollbarDirection::RightToLeft;
        const Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        EXPECT_NEAR(horizontal ? lo.x : lo.y, c.min, 1e-5f);
        EXPECT_NEAR(horizontal ? hi.x : hi.y, c.max, 1e-5f);
        // Across its direction the handle fills the whole track.
        EXPECT_FLOAT_EQ(horizontal ? lo.y : lo.x, 0);
        EXPECT_FLOAT_EQ(horizontal ? hi.y : hi.x, 1);
        engine::Object::Destroy(track);
    }
}

}  // namespace
}  // namespace enginetest
