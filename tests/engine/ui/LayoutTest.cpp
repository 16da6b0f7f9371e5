// Rects from anchors, pivots, the scaler and the layout groups, with numbers worked out by hand.
#include <cmath>

#include "UIFixture.h"
#include "engine/anim/AnimatedProperties.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace enginetest {
namespace {

using engine::Vector2;

// Three placements are checked side by side: stretching between anchors, hanging from a corner,
// and sitting at a parent's centre. The setters all come before Frame, which lays the tree out,
// and the corners are read after it.
TEST_F(UITest, AnchorsPivotsAndOffsetsPlaceTheRects) {
    auto* canvas = MakeCanvas(1000, 500);
    auto* stretched = MakeElement(canvas);
    stretched->SetAnchorMin({0, 0});
    stretched->SetAnchorMax({1, 1});
    // Offsets are measured from the anchors, here the canvas corners: the far corner ends at 1000
    // - 30 = 970 and 500 - 40 = 460. A positive maximum offset would push the rect past the canvas
    // edge.
    stretched->SetOffsetMin({10, 20});
    stretched->SetOffsetMax({-30, -40});
    auto* corner = MakeElement(canvas);
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({100, 50});
    // The anchored position moves the pivot away from the anchor. The pivot lands at (995, 495)
    // and, being the top-right corner, has the 100 x 50 rect reaching back to (895, 445).
    corner->SetAnchoredPosition({-5, -5});
    auto* inner = MakeElement(stretched);
    inner->SetPivot({0, 0});
    inner->SetSizeDelta({20, 10});
    Frame();

    EXPECT_CORNERS(stretched, 10, 20, 970, 460);
    EXPECT_FLOAT_EQ(stretched->rect().width, 960);
    EXPECT_FLOAT_EQ(stretched->rect().height, 440);
    EXPECT_CORNERS(corner, 895, 445, 995, 495);
    // rect is relative to the pivot: a top-right pivot puts the rect left of and below it.
    EXPECT_FLOAT_EQ(corner->rect().x, -100);
    EXPECT_FLOAT_EQ(corner->rect().y, -50);
    // The inner element is anchored at its parent's centre: (10 + 970) / 2 = 490 and (20 + 460) /
    // 2 = 240. Its pivot is bottom-left, so that point is its lower corner.
    EXPECT_CORNERS(inner, 490, 240, 510, 250);
    EXPECT_FLOAT_EQ(stretched->offsetMin().x, 10);
    EXPECT_FLOAT_EQ(stretched->offsetMax().y, -40);

    // The target grows: stretched elements follow, anchored ones keep their size.
    engine::RenderWorld::SetTargetSize(2000, 500);
    Frame();
    EXPECT_CORNERS(stretched, 10, 20, 1970, 460);
    EXPECT_CORNERS(corner, 1895, 445, 1995, 495);
    // The parent's centre is now at (10 + 1970) / 2 = 990, and the inner rect moves there without
    // growing.
    EXPECT_CORNERS(inner, 990, 240, 1010, 250);
}

TEST_F(UITest, ACameraCanvasCoversItsCamerasViewport) {
    auto* camera = MakeCamera();
    // The viewport is in fractions of the target: x from 0.5 with a width of 0.5 is pixels 400 to
    // 800 of 800, at full height.
    camera->SetRect(engine::Rect(0.5f, 0, 0.5f, 1));
    auto* canvas = MakeCanvas(800, 600);
    canvas->SetRenderMode(engine::CanvasRenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    auto* full = MakeElement(canvas);
    full->SetAnchorMin({0, 0});
    full->SetAnchorMax({1, 1});
    // Between stretched anchors the size delta is added to the anchor span, so zero makes the
    // element match the canvas and its corners stand for the canvas's own.
    full->SetSizeDelta({0, 0});
    Frame();
    EXPECT_CORNERS(full, 400, 0, 800, 600);
    // Without its camera it covers the whole target.
    engine::Object::DestroyImmediate(camera->gameObject());
    // Cleared by hand once the camera is destroyed, and before the next Frame lays the canvas out.
    canvas->SetWorldCamera(nullptr);
    Frame();
    EXPECT_CORNERS(full, 0, 0, 800, 600);
}

// One row of the scaler table: the mode, the match weight (0 follows the width, 1 the height), the
// target size in pixels and the expected factor. The expected values of the Expand rows take no
// account of the weight.
struct ScalerCase {
    engine::ScreenMatchMode mode;
    float match;
    int width, height;
    float scale;
};

// The factor comes from two ratios, target width / 1242 and target height / 2208. For 2160 x 1080
// they are about 1.739 and 0.489, so the mode decides the result; their geometric mean is about
// 0.922. For 1080 x 1920 both are about 0.870.
TEST_F(UITest, ScaleWithScreenSizeFromTheReferenceResolution) {
    const ScalerCase cases[] = {
        // Same aspect as the reference: both ratios agree.
        {engine::ScreenMatchMode::Expand, 0, 1080, 1920, 1080.0f / 1242.0f},
        // Landscape: "expand" takes the smaller ratio so the whole reference area stays on screen.
        {engine::ScreenMatchMode::Expand, 0, 2160, 1080, 1080.0f / 2208.0f},
        {engine::ScreenMatchMode::MatchWidthOrHeight, 0, 2160, 1080, 2160.0f / 1242.0f},
        {engine::ScreenMatchMode::MatchWidthOrHeight, 1, 2160, 1080, 1080.0f / 2208.0f},
        // Halfway blends logarithmically: the geometric mean.
        {engine::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2160, 1080,
         std::sqrt((2160.0f / 1242.0f) * (1080.0f / 2208.0f))},
    };
    for (const ScalerCase& c : cases) {
        auto* canvas = MakeCanvas(c.width, c.height);
        auto* scaler = canvas->gameObject()->AddComponent<engine::CanvasScaler>();
        scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1242, 2208});
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        Frame();
        // The same expectations run for each row, so a failure needs the size and weight to tell
        // which row it came from.
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        // The canvas in UI units times the factor covers the screen exactly.
        auto* root = canvas->GetComponent<engine::RectTransform>();
        EXPECT_NEAR(root->rect().width * c.scale, static_cast<float>(c.width), 0.01f);
        EXPECT_NEAR(root->rect().height * c.scale, static_cast<float>(c.height), 0.01f);
        // Corners are in pixels while the rect is in UI units. When the width is matched at 2160 x
        // 1080, the root is 1242 x 621 units, yet its far corner is at (2160, 1080).
        EXPECT_CORNERS(root, 0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
        // The canvas goes before the next row makes its own, so no scaler setting carries over.
        engine::Object::DestroyImmediate(canvas->gameObject());
    }
    // On the reference's own aspect the canvas is the reference size.
    auto* canvas = MakeCanvas(1080, 1920);
    auto* scaler = canvas->gameObject()->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1242, 2208});
    scaler->SetScreenMatchMode(engine::ScreenMatchMode::Expand);
    Frame();
    EXPECT_NEAR(canvas->GetComponent<engine::RectTransform>()->rect().width, 1242, 0.01f);
    EXPECT_NEAR(canvas->GetComponent<engine::RectTransform>()->rect().height, 2208, 0.01f);
    // A 2160x1080 landscape screen: 4416 x 2208 units, the reference height kept.
    engine::RenderWorld::SetTargetSize(2160, 1080);
    Frame();
    // The smaller ratio is now 1080 / 2208, and 2160 divided by it gives 4416. The canvas and
    // scaler are the ones used just above, so this also checks that the factor is worked out again
    // when the target changes.
    EXPECT_NEAR(canvas->GetComponent<engine::RectTransform>()->rect().width, 4416, 0.05f);
    EXPECT_NEAR(canvas->GetComponent<engine::RectTransform>()->rect().height, 2208, 0.05f);
}

