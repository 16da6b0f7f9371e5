// A UI tree authored as content: every component and field read by its name.
#include "UIFixture.h"
#include "engine/content/ContentLoader.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

namespace enginetest {
namespace {

constexpr const char* MENU = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "fields": {"m_SortingOrder": 3}},
    {"type": "CanvasScaler", "fields": {"m_UiScaleMode": "ScaleWithScreenSize",
        "m_ReferenceResolution": [1242, 2208], "m_ScreenMatchMode": "Expand"}}]},
  {"id": 2, "name": "Grid", "parent": 1, "components": [
    {"type": "RectTransform", "fields": {"m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]}},
    {"type": "GridLayoutGroup", "fields": {"m_CellSize": [200, 50], "m_Constraint": "FixedColumnCount",
        "m_ConstraintCount": 1, "m_PaddingTop": 8, "m_ChildAlignment": "UpperCenter"}}]},
  {"id": 3, "name": "Title", "parent": 2, "components": [
    {"type": "RectTransform"},
    {"type": "Text", "fields": {"m_Text": "<b>Play</b>", "m_FontSize": 30, "m_Alignment": "MiddleCenter",
        "m_Color": "#FFCC00", "m_BestFit": true, "m_MinSize": 12, "m_MaxSize": 400}},
    {"type": "Outline", "fields": {"m_EffectDistance": [2, -2]}}]},
  {"id": 4, "name": "Bar", "parent": 2, "components": [
    {"type": "RectTransform"},
    {"type": "Image", "fields": {"m_Type": "Filled", "m_FillMethod": "Horizontal", "m_FillAmount": 7}}]}
]})";

TEST_F(UITest, AUITreeReadsFromContent) {
    engine::RenderWorld::SetTargetSize(1080, 1920);
    auto root = engine::ContentLoader::ReadTemplate(MENU, "menu.json");
    ASSERT_NE(root, nullptr);
    engine::GameObject* menu = engine::Instantiate(root.get());
    Frame();
    auto* canvas = menu->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 3);
    EXPECT_NEAR(canvas->scaleFactor(), 1080.0f / 1242.0f, 1e-5f);
    auto* title = menu->transform()->Find("Grid")->Find("Title");
    ASSERT_NE(title, nullptr);
    auto* text = title->GetComponent<engine::Text>();
    EXPECT_EQ(text->text(), "<b>Play</b>");
    EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_NEAR(text->color().g, 0.8f, 1e-6f);
    EXPECT_EQ(text->resizeTextMaxSize(), 300) << "clamped to the largest size";
    EXPECT_FLOAT_EQ(title->GetComponent<engine::Outline>()->effectDistance().x, 2);
    // The grid placed the cell: 200x50, centred across, below the top padding.
    const auto [lo, hi] = Corners(title->GetComponent<engine::RectTransform>());
    EXPECT_NEAR((hi.x - lo.x) / canvas->scaleFactor(), 200, 1e-3f);
    EXPECT_NEAR((1920 - hi.y) / canvas->scaleFactor(), 8, 1e-3f);
    EXPECT_NEAR((lo.x + hi.x) / 2, 540, 1e-3f);
    EXPECT_GT(text->fontSizeUsedForBestFit(), 12);
    auto* bar = menu->transform()->Find("Grid")->Find("Bar")->GetComponent<engine::Image>();
    EXPECT_EQ(bar->type(), engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1) << "clamped to 0..1";
}

}  // namespace
}  // namespace enginetest
