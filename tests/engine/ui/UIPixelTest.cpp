// The UI drawn over the scene, read back from the offscreen target.
#include "UIFixture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"

namespace enginetest {
namespace {

using engine::Color;

// Allows each colour channel to be off by 3, which absorbs rounding in blending: an expected 128
// passes from 125 to 131. Alpha is not compared.
bool Near(const std::array<int, 4>& px, int r, int g, int b) {
    return std::abs(px[0] - r) <= 3 && std::abs(px[1] - g) <= 3 && std::abs(px[2] - b) <= 3;
}

class UIPixelTest : public UITest {
protected:
    // Anchors and pivot sit at the lower left, so on a canvas the size of the target the arguments
    // are plain pixels: (16, 24, 20, 30) covers x 16 to 35 and y 24 to 53. A parent other than the
    // canvas shifts the origin to its own lower left corner.
    engine::Image* MakeImage(engine::Component* parent, float x, float y, float w, float h, const Color& c) {
        auto* rt = MakeElement(parent, "Image");
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({x, y});
        rt->SetSizeDelta({w, h});
        auto* image = rt->gameObject()->AddComponent<engine::Image>();
        image->SetColor(c);
        return image;
    }
    // A 32x96 mask at the canvas's bottom-left corner.
    engine::RectTransform* MakeCornerMask(engine::Component* canvas) {
        // No position is set: with anchors and pivot at the corner, the default offset leaves it
        // there. Children are visible for x below 32.
        auto* clip = MakeElement(canvas, "Mask");
        clip->SetAnchorMin({0, 0});
        clip->SetAnchorMax({0, 0});
        clip->SetPivot({0, 0});
        clip->SetSizeDelta({32, 96});
        clip->gameObject()->AddComponent<engine::RectMask2D>();
        return clip;
    }
};

TEST_F(UIPixelTest, ImagePaintsItsColourInItsRectOverTheScene) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 1, 1));
    // The cube stands in the middle of the camera's view, so the centre pixel would be green if
    // the image were not drawn over the scene.
    MakeCube({0, 0, 5}, MakeMaterial(Color::green()));
    auto* canvas = MakeCanvas(W, H);
    MakeImage(canvas, 16, 24, 20, 30, Color::red());
    Frame();
    auto f = Read();
    EXPECT_TRUE(Near(f.At(20, 30), 255, 0, 0));
    // (35, 53) is the image's last pixel, since 16 + 20 = 36 and 24 + 30 = 54 are already outside.
    // The samples at x = 15 and y = 54 below are the first pixels beyond its edges.
    EXPECT_TRUE(Near(f.At(35, 53), 255, 0, 0));
    EXPECT_TRUE(Near(f.At(W / 2, H / 2), 255, 0, 0)) << "the image covers the cube";
    EXPECT_TRUE(Near(f.At(38, H / 2), 0, 255, 0)) << "the cube shows beside the image";
    EXPECT_TRUE(Near(f.At(15, 30), 0, 0, 255));
    EXPECT_TRUE(Near(f.At(20, 54), 0, 0, 255));
    EXPECT_TRUE(Near(f.At(2, 2), 0, 0, 255));

    // A canvas group at half alpha blends it with what is under it.
    canvas->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    Frame();
    f = Read();
    // Half of red over the blue clear colour: 255 x 0.5 gives about 128 red and 127 blue. (17, 25)
    // is near the image's corner, clear of the cube, so no green mixes in.
    EXPECT_TRUE(Near(f.At(17, 25), 128, 0, 127));
}

TEST_F(UIPixelTest, AFocusedInputFieldDrawsItsCaretAndItsSelection) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color::black());
    auto* canvas = MakeCanvas(W, H);
    auto* box = MakeElement(canvas, "Field");
    box->SetAnchorMin({0, 0});
    box->SetAnchorMax({0, 0});
    box->SetPivot({0, 0});
    box->SetAnchoredPosition({4, 30});
    box->SetSizeDelta({56, 30});
    auto* field = box->gameObject()->AddComponent<engine::InputField>();
    auto* area = MakeElement(box, "Text");
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    // With the anchors stretched over the whole parent, a zero size delta makes the text area
    // exactly as large as the field.
    area->SetSizeDelta({0, 0});
    auto* text = area->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(20);
    text->SetAlignment(engine::TextAnchor::MiddleLeft);
    field->SetTextComponent(text);
    field->SetCaretWidth(2);
    field->SetSelectionColor(Color::red());
    // The field has no text yet, so the white pixels found below can come only from the caret, not
    // from a glyph.
    field->ActivateInputField();
    Frame();
    auto f = Read();
    // The caret: the text's colour across the line at its start.
    EXPECT_TRUE(Near(f.At(4, 45), 255, 255, 255));
    // The field spans y 30 to 60, its middle at 45. A second lit pixel five below shows that the
    // caret is a vertical stroke; x = 12 is well past its width of 2.
    EXPECT_TRUE(Near(f.At(4, 40), 255, 255, 255));
    EXPECT_TRUE(Near(f.At(12, 45), 0, 0, 0));
    // Spaces selected: their band in the selection colour, and no caret.
    field->SetText("    ");
    // Spaces draw no glyphs, so red here is the selection band alone. x = 50 lies beyond the four
    // spaces, and y = 32 is inside the field but under the line of text.
    field->SelectAll();
    Frame();
    f = Read();
    EXPECT_TRUE(Near(f.At(6, 45), 255, 0, 0));
    EXPECT_TRUE(Near(f.At(14, 45), 255, 0, 0));
    EXPECT_TRUE(Near(f.At(50, 45), 0, 0, 0));
    EXPECT_TRUE(Near(f.At(6, 32), 0, 0, 0)) << "only the line's band";
}