// The canvas size in units is the target size divided by the factor, so a factor of zero would
// leave no usable size. Both scale modes are given a zero and must end at 1.
TEST_F(UITest, BadScalerValuesFallBackToOne) {
    auto* canvas = MakeCanvas(800, 600);
    auto* scaler = canvas->gameObject()->AddComponent<engine::CanvasScaler>();
    scaler->SetScaleFactor(0);
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
    // With a reference width of zero the width ratio would be 800 / 0.
    scaler->SetReferenceResolution({0, 600});
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
}

TEST_F(UITest, GridOfOneFixedColumnStacksItsCells) {
    auto* canvas = MakeCanvas(1000, 1000);
    auto* grid = MakeElement(canvas, "Grid");
    grid->SetSizeDelta({300, 400});  // centred: x 350..650, y 300..700
    auto* layout = grid->gameObject()->AddComponent<engine::GridLayoutGroup>();
    layout->SetCellSize({100, 40});
    layout->SetSpacing({7, 10});
    // Padding is given as left, right, top, bottom: the 5 moves the cells to x 355 and the 6 puts
    // the first cell's top at 694.
    layout->SetPadding({5, 0, 6, 0});
    layout->SetConstraint(engine::GridConstraint::FixedColumnCount);
    layout->SetConstraintCount(1);
    engine::RectTransform* cells[3];
    for (auto*& c : cells) c = MakeElement(grid, "Cell");
    Frame();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // y grows upwards, so the cells count down from the grid's top. One step is the cell
        // height of 40 plus the spacing of 10, giving tops of 694, 644 and 594. The horizontal
        // spacing of 7 has no second column to separate and does not show.
        const float top = 700 - 6 - static_cast<float>(i) * 50;
        EXPECT_CORNERS(cells[i], 355, top - 40, 455, top);
    }
    // 146 in all: three cells have two gaps between them, and the bottom padding is zero.
    EXPECT_FLOAT_EQ(layout->PreferredSize(*grid).y, 6 + 3 * 40 + 2 * 10);

    // An inactive child takes no cell; the next one moves up.
    cells[0]->gameObject()->SetActive(false);
    Frame();
    EXPECT_CORNERS(cells[1], 355, 654, 455, 694);
}

