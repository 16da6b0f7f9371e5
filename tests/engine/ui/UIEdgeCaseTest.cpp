// The UI layer driven as a careless game or a hostile player would: bad numbers, huge inputs, and
// callbacks that destroy or re-enter what is calling them.
#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "UIFixture.h"
#include "engine/base/Utf8.h"
#include "engine/input/Input.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace enginetest {
namespace {

using engine::Input;
using engine::PointerEventType;
using engine::Vector2;

// Feeds layout, text, pointer events and input fields with values that are not finite, with huge
// inputs, and with callbacks that destroy or re-enter their caller. Layout tests build a small
// tree, run frames, and use this helper to see that rects and positions stay finite. Callback
// tests hold a Ref to the object at risk, which turns false once the object is destroyed. Event
// tests queue input first and then run a frame to deliver it, reading the result from a log of
// letters or a click count. An ErrorLog is opened just before the step whose errors are counted.
bool Finite(const engine::RectTransform* rt) {
    const engine::Rect r = rt->rect();
    const engine::Vector3 p = rt->transform()->position();
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           std::isfinite(p.x) && std::isfinite(p.y);
}

// Runs a function from a size callback.
class OnResize : public engine::Behaviour {
public:
    // Receives the component itself, so a test's lambda can reach the object and its parents. When
    // empty, the callback only counts.
    std::function<void(OnResize&)> call;
    int calls = 0;
    void OnRectTransformDimensionsChange() override {
        // Counted before the call, because the call may destroy this object and nothing here may
        // be touched after that.
        ++calls;
        if (call) call(*this);
    }
};

TEST_F(UITest, ValuesThatAreNotNumbersAreRefusedAndNeverSpreadThroughAGroup) {
    auto* canvas = MakeCanvas(400, 400);
    auto* group = MakeElement(canvas);
    group->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    auto* a = MakeElement(group, "A");
    auto* b = MakeElement(group, "B");
    a->SetSizeDelta({50, 40});
    b->SetSizeDelta({50, 40});
    Frame();
    // The corners of the sibling are the baseline: B sits after A in the column, so a bad size or
    // position accepted for A could show up here.
    const auto before = Corners(b);

    const float nan = std::nanf(""), inf = INFINITY;
    using Setter = void (engine::RectTransform::*)(const Vector2&);
    // Pointers to members let all seven setters take the same three bad values, 21 cases in all.
    const Setter setters[] = {&engine::RectTransform::SetAnchorMin,
                              &engine::RectTransform::SetAnchorMax,
                              &engine::RectTransform::SetPivot,
                              &engine::RectTransform::SetSizeDelta,
                              &engine::RectTransform::SetAnchoredPosition,
                              &engine::RectTransform::SetOffsetMin,
                              &engine::RectTransform::SetOffsetMax};
    for (Setter set : setters) {
        // The values put the bad number in x alone, in y alone and in both, so a setter that
        // checks just one component would be caught.
        for (Vector2 bad : {Vector2{nan, 0}, Vector2{0, inf}, Vector2{-inf, nan}}) {
            // A new log for each value makes the count of 1 belong to this single call, and a pair
            // that is bad in both components still gives one error.
            ErrorLog log;
            (a->*set)(bad);
            EXPECT_EQ(log.errors.size(), 1u) << "refused with an error";
            Frame();
            EXPECT_TRUE(Finite(a));
            EXPECT_TRUE(Finite(b));
            const auto after = Corners(b);
            EXPECT_EQ(after.first, before.first) << "the sibling stays where it was";
        }
    }
    // Nothing is left dirty: a steady UI lays nothing out.
    const unsigned passes = canvas->layoutPasses();
    // The refused values were never stored, so there is nothing to lay out again and the pass
    // counter must stand still over two more frames.
    Frames(2);
    EXPECT_EQ(canvas->layoutPasses(), passes);
}

TEST_F(UITest, SizesThatOverflowTogetherGiveFiniteRects) {
    auto* canvas = MakeCanvas(400, 400);
    auto* group = MakeElement(canvas);
    auto* h = group->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // With width control off, the children keep their own huge widths, and the group has to add
    // those up.
    h->SetChildControlWidth(false);
    std::vector<engine::RectTransform*> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(MakeElement(group));
        // A float holds up to about 3.4e38, so 3e38 is valid on its own and passes the setter, but
        // two of them side by side already overflow to infinity.
        children.back()->SetSizeDelta({3e38f, 3e38f});
    }
    auto* nested = MakeElement(children[3]);
    // The anchors are finite too, but they span 2e38 times the parent's size. With a parent of
    // 3e38 that product is far past a float, so the overflow arises inside the rect computation.
    nested->SetAnchorMin({-1e38f, 0});
    nested->SetAnchorMax({1e38f, 1});
    ErrorLog log;
    Frame();
    for (auto* c : children) EXPECT_TRUE(Finite(c));
    EXPECT_TRUE(Finite(nested));
    EXPECT_TRUE(Finite(group));
}