TEST_F(UIPixelTest, HigherSortingOrderDrawsOnTopAndChildrenOverParents) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    auto* top = MakeCanvas(W, H);
    // This canvas is created first, so creation order alone would put it underneath; only the
    // sorting order of 5 against the other's default lifts it.
    top->SetSortingOrder(5);
    MakeImage(top, 0, 0, 32, 32, Color::red());
    auto* under = MakeCanvas(W, H);
    auto* parent = MakeImage(under, 0, 0, 64, 64, Color::green());
    // Parented to the green image, whose corner is at the origin, so it covers 40 to 49 on both
    // axes. That is outside the red square, which ends at 31, and leaves (36, 36) plain green.
    MakeImage(parent, 40, 40, 10, 10, Color::white());
    Frame();
    const auto f = Read();
    EXPECT_TRUE(Near(f.At(10, 10), 255, 0, 0));
    EXPECT_TRUE(Near(f.At(36, 36), 0, 255, 0));
    EXPECT_TRUE(Near(f.At(45, 45), 255, 255, 255));
    // Three graphics, three colours: three batches.
    EXPECT_EQ(engine::UIRenderer::batchesLastFrame(), 3);
}

// The canvas draws from lists it gathers once; each change of shape after the first frame must
// reach the picture.
TEST_F(UIPixelTest, ChangesOfShapeAfterTheFirstFrameReachThePicture) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    auto* canvas = MakeCanvas(W, H);
    // The red square covers 0 to 19 and the green one 10 to 29, so (15, 15) lies in both and shows
    // which is drawn last.
    auto* red = MakeImage(canvas, 0, 0, 20, 20, Color::red());
    auto* green = MakeImage(canvas, 10, 10, 20, 20, Color::green());
    Frame();
    EXPECT_TRUE(Near(Read().At(15, 15), 0, 255, 0)) << "the later sibling on top";

    red->transform()->SetAsLastSibling();
    Frame();
    EXPECT_TRUE(Near(Read().At(15, 15), 255, 0, 0)) << "reordered";

    red->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(Read().At(15, 15), 0, 255, 0)) << "a disabled graphic is left out";

    // Red is still disabled, so with green's object off as well nothing covers (15, 15) and the
    // clear colour must show there.
    green->gameObject()->SetActive(false);
    MakeImage(canvas, 40, 40, 10, 10, Color::white());
    Frame();
    auto f = Read();
    EXPECT_TRUE(Near(f.At(15, 15), 0, 0, 0)) << "a deactivated object is left out";
    EXPECT_TRUE(Near(f.At(45, 45), 255, 255, 255)) << "a graphic added later is drawn";

    // Switching off and on keeps the sibling order: red still comes after green from the earlier
    // reordering, so it is on top again. The white square does not reach this pixel.
    red->SetEnabled(true);
    green->gameObject()->SetActive(true);
    Frame();
    EXPECT_TRUE(Near(Read().At(15, 15), 255, 0, 0));
}

TEST_F(UIPixelTest, ANestedCanvasIsDrawnOnceByItself) {
    // The null back end counts the draws.
    auto* outer = MakeCanvas(W, H);
    MakeImage(outer, 0, 0, 10, 10, Color::red());
    // The outer canvas must stop gathering at the inner one. If it took the green image as well,
    // there would be three batches: red and green from the outer canvas, then green again from the
    // inner.
    auto* inner = MakeElement(outer, "Inner");
    inner->gameObject()->AddComponent<engine::Canvas>();
    MakeImage(inner, 0, 0, 10, 10, Color::green());
    Frame();
    EXPECT_EQ(engine::UIRenderer::batchesLastFrame(), 2);
    // Its rect is its own area, not a child's 100x100 default.
    EXPECT_FLOAT_EQ(inner->rect().width, static_cast<float>(W));
    // Destroyed at once rather than at the end of a frame, so the very next frame must already
    // count one batch, with no leftover entry for the removed canvas.
    engine::Object::DestroyImmediate(inner->gameObject());
    Frame();
    EXPECT_EQ(engine::UIRenderer::batchesLastFrame(), 1);
}