TEST_F(UITest, VerticalLayoutKeepsItsPaddingAndSpacing) {
    auto* canvas = MakeCanvas(1000, 1000);
    auto* column = MakeElement(canvas, "Column");
    column->SetSizeDelta({200, 400});  // x 400..600, y 300..700
    auto* layout = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetPadding({10, 20, 30, 40});
    layout->SetSpacing(5);
    // With height control off the group positions the children but leaves their heights of 50 and
    // 60 alone. With expansion off the spare height is not shared out among them, which is what
    // leaves room for the alignment check below.
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandHeight(false);
    auto* a = MakeElement(column, "A");
    a->SetSizeDelta({0, 50});
    auto* b = MakeElement(column, "B");
    b->SetSizeDelta({0, 60});
    Frame();
    // Width controlled and expanded: the padded width. Heights their own, from the top padding down.
    EXPECT_CORNERS(a, 410, 620, 580, 670);
    EXPECT_CORNERS(b, 410, 555, 580, 615);
    EXPECT_FLOAT_EQ(layout->PreferredSize(*column).y, 30 + 50 + 5 + 60 + 40);

    // Centred alignment moves the block into the middle of the free space.
    layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    Frame();
    // What remains of 400 after the vertical padding (30 + 40) and the content (50 + 5 + 60) is
    // 215. Half of it, 107.5, goes above the block, so A's top drops from 670 to 562.5.
    const float free = 400 - 70 - 115;
    EXPECT_CORNERS(a, 410, 670 - free / 2 - 50, 580, 670 - free / 2);
}