TEST_F(UITest, ASizeCallbackMayDestroyItsOwnObjectOrItsParent) {
    for (bool parent : {false, true}) {
        auto* canvas = MakeCanvas(400, 400);
        auto* holder = MakeElement(canvas, "Holder");
        holder->SetAnchorMin({0, 0});
        holder->SetAnchorMax({1, 1});
        auto* rt = MakeElement(holder, "Doomed");
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        auto* first = rt->gameObject()->AddComponent<OnResize>();
        // The first component's callback destroys the object they share while this one may still
        // be waiting for the same callback, so whatever walks the components must cope with the
        // list dying under it.
        auto* second = rt->gameObject()->AddComponent<OnResize>();
        (void)second;
        first->call = [parent](OnResize& self) {
            engine::GameObject* target = self.gameObject();
            // The parent is Holder, so this round removes an ancestor of the element whose size is
            // being reported.
            if (parent) target = target->transform()->parent()->gameObject();
            engine::Object::DestroyImmediate(target);
        };
        // A Ref can be asked after the object is gone, where the plain pointer rt could not be
        // used.
        engine::Ref<engine::RectTransform> watch = rt;
        Frame();
        EXPECT_FALSE(watch);
        // The frame after the destruction would trip over any pointer to the element still kept
        // for layout.
        Frame();
        // Both rounds leave the canvas itself alive, so it is removed here and the next round
        // starts without it.
        engine::Object::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(UITest, ASizeCallbackMayDestroyTheCanvasOrLayItOutAgain) {
    auto* canvas = MakeCanvas(400, 400);
    auto* rt = MakeElement(canvas);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    auto* probe = rt->gameObject()->AddComponent<OnResize>();
    // Asking for layout from inside layout, with a new size every time, must not recurse for ever.
    probe->call = [](OnResize& self) {
        auto* r = self.GetComponent<engine::RectTransform>();
        // Each call makes the element one unit narrower, so the size has always changed again and
        // the forced layout always has something new to report.
        r->SetSizeDelta(r->sizeDelta() + Vector2{-1, 0});
        engine::Canvas::ForceUpdateCanvases();
    };
    Frame();
    // The bound covers the whole frame, the layouts forced from inside the callback included.
    EXPECT_LE(probe->calls, 8) << "a few passes, not a recursion";
    Frame();

    auto* other = MakeCanvas(400, 400);
    auto* ort = MakeElement(other);
    ort->SetAnchorMin({0, 0});
    ort->SetAnchorMax({1, 1});
    engine::Ref<engine::Canvas> watch = other;
    // This callback destroys the canvas whose layout is calling it, so the pass must not go on
    // using the canvas when the callback returns.
    ort->gameObject()->AddComponent<OnResize>()->call = [](OnResize& self) {
        engine::Object::DestroyImmediate(self.GetComponent<engine::RectTransform>()->canvas()->gameObject());
    };
    // The first canvas is still alive. Without this its probe would keep shrinking and forcing
    // layouts during the frame meant for the second canvas.
    probe->call = nullptr;
    Frame();
    EXPECT_FALSE(watch);
    Frame();
}

TEST_F(UITest, DeepTreesAndWideGroupsLayOut) {
    auto* canvas = MakeCanvas(400, 400);
    engine::RectTransform* parent = MakeElement(canvas);
    for (int i = 0; i < 1000; ++i) {
        // Each turn hangs the new element under the last one, which gives a single chain 1,000
        // levels deep. All of them are stretched with no size of their own, so the outermost width
        // has to come through every level unchanged.
        parent = MakeElement(parent);
        parent->SetAnchorMin({0, 0});
        parent->SetAnchorMax({1, 1});
        parent->SetSizeDelta({0, 0});
    }
    auto* wide = MakeElement(canvas);
    wide->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    engine::RectTransform* last = nullptr;
    // The assignment sits inside the expression so that last ends up as the final row, whose
    // position depends on all the rows before it.
    for (int i = 0; i < 3000; ++i) (last = MakeElement(wide))->SetSizeDelta({10, 2});
    // Groups nested 1,000 deep, each sized by the one inside.
    engine::RectTransform* group = MakeElement(canvas);
    for (int i = 0; i < 1000; ++i) {
        group->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
        // The loop leaves group on the innermost element, which has no layout group of its own and
        // is the one measured below.
        group = MakeElement(group);
    }
    Frame();
    // Each level fills the one around it (the groups control and expand their children).
    EXPECT_NEAR(group->rect().height, 100, 1e-3f);
    EXPECT_TRUE(Finite(group));
    EXPECT_NEAR(parent->rect().width, 100, 1e-3f);
    // There are 2,999 rows of height 2 above the last one, and its centre is half a row lower:
    // -5998 - 1 = -5999. The tolerance leaves room for rounding in a float sum that long.
    EXPECT_NEAR(last->anchoredPosition().y, -2999 * 2 - 1, 1e-2f);
}

TEST_F(UITest, GridAndGroupNumbersOfAnyKindGiveFiniteCells) {
    auto* canvas = MakeCanvas(400, 400);
    auto* gridRt = MakeElement(canvas);
    auto* grid = gridRt->gameObject()->AddComponent<engine::GridLayoutGroup>();
    auto* rowRt = MakeElement(canvas);
    auto* row = rowRt->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    std::vector<engine::RectTransform*> cells;
    // Each turn makes one cell for the grid and one for the row, so cells holds ten elements and
    // both kinds of group are checked together.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeElement(gridRt)), cells.push_back(MakeElement(rowRt));
    struct Case {
        Vector2 cell, spacing;
        engine::GridConstraint constraint;
        int count;
    };
    const float nan = std::nanf("");
    // Cell plus spacing is 0 across in the first two cases and 1e-30 in the third, so a column
    // count found by dividing by that step would be infinite or far past an int. A count of
    // INT_MAX overflows as soon as anything is added to it. The last case has values the setters
    // refuse, so the grid goes on with earlier ones.
    const Case cases[] = {
        {{0, 0}, {0, 0}, engine::GridConstraint::Flexible, 1},
        {{-10, 5}, {10, 0}, engine::GridConstraint::Flexible, 1},
        {{1e-30f, 5}, {0, 0}, engine::GridConstraint::Flexible, 1},
        {{10, 10}, {0, 0}, engine::GridConstraint::FixedRowCount, INT_MAX},
        {{10, 10}, {0, 0}, engine::GridConstraint::FixedColumnCount, INT_MAX},
        {{nan, 10}, {INFINITY, 0}, engine::GridConstraint::Flexible, 1},
    };
    for (const Case& c : cases) {
        ErrorLog log;
        grid->SetCellSize(c.cell);
        grid->SetSpacing(c.spacing);
        grid->SetConstraint(c.constraint);
        grid->SetConstraintCount(c.count);
        // The row takes the same horizontal spacing as the grid, so every case tests both groups.
        row->SetSpacing(c.spacing.x);
        Frame();
        for (auto* cell : cells) EXPECT_TRUE(Finite(cell));
    }
    // A value that is not a number is refused where it is set, once, not at every placed child.
    ErrorLog log;
    row->SetSpacing(nan);
    grid->SetCellSize({nan, 1});
    // The frame runs before the count on purpose of the check: with ten children placed, an error
    // for each child would take the total well past the two refusals.
    Frame();
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST_F(UITest, AGraphicPlacedAtNoNumberDrawsNothingAndLeavesItsBatchDrawn) {
    auto* canvas = MakeCanvas(400, 400);
    auto* good = MakeElement(canvas, "Good");
    good->gameObject()->AddComponent<engine::Image>();
    // Bad is created between the two good images, so it lies between them in drawing order and
    // could split their batch.
    auto* bad = MakeElement(canvas, "Bad");
    bad->gameObject()->AddComponent<engine::Image>();
    auto* outlined = MakeElement(canvas, "Outlined");
    outlined->gameObject()->AddComponent<engine::Image>();
    auto* outline = outlined->gameObject()->AddComponent<engine::Outline>();
    outline->SetEffectColor(engine::Color::white());
    ErrorLog log;
    // A scale from code that never went through the rect's checks; an outline offset is refused.
    bad->transform()->SetLocalScale({std::nanf(""), 1, 1});
    outline->SetEffectDistance({INFINITY, 1});
    // Stops the test here if nothing was logged, since the next line reads the first entry.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Outline"), std::string::npos);
    Frame();
    // Still one, so the scale that is not a number adds no error of its own when the frame is
    // drawn.
    EXPECT_EQ(log.errors.size(), 1u) << log.errors.back();
    // Of three images two are left to draw. They share one batch although the skipped one stood
    // between them.
    EXPECT_EQ(engine::UIRenderer::batchesLastFrame(), 1) << "the good images are drawn in one batch";
}

TEST_F(UITest, FittersAndGroupsThatDependOnEachOtherSettle) {
    auto* canvas = MakeCanvas(400, 400);
    // A fitted column holding a fitted row holding a wrapped text, inside a column again.
    auto* outer = MakeElement(canvas, "Outer");
    outer->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    auto* column = MakeElement(outer, "Column");
    column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    // A fitter on an object that also has a group takes its size from the group's preferred size,
    // while the outer column places that same object. Each level thus depends on the one inside it
    // and on the one around it.
    auto* fit = column->gameObject()->AddComponent<engine::ContentSizeFitter>();
    fit->SetHorizontalFit(engine::FitMode::PreferredSize);
    fit->SetVerticalFit(engine::FitMode::PreferredSize);
    auto* row = MakeElement(column, "Row");
    row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    auto* rowFit = row->gameObject()->AddComponent<engine::ContentSizeFitter>();
    rowFit->SetHorizontalFit(engine::FitMode::PreferredSize);
    rowFit->SetVerticalFit(engine::FitMode::PreferredSize);
    auto* label = MakeElement(row, "Label");
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->SetFont("Arial");
    text->SetText("words that wrap when the row gets narrow enough to make them wrap");
    auto* labelFit = label->gameObject()->AddComponent<engine::ContentSizeFitter>();
    // Only the height is fitted. The label's width decides where the text wraps, the number of
    // lines decides its height, and that height then feeds back up into the row and the column.
    labelFit->SetVerticalFit(engine::FitMode::PreferredSize);
    // Several frames are allowed for settling; the pass counter is read only afterwards.
    Frames(3);
    const unsigned passes = canvas->layoutPasses();
    Frames(3);
    // If two fitters kept undoing each other's sizes, there would be new passes in each of these
    // frames.
    EXPECT_EQ(canvas->layoutPasses(), passes) << "steady: nothing is laid out again";
    for (auto* rt : {outer, column, row, label}) EXPECT_TRUE(Finite(rt));
}

// Text --------------------------------------------------------------------------------------------

TEST_F(UITest, HostileTextIsMeasuredInLinearTime) {
    // One generator serves all the texts, so each Populate has to replace the result of the one
    // before; the height measured at the end must owe nothing to the earlier strings.
    engine::TextGenerator g;
    engine::TextSettings s;
    s.font = engine::Font::Get("Arial");
    ASSERT_NE(s.font, nullptr);
    s.fontSize = 12;
    s.richText = true;
    // A megabyte of tag openers with one closer far away (each '<' must not search the rest again).
    std::string opens(1 << 20, '<');
    // The only closer is at the very end, so a search from each opener would read to the end every
    // time: about 2^20 * 2^20 / 2, or 5.5e11 steps, against about a million for one pass.
    opens += '>';
    ASSERT_TRUE(g.Populate(opens, s, engine::Rect()));
    EXPECT_GT(g.width(), 0);
    // Unbalanced, nested and unknown tags are text or ignored, never a crash.
    for (const char* t : {"</b></i></color></size>x", "<b><i><b><size=300><size=0><size=-4>x",
                          "<color=#zzzzzz>x</color>", "<size=99999999999999999999>x", "<", ">", "<<>>"})
        EXPECT_TRUE(g.Populate(t, s, engine::Rect()));
    // Bytes that are not UTF-8 are drawn as the replacement character.
    EXPECT_TRUE(
        g.Populate(std::string("\xff\xfe\xc0\x80\xed\xa0\x80\xf4\x90\x80\x80", 11), s, engine::Rect()));
    // One enormous word wraps inside itself, a character per line at width 0.
    s.wrap = true;
    // At width 0 no character fits, yet each line has to take at least one or the wrapping would
    // never move on. 20,000 letters therefore give 20,000 lines.
    ASSERT_TRUE(g.Populate(std::string(20000, 'W'), s, engine::Rect(0, 0, 0, 0)));
    // The height is the line count times the line height. The tolerance of 1 covers float rounding
    // over so many lines.
    EXPECT_NEAR(g.height(), 20000 * s.font->LineHeight(12, engine::FontStyle::Normal), 1.0f);
}

TEST_F(UITest, TextPastAFullGlyphAtlasKeepsItsWidth) {
    engine::TextGenerator g;
    engine::TextSettings s;
    s.font = engine::Font::Get("Arial");
    ASSERT_NE(s.font, nullptr);
    s.fontSize = engine::Font::MAX_SIZE;
    // Without wrapping, the text is a single line, so its width can be compared with a plain sum
    // of advances.
    s.wrap = false;
    ErrorLog log;
    // Capital letters at the largest size, in every style, fill the atlas many times over.
    std::string text;
    for (char c = 'A'; c <= 'Z'; ++c) text += c;
    for (engine::FontStyle style : {engine::FontStyle::Normal, engine::FontStyle::Bold,
                                    engine::FontStyle::Italic, engine::FontStyle::BoldAndItalic}) {
        s.fontStyle = style;
        // Glyphs differ by style, so four rounds of 26 letters ask for 104 of them at the largest
        // size.
        ASSERT_TRUE(g.Populate(text, s, engine::Rect()));
    }
    // One log covers all four styles, so the message must not be repeated for each glyph or each
    // Populate that finds the atlas full.
    EXPECT_EQ(log.errors.size(), 1u) << "the full atlas is said once";
    // The generator still holds the last style populated, BoldAndItalic, so the width and the
    // quads are those of that line alone.
    const float width = g.width();
    const size_t drawn = g.quads().size();
    EXPECT_LT(drawn, text.size()) << "some were left out";
    // Left out of the drawing, not out of the layout: the line is as wide as its advances.
    float advances = 0;
    // The settings also still carry the last style, so these are the same glyphs the generator
    // laid out.
    for (char c : text) {
        const engine::Font::Glyph* glyph =
            s.font->GetGlyph(static_cast<uint32_t>(c), s.fontSize, s.fontStyle);
        ASSERT_NE(glyph, nullptr) << "a glyph past the full atlas still has its metrics";
        advances += glyph->advance;
    }
    EXPECT_NEAR(width, advances, 1.0f);
    // The atlas is shared, so it is dropped here to keep later tests from starting with a full
    // one. The font and glyph pointers above must not be used after this.
    engine::Font::UnloadAll();
}

// Events ------------------------------------------------------------------------------------------

class Grabber : public engine::Behaviour,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IBeginDragHandler,
                public engine::IDragHandler {
public:
    // Hooks that let a test destroy or disable things from inside the dispatch. An empty one is
    // skipped.
    std::function<void()> onDown, onBeginDrag;
    // One letter per callback in order of arrival: D for down, U for up, B for begin drag and M
    // for a drag move. A whole sequence can then be checked with one string comparison.
    std::string log;
    void OnPointerDown(const engine::PointerEventData&) override {
        // The letter is written before the hook runs, because the hook may destroy this object.
        log += "D";
        if (onDown) onDown();
    }
    void OnPointerUp(const engine::PointerEventData&) override { log += "U"; }
    void OnBeginDrag(const engine::PointerEventData&) override {
        log += "B";
        if (onBeginDrag) onBeginDrag();
    }
    void OnDrag(const engine::PointerEventData& d) override {
        log += "M";
        // Checked inside the handler so that every drag that reaches it is covered, not just the
        // last one.
        EXPECT_TRUE(std::isfinite(d.position.x) && std::isfinite(d.delta.x));
    }
};

// Sets up one event system and one canvas covered by a single listening pad. Queued events reach
// the pad when the next Frame runs, so several events queued together are handled within the same
// frame.
class UIEdgeEvents : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Input::Install();
        Input::Reset();
        // The event system has an object of its own, apart from the canvas, so a test can destroy
        // either one and keep the other.
        m_system = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        m_canvas = MakeCanvas(400, 400);
        auto* rt = MakeElement(m_canvas, "Pad");
        rt->SetAnchorMin({0, 0});
        // Anchors at opposite corners stretch the pad over the canvas, so the points used by the
        // tests, such as (100, 100), land on it.
        rt->SetAnchorMax({1, 1});
        rt->gameObject()->AddComponent<engine::Image>();
        m_pad = rt->gameObject()->AddComponent<Grabber>();
    }
    void TearDown() override {
        Input::Reset();
        UITest::TearDown();
    }
    // The id tells pointers apart: events with the same id belong to one press, and different ids
    // stand for separate fingers.
    static void Queue(PointerEventType type, float x, float y, int id = 0) {
        Input::QueueEvent({0, type, {x, y}, id});
    }
    engine::EventSystem* m_system = nullptr;
    engine::Canvas* m_canvas = nullptr;
    Grabber* m_pad = nullptr;
};

TEST_F(UIEdgeEvents, PointerPositionsThatAreNotNumbersAreIgnored) {
    const float nan = std::nanf("");
    Queue(PointerEventType::Down, nan, 100);
    Frame();
    EXPECT_EQ(m_pad->log, "") << "a press nowhere presses nothing";
    Queue(PointerEventType::Down, 100, 100);
    Queue(PointerEventType::Move, nan, nan);
    // The y here is a good number, so an event must be dropped when just one of its coordinates is
    // bad.
    Queue(PointerEventType::Move, INFINITY, 100);
    Frame();
    EXPECT_EQ(m_pad->log, "D") << "no drag from a move nowhere";
    // The press was at x = 100, so this good move of 50 starts the drag and gives both B and M.
    // The bad moves before it left nothing behind that would spoil the distance.
    Queue(PointerEventType::Move, 150, 100);
    Queue(PointerEventType::Up, nan, 100);
    Frame();
    // The log is never cleared in this test, so the string is the whole history. A release has to
    // count even at a bad position, or the pointer would stay pressed for ever.
    EXPECT_EQ(m_pad->log, "DBMU") << "the release still lets the press go";
}

TEST_F(UIEdgeEvents, AHandlerMayDestroyTheEventSystemMidDispatch) {
    // Destroyed while a press is being handled, with more events of the frame still to come.
    m_pad->onDown = [this] { engine::Object::DestroyImmediate(m_system->gameObject()); };
    Queue(PointerEventType::Down, 100, 100, 0);
    // A second pointer presses in the same frame. If dispatch went on after the system was
    // destroyed, the log would gain a second D and then a U.
    Queue(PointerEventType::Down, 100, 100, 1);
    Queue(PointerEventType::Up, 100, 100, 0);
    Frame();
    EXPECT_EQ(m_pad->log, "D");
    // A frame with no event system at all must run too.
    Frame();

    // Disabled when a drag begins, and when a second press lets go of a lost release.
    m_system = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    m_pad->log.clear();
    m_pad->onDown = nullptr;
    m_pad->onBeginDrag = [this] { m_system->SetEnabled(false); };
    Queue(PointerEventType::Down, 100, 100);
    // The move of 100 begins the drag, and the hook disables the system at once. Neither the drag
    // callback of this move nor the next move may follow, so the log stops at "DB".
    Queue(PointerEventType::Move, 200, 100);
    Queue(PointerEventType::Move, 250, 100);
    Frame();
    EXPECT_EQ(m_pad->log, "DB");
    // The earlier press never had a release. Had it still been held, the next press would first
    // let it go and the log below would start with U.
    m_system->SetEnabled(true);
    m_pad->onBeginDrag = nullptr;
    m_pad->log.clear();
    Queue(PointerEventType::Down, 100, 100);
    Frame();
    m_pad->onDown = [this] { engine::Object::DestroyImmediate(m_system->gameObject()); };
    // The same pointer presses again with no release between. The old press is let go first,
    // giving U, and only then comes the new D, whose hook destroys the system: "DUD".
    Queue(PointerEventType::Down, 100, 100);
    Frame();
    EXPECT_EQ(m_pad->log, "DUD");

    // A press that destroys the whole canvas, with more of the frame's events over where it was.
    m_system = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // The pad is a child of this canvas, so the hook destroys the very object whose handler is
    // running.
    m_pad->onDown = [this] { engine::Object::DestroyImmediate(m_canvas->gameObject()); };
    Queue(PointerEventType::Down, 100, 100, 2);
    Queue(PointerEventType::Move, 200, 100, 2);
    Queue(PointerEventType::Up, 200, 100, 2);
    // Another pointer presses where the pad used to be, so the search for a target must no longer
    // find it.
    Queue(PointerEventType::Down, 100, 100, 3);
    Frame();
    // The pad died with its canvas, so m_pad may not be read any more. What this part shows is
    // that both frames run to their end.
    Frame();
}

// Takes presses for the element under it; its release destroys that element.
class UpDestroyer : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerClickHandler {
public:
    // A Ref empties itself when its object dies, so the test can ask through it whether the
    // destruction took place.
    engine::Ref<engine::GameObject> doomed;
    int clicks = 0;
    // Empty, but implementing the handler makes this object the one that receives the press, and
    // with it the release.
    void OnPointerDown(const engine::PointerEventData&) override {}
    void OnPointerUp(const engine::PointerEventData&) override {
        // Nothing is done when the Ref is unset or its object is already gone, so a further
        // release does no harm.
        if (engine::GameObject* o = doomed.Get()) engine::Object::DestroyImmediate(o);
    }
    void OnPointerClick(const engine::PointerEventData&) override { ++clicks; }
};

TEST_F(UIEdgeEvents, AReleaseThatDestroysTheElementUnderThePointerGivesNoClick) {
    auto* button = MakeElement(m_canvas, "Button");
    // The element is 100x100 around the middle of the 400x400 canvas, covering 150 to 250 both
    // ways, so the events at (200, 200) hit it.
    button->SetSizeDelta({100, 100});
    auto* handler = button->gameObject()->AddComponent<UpDestroyer>();
    // Face carries the image but no handler, so the pointer finds Face while the press goes up to
    // the handler on its parent. Destroying Face leaves the handler alive to report its clicks.
    auto* face = MakeElement(button, "Face");
    face->SetAnchorMin({0, 0});
    face->SetAnchorMax({1, 1});
    face->SetSizeDelta({0, 0});
    face->gameObject()->AddComponent<engine::Image>();
    handler->doomed = face->gameObject();
    Queue(PointerEventType::Down, 200, 200);
    Queue(PointerEventType::Up, 200, 200);
    Frame();
    EXPECT_FALSE(handler->doomed);
    EXPECT_EQ(handler->clicks, 0) << "nothing is under the pointer any more";

    // The same when the release was lost and a new press lets the old one go first.
    auto* face2 = MakeElement(button, "Face2");
    face2->SetAnchorMin({0, 0});
    face2->SetAnchorMax({1, 1});
    face2->SetSizeDelta({0, 0});
    face2->gameObject()->AddComponent<engine::Image>();
    Queue(PointerEventType::Down, 200, 200);
    Frame();
    // Set only after the first press has been delivered. No release is queued, so it is the second
    // press that causes OnPointerUp and destroys Face2.
    handler->doomed = face2->gameObject();
    Queue(PointerEventType::Down, 200, 200);
    Frame();
    // The new press then goes on with its target gone from under the pointer, and the frame still
    // has to finish.
    EXPECT_FALSE(handler->doomed);
}

TEST_F(UITest, AnInputFieldListenerMayDestroyTheField) {
    for (bool onEnd : {false, true}) {
        auto* rt = MakeElement(MakeCanvas(400, 400));
        auto* field = rt->gameObject()->AddComponent<engine::InputField>();
        std::string seen;
        auto destroy = [&seen, rt](const std::string& text) {
            seen += text + ";";
            engine::Object::DestroyImmediate(rt->gameObject());
        };
        auto record = [&seen](const std::string& text) { seen += text + ";"; };
        // The event belongs to the field, so this reference dies with it and is used only to add
        // the listeners.
        auto& event = onEnd ? field->onEndEdit() : field->onValueChanged();
        // The destroying listener is added first, so the recording one is called when the field is
        // already gone. The list of listeners and the text passed to them must both outlive the
        // field for that.
        event.AddListener(engine::Delegate<void(const std::string&)>(destroy));
        event.AddListener(engine::Delegate<void(const std::string&)>(record));
        engine::Ref<engine::InputField> watch = field;
        field->ActivateInputField();
        // The letters arrive as one change, "ab", and the newline ends the edit. In the first
        // round the field is destroyed at the change, so the newline is left with no field to act
        // on.
        field->ProcessInput("ab\n");
        EXPECT_FALSE(watch);
        // One "ab;" comes from each listener. A change reported letter by letter would have given
        // "a;" first.
        EXPECT_EQ(seen, "ab;ab;") << "every listener hears the text that was there";
    }
}

TEST_F(UIEdgeEvents, AnElasticListGivenBadNumbersKeepsItsContentFinite) {
    auto* view = MakeElement(m_canvas, "View");
    view->SetSizeDelta({100, 100});
    auto* content = MakeElement(view, "Content");
    // The content is 400 high in a view of 100, so there are 300 units to scroll.
    content->SetSizeDelta({100, 400});
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->SetContent(content);
    scroll->SetMovementType(engine::ScrollMovementType::Elastic);
    view->gameObject()->AddComponent<engine::Image>();
    // Lays out the view and its content first, so that the scroll starts from real sizes.
    Frame();
    // A huge wheel turn, then frames with a frame time that is not a number.
    Input::QueueScroll({0, 3e38f});
    // Puts the pointer at the middle of the view, so the wheel turn goes to the list and not to
    // the pad behind it.
    Input::QueueEvent({0, PointerEventType::Move, {200, 200}, 0});
    Frame();
    // Elastic movement is spread over time, so a bad frame time would get into the speed and the
    // position if it were used as it is. The frames after it would show damage that lasts.
    Frame(std::nan(""));
    Frames(3);
    EXPECT_TRUE(Finite(content));
    EXPECT_TRUE(std::isfinite(scroll->normalizedPosition().y));
}

// Input field -------------------------------------------------------------------------------------

TEST_F(UITest, AnInputFieldTakesAHugePasteInLinearTimeAndKeepsItUtf8) {
    auto* rt = MakeElement(MakeCanvas(400, 400));
    auto* field = rt->gameObject()->AddComponent<engine::InputField>();
    // Each case gives the content type, the limit, the text pasted and the number of bytes
    // expected to stay.
    struct Case {
        engine::InputContentType type;
        int limit;
        std::string paste;
        size_t expected;
    };
    // The first and last cases keep everything, which shows that a limit of 0 or below means no
    // limit. The middle one cuts 1,048,576 characters down to 900,000. All the characters take one
    // byte, so size() equals the character count.
    const Case cases[] = {
        {engine::InputContentType::DecimalNumber, 0, std::string(1 << 20, '7'), 1u << 20},
        {engine::InputContentType::Standard, 900000, std::string(1 << 20, 'x'), 900000},
        {engine::InputContentType::Standard, -5, std::string(300000, 'y'), 300000},
    };
    for (const Case& c : cases) {
        // Emptied before the type and limit change, so the text of the previous case is never
        // filtered by the new rules.
        field->SetText("");
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        field->SetText(c.paste);
        EXPECT_EQ(field->text().size(), c.expected);
        field->SetText("");
        field->ActivateInputField();
        // The same paste now comes as typed input, which needs an active field. Both ways in must
        // filter and cut alike.
        field->ProcessInput(c.paste);
        EXPECT_EQ(field->text().size(), c.expected);
        field->DeactivateInputField();
    }
    // Surrogates, overlong forms and code points past U+10FFFF become the replacement character.
    field->SetCharacterLimit(0);
    field->SetContentType(engine::InputContentType::Standard);
    // The literal is split after each escape because b, c and d are hex digits and would otherwise
    // be read as part of it. The length counts 13 bytes: four letters and sequences of 3, 2 and 4
    // bytes.
    field->SetText(
        std::string("a\xed\xa0\x80"
                    "b\xc0\xaf"
                    "c\xf7\xbf\xbf\xbf"
                    "d",
                    13));
    EXPECT_TRUE(engine::IsValidUtf8(field->text())) << engine::PrintableUtf8(field->text());
    // The first and last letters must survive, so a bad sequence may not swallow the good bytes
    // next to it.
    EXPECT_EQ(field->text().front(), 'a');
    EXPECT_EQ(field->text().back(), 'd');
}

}  // namespace
}  // namespace enginetest