TEST_F(UIPixelTest, SameColourSiblingsShareOneDrawAndAMaskClipsThem) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    auto* canvas = MakeCanvas(W, H);
    auto* clip = MakeCornerMask(canvas);
    // The squares start at x = 0, 12, 24 and 36. The third runs from 24 to 33 and crosses the
    // mask's edge at 32; the fourth, 36 to 45, is wholly outside, so x = 40 is black only because
    // of the mask.
    for (int i = 0; i < 4; ++i) MakeImage(clip, static_cast<float>(i) * 12, 0, 10, 10, Color::white());
    Frame();
    const auto f = Read();
    EXPECT_EQ(engine::UIRenderer::batchesLastFrame(), 1);
    EXPECT_TRUE(Near(f.At(5, 5), 255, 255, 255));
    EXPECT_TRUE(Near(f.At(30, 5), 255, 255, 255));
    EXPECT_TRUE(Near(f.At(34, 5), 0, 0, 0)) << "cut by the mask";
    EXPECT_TRUE(Near(f.At(40, 5), 0, 0, 0));
}

// A mask leaves out graphics wholly outside it and remembers that between frames: each way a
// graphic can come into view must bring it back, and glyphs past their own rect still count.
TEST_F(UIPixelTest, AMaskCullsOnlyWhatCannotShowAndBringsBackWhatComesIntoView) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    auto* canvas = MakeCanvas(W, H);
    auto* clip = MakeCornerMask(canvas);
    // The four squares start just right of the mask's edge at 32, one row each: this one covers 40
    // to 49, the pivoted one 34 to 43, the grown one 34 to 43 once its pivot moves, and the
    // parent's child 40 to 49.
    auto* moved = MakeImage(clip, 40, 0, 10, 10, Color::white())->rectTransform();
    auto* pivoted = MakeImage(clip, 34, 20, 10, 10, Color::white())->rectTransform();
    auto* grown = MakeImage(clip, 44, 40, 10, 10, Color::white())->rectTransform();
    grown->SetPivot({1, 0});  // 34..44, growing to the left
    auto* parent = MakeElement(clip, "Parent");
    parent->SetAnchorMin({0, 0});
    parent->SetAnchorMax({0, 0});
    parent->SetPivot({0, 0});
    parent->SetAnchoredPosition({40, 60});
    MakeImage(parent, 0, 0, 10, 10, Color::white());
    // Right-aligned and unwrapped, the text runs left out of its rect (which is outside) into the mask.
    auto* label = MakeElement(clip, "Label");
    label->SetAnchorMin({0, 0});
    label->SetAnchorMax({0, 0});
    label->SetPivot({0, 0});
    label->SetAnchoredPosition({40, 80});
    // The rect covers x 40 to 49, all of it outside the mask. Eight wide letters aligned to its
    // right edge need far more than 10 units, so they reach left past 32. Culling by the rect
    // alone would lose them.
    label->SetSizeDelta({10, 16});
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(14);
    text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text->SetAlignment(engine::TextAnchor::MiddleRight);
    text->SetText("WWWWWWWW");
    Frame();
    // The second frame draws with what the mask remembered from the first, which is the state the
    // later changes have to undo.
    Frame();
    auto f = Read();
    // The heights pick the rows in turn: 5 the moved square, 25 the pivoted, 45 the grown and 65
    // the parent's child. All four are read at x = 28, where each ends up after its change.
    for (int y : {5, 25, 45, 65}) EXPECT_TRUE(Near(f.At(28, y), 0, 0, 0)) << "nothing in view yet at " << y;
    int textLit = 0;
    for (int y = 80; y < 96; ++y)
        for (int x = 0; x < 32; ++x) textLit += f.At(x, y)[0] > 40 ? 1 : 0;
    EXPECT_GT(textLit, 10) << "the glyphs inside the mask are drawn";

    moved->SetAnchoredPosition({20, 0});    // a move of its own
    // The anchored point stays at 34 but becomes the right edge, so the square now covers 24 to
    // 33. The others come to 20 to 29 for the moved one and the child, and 24 to 43 for the grown
    // one, whose right edge stays at 44.
    pivoted->SetPivot({1, 0});              // the same place, the rect now left of it
    grown->SetSizeDelta({20, 10});          // grows into view
    parent->SetAnchoredPosition({20, 60});  // its parent moves
    Frame();
    f = Read();
    for (int y : {5, 25, 45, 65}) EXPECT_TRUE(Near(f.At(28, y), 255, 255, 255)) << "in view at " << y;
}