TEST_F(UITest, HorizontalLayoutSharesTheFreeWidthWhenExpanding) {
    auto* canvas = MakeCanvas(1000, 1000);
    auto* row = MakeElement(canvas, "Row");
    row->SetSizeDelta({200, 100});  // x 400..600, y 450..550
    auto* layout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    layout->SetPadding({10, 20, 5, 5});
    layout->SetSpacing(5);
    layout->SetChildControlWidth(true);
    layout->SetChildForceExpandWidth(true);
    auto* a = MakeElement(row, "A");
    auto* b = MakeElement(row, "B");
    // Zero size deltas give the children no width of their own, so the width they end up with has
    // come from the group.
    for (auto* e : {a, b}) e->SetSizeDelta({0, 0});
    Frame();
    // 82.5 each: A covers 410 to 492.5 and B 497.5 to 580, ending at the right padding. The height
    // is the row's less 5 above and below, 455 to 545.
    const float w = (200 - 30 - 5) / 2.0f;
    EXPECT_CORNERS(a, 410, 455, 410 + w, 545);
    EXPECT_CORNERS(b, 410 + w + 5, 455, 580, 545);
}

// Counts the layout's callbacks on its object.
class SizeWatcher : public engine::Behaviour {
public:
    // Both counters run from the component's creation and are not reset, so a test saves a value
    // and compares the difference.
    int changes = 0;
    int childChanges = 0;

protected:
    void OnRectTransformDimensionsChange() override { ++changes; }
    void OnTransformChildrenChanged() override { ++childChanges; }
};

TEST_F(UITest, LayoutRunsOnlyAfterAChangeAndTellsWhoseSizeChanged) {
    auto* canvas = MakeCanvas(400, 300);
    auto* panel = MakeElement(canvas, "Panel");
    auto* watcher = panel->gameObject()->AddComponent<SizeWatcher>();
    auto* other = MakeElement(canvas, "Other");
    auto* otherWatcher = other->gameObject()->AddComponent<SizeWatcher>();
    Frame();
    // The first Frame settles the new elements, so the baselines are taken after it; taken
    // earlier, they would count the initial layout as a change.
    const unsigned passes = canvas->layoutPasses();
    const int changes = watcher->changes;
    Frames(3);
    EXPECT_EQ(canvas->layoutPasses(), passes) << "nothing changed, nothing laid out";

    // The same value again is no change.
    panel->SetSizeDelta(panel->sizeDelta());
    Frame();
    EXPECT_EQ(canvas->layoutPasses(), passes);

    panel->SetSizeDelta({120, 80});
    const int otherChanges = otherWatcher->changes;
    Frame();
    // The baseline is still the one from before the idle frames, so this shows both that they
    // added no pass and that the resize cost exactly one.
    EXPECT_EQ(canvas->layoutPasses(), passes + 1);
    EXPECT_EQ(watcher->changes, changes + 1);
    EXPECT_EQ(otherWatcher->changes, otherChanges) << "a sibling's size did not change";
    // Moving keeps the size: no dimension callback.
    panel->SetAnchoredPosition({3, 4});
    Frame();
    // Still the single call from the resize above.
    EXPECT_EQ(watcher->changes, changes + 1);

    MakeElement(panel, "Child");
    // Parenting notifies at once: no Frame runs between making the child and this check.
    EXPECT_EQ(watcher->childChanges, 1);
}