TEST_F(UIPixelTest, TextPaintsSomePixelsInsideItsRectAndNoneOutside) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    auto* canvas = MakeCanvas(W, H);
    auto* box = MakeElement(canvas, "Label");
    box->SetAnchorMin({0, 0});
    box->SetAnchorMax({0, 0});
    box->SetPivot({0, 0});
    box->SetAnchoredPosition({4, 40});
    box->SetSizeDelta({56, 24});
    auto* text = box->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(18);
    text->SetText("Hi<b>!</b>");
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    Frame();
    const auto f = Read();
    int inside = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // White text on black makes one channel enough. The threshold of 40 lets soft glyph
            // edges count while the background does not.
            const bool lit = f.At(x, y)[0] > 40;
            const bool in = x >= 4 && x < 60 && y >= 40 && y < 64;
            (in ? inside : outside) += lit ? 1 : 0;
        }
    // A loose lower bound, because the exact number of lit pixels depends on the font. The count
    // outside must be exactly zero.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST_F(UIPixelTest, RadialFillCoversTheFractionItSays) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    auto* canvas = MakeCanvas(W, H);
    auto* image = MakeImage(canvas, 0, 0, 64, 64, Color::white());
    image->SetType(engine::ImageType::Filled);
    image->SetFillMethod(engine::FillMethod::Radial360);
    image->SetFillAmount(0.25f);
    Frame();
    auto f = Read();
    // Clockwise from the top: the upper right quarter only.
    EXPECT_TRUE(Near(f.At(48, 48), 255, 255, 255));
    // The image is 64 wide, so its centre is (32, 32) and each sample is the middle of one
    // quarter. A quarter fill leaves the upper left and lower right empty.
    EXPECT_TRUE(Near(f.At(16, 48), 0, 0, 0));
    EXPECT_TRUE(Near(f.At(48, 16), 0, 0, 0));
    image->SetFillAmount(0.75f);
    Frame();
    f = Read();
    EXPECT_TRUE(Near(f.At(48, 16), 255, 255, 255));
    EXPECT_TRUE(Near(f.At(16, 16), 255, 255, 255));
    // Three quarters clockwise from the top cover the upper right, lower right and lower left, so
    // the upper left is the one still empty.
    EXPECT_TRUE(Near(f.At(16, 48), 0, 0, 0));
}

TEST_F(UIPixelTest, SlicedSpriteKeepsItsCornersAndStretchesItsMiddle) {
    REQUIRE_OFFSCREEN();
    MakeCamera(Color(0, 0, 0, 1));
    // 16x16 sprite: a four-pixel red border around a green middle.
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // True for the outermost four pixels on each side, 0 to 3 and 12 to 15. The pattern is
            // symmetric, so it does not matter which row of the texture is the top.
            const bool edge = x < 4 || y < 4 || x >= 12 || y >= 12;
            uint8_t* p = &px[static_cast<size_t>((y * 16 + x) * 4)];
            p[0] = edge ? 255 : 0, p[1] = edge ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    engine::Texture2D sprite(16, 16, std::move(px));
    auto* canvas = MakeCanvas(W, H);
    auto* image = MakeImage(canvas, 0, 0, 64, 64, Color::white());
    image->SetSprite(&sprite);
    image->SetType(engine::ImageType::Sliced);
    // The border is in sprite pixels and matches the red frame. The image is four times the
    // sprite's size, but the frame must stay 4 wide while the 8-pixel middle stretches to 56.
    image->SetBorder({4, 4, 4, 4});
    Frame();
    const auto f = Read();
    EXPECT_TRUE(Near(f.At(32, 32), 0, 255, 0)) << "the middle";
    EXPECT_TRUE(Near(f.At(2, 32), 255, 0, 0)) << "the left border keeps its 4 pixels";
    // The upper border takes y 60 to 63. Stretched with the rest it would start at 48, which is
    // why (32, 54) below must be green.
    EXPECT_TRUE(Near(f.At(32, 62), 255, 0, 0));
    // Stretched whole, the border would be 16 pixels wide.
    EXPECT_TRUE(Near(f.At(10, 32), 0, 255, 0));
    EXPECT_TRUE(Near(f.At(32, 54), 0, 255, 0));
    // The image was given the address of a texture on this function's stack. The canvas goes at
    // once and one more frame is drawn while the texture is still alive, so no later frame can
    // draw from it.
    engine::Object::DestroyImmediate(canvas->gameObject());
    Frame();
}

}  // namespace
}  // namespace enginetest