// A child moved to another canvas leaves a gap its old layout group must close: the old parent
// hears of it as much as the new one.
TEST_F(UITest, AChildMovedAwayTellsItsOldParentWhoseLayoutCloses) {
    auto* canvas = MakeCanvas(1000, 1000);
    auto* column = MakeElement(canvas, "Column");
    column->SetSizeDelta({200, 400});  // x 400..600, y 300..700
    auto* layout = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandHeight(false);
    auto* watcher = column->gameObject()->AddComponent<SizeWatcher>();
    auto* a = MakeElement(column, "A");
    auto* b = MakeElement(column, "B");
    auto* c = MakeElement(column, "C");
    for (auto* e : {a, b, c}) e->SetSizeDelta({0, 50});
    auto* elsewhere = MakeElement(MakeCanvas(1000, 1000), "Elsewhere");
    Frame();
    // The group stretches the zero widths to the column's 200 and keeps the heights of 50. A, B
    // and C stack down from 700, so C's top is at 700 - 2 * 50 = 600.
    EXPECT_CORNERS(c, 400, 550, 600, 600);

    const int before = watcher->childChanges;
    b->transform()->SetParent(elsewhere->transform(), false);
    // The callback is expected during SetParent itself and the new layout at the next Frame, so
    // the count is checked between the two.
    EXPECT_EQ(watcher->childChanges, before + 1);
    Frame();
    EXPECT_CORNERS(c, 400, 600, 600, 650);  // moved up into B's place
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(UITest, AnimationDrivesAGraphicsColourAndAGroupsAlpha) {
    auto* canvas = MakeCanvas(100, 100);
    auto* element = MakeElement(canvas);
    auto* image = element->gameObject()->AddComponent<engine::Image>();
    auto* group = element->gameObject()->AddComponent<engine::CanvasGroup>();
    // The property is looked up by component and path, and the entry found is handed the object
    // again for each set and get.
    const auto* colorA = engine::AnimatedProperties::FindFor(*image, "color.a");
    const auto* alpha = engine::AnimatedProperties::FindFor(*group, "alpha");
    // A null has to stop the test here, since both pointers are dereferenced below.
    ASSERT_NE(colorA, nullptr);
    ASSERT_NE(alpha, nullptr);
    colorA->set(*image, 0.25f);
    alpha->set(*group, 2.0f);  // clamped
    EXPECT_FLOAT_EQ(image->color().a, 0.25f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(colorA->get(*image), 0.25f);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

TEST_F(UITest, ContentSizeFitterTakesThePreferredSize) {
    auto* canvas = MakeCanvas(1000, 1000);
    auto* label = MakeElement(canvas, "Label");
    // The fitter replaces the width of 10, while the 33 lies on the axis without a fit mode and
    // must survive.
    label->SetSizeDelta({10, 33});
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->SetText("fits its text");
    auto* fitter = label->gameObject()->AddComponent<engine::ContentSizeFitter>();
    fitter->SetHorizontalFit(engine::FitMode::PreferredSize);
    Frame();
    EXPECT_NEAR(label->rect().width, text->preferredWidth(), 1e-3f);
    EXPECT_FLOAT_EQ(label->rect().height, 33) << "the other axis keeps its size";
    // Saved before the text grows: the fitter must follow a later text change without being
    // touched itself.
    const float before = label->rect().width;
    text->SetText("fits its longer text");
    Frame();
    EXPECT_GT(label->rect().width, before);

    // A column that fits its children's heights.
    auto* column = MakeElement(canvas, "Column");
    auto* layout = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetPadding({0, 0, 4, 6});
    layout->SetChildControlHeight(false);
    column->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::FitMode::PreferredSize);
    for (float h : {20.0f, 30.0f}) MakeElement(column)->SetSizeDelta({0, h});
    Frame();
    // The children keep their own heights and no spacing is set, so the column's preferred height
    // is 60 with the top and bottom padding.
    EXPECT_FLOAT_EQ(column->rect().height, 4 + 20 + 30 + 6);
}

// A column of two branches, each a group sizing its children by their preferred heights; a label
// change in one branch must leave the other, whose size cannot change, untouched.
TEST_F(UITest, ALabelChangeLaysOutNothingInASiblingBranchWhoseSizeCannotChange) {
    auto* canvas = MakeCanvas(1000, 1000);
    auto* column = MakeElement(canvas, "Column");
    // Stretched over the canvas, the column has a size that does not depend on its children, so a
    // change in A has no effect above it.
    column->SetAnchorMin({0, 0});
    column->SetAnchorMax({1, 1});
    column->SetSizeDelta({0, 0});
    // Each group built here sets its children to their preferred heights and hands out no spare
    // height, so a label that grows makes its branch grow too.
    auto group = [](engine::RectTransform* rt) {
        auto* g = rt->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
        g->SetChildControlHeight(true);
        g->SetChildForceExpandHeight(false);
        return g;
    };
    auto* columnGroup = group(column);
    auto* a = MakeElement(column, "A");
    auto* aGroup = group(a);
    auto* label = MakeElement(a, "Label");
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->SetText("one line");
    auto* b = MakeElement(column, "B");
    auto* bGroup = group(b);
    engine::RectTransform* bLeaves[2];
    // The leaves sit in plain cells without a group, two levels below B, to show whether laying
    // out B would spread down its subtree.
    for (auto*& leaf : bLeaves) {
        auto* cell = MakeElement(b, "Cell");
        cell->SetSizeDelta({0, 40});
        leaf = MakeElement(cell, "Leaf");
    }
    Frame();
    // Text without height would measure the same on one line as on two, and the second case could
    // not make A grow.
    ASSERT_GT(text->preferredHeight(), 0) << "the font is there";

    struct Case {
        const char* text;
        bool aResizes;  // A grows, so the column moves B (its size stays)
    };
    // The first text keeps a single line and so the same height; the second adds a line. Both run
    // on the same tree, so the baselines are taken anew in each round.
    for (const Case& c : {Case{"one line, longer", false}, Case{"two\nlines", true}}) {
        SCOPED_TRACE(c.text);
        const engine::Rect aBefore = a->rect();
        const engine::Vector3 bPlace = b->transform()->localPosition();
        const engine::Rect bRect = b->rect();
        const unsigned columnArranged = columnGroup->arrangeCount(), aArranged = aGroup->arrangeCount();
        const unsigned bArranged = bGroup->arrangeCount(), bLaidOut = b->layoutCount();
        const unsigned leavesLaidOut = bLeaves[0]->layoutCount() + bLeaves[1]->layoutCount();
        // Just the leaves were kept, so the cell is reached through its leaf. The first cell
        // stands for both, whereas the leaves' counts are summed.
        const unsigned cellsLaidOut =
            bLeaves[0]->transform()->parent()->GetComponent<engine::RectTransform>()->layoutCount();
        text->SetText(c.text);
        Frame();
        EXPECT_EQ(aGroup->arrangeCount(), aArranged + 1) << "the label's group places it again";
        // Both groups above the label run again in each case, even when A's height turns out the
        // same; the saving is expected in B's branch.
        EXPECT_EQ(columnGroup->arrangeCount(), columnArranged + 1) << "A's size follows its children";
        EXPECT_EQ(a->rect().height != aBefore.height, c.aResizes);
        EXPECT_EQ(b->transform()->localPosition() != bPlace, c.aResizes);
        // A move adds one to B's own count and must stop there: with its rect unchanged, neither
        // B's group nor the cells and leaves have anything to redo.
        EXPECT_EQ(b->layoutCount(), bLaidOut + (c.aResizes ? 1u : 0u)) << "B is laid out only when moved";
        EXPECT_EQ(b->rect(), bRect);
        EXPECT_EQ(bGroup->arrangeCount(), bArranged) << "B's size is the same: its group is not asked";
        EXPECT_EQ(bLeaves[0]->transform()->parent()->GetComponent<engine::RectTransform>()->layoutCount(),
                  cellsLaidOut);
        EXPECT_EQ(bLeaves[0]->layoutCount() + bLeaves[1]->layoutCount(), leavesLaidOut);
    }
}

}  // namespace
}  // namespace enginetest
