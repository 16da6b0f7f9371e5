// A UI tree authored as content: every component and field read by its name.
#include "UIFixture.h"
#include "engine/content/ContentLoader.h"
#include "engine/input/Input.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

namespace enginetest {
namespace {

// UI trees written as JSON strings are read with ContentLoader::ReadTemplate, instantiated, run
// for a frame and then checked component by component. Objects name their parent by id, and a
// reference inside a component pairs an object id with a component type. Several fields hold
// values outside their range, so the checks also show what loading turns them into. The tree of
// controls goes further: a queued press and release must run the calls written in the content, and
// a copy of the tree must point its calls at its own controls.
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
    // The target and the reference resolution have the same shape: 1080 / 1242 and 1920 / 2208
    // both give about 0.8696, so the expected scale is the same whichever axis the scaler takes.
    engine::RenderWorld::SetTargetSize(1080, 1920);
    auto root = engine::ContentLoader::ReadTemplate(MENU, "menu.json");
    ASSERT_NE(root, nullptr);
    // The template stays owned by root for the whole test; every check below is made on the
    // instance.
    engine::GameObject* menu = engine::Instantiate(root.get());
    // The canvas scale, the grid's placement and the best-fit font size are read below as results
    // of this frame, so it has to run before them.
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
    // The green byte of #FFCC00 is 0xCC, which is 204, and 204 / 255 = 0.8.
    EXPECT_NEAR(text->color().g, 0.8f, 1e-6f);
    EXPECT_EQ(text->resizeTextMaxSize(), 300) << "clamped to the largest size";
    EXPECT_FLOAT_EQ(title->GetComponent<engine::Outline>()->effectDistance().x, 2);
    // The grid placed the cell: 200x50, centred across, below the top padding.
    const auto [lo, hi] = Corners(title->GetComponent<engine::RectTransform>());
    // Corners are in target pixels, so dividing by the scale factor brings them back to the units
    // of the content: a 200 wide cell is about 173.9 pixels here.
    EXPECT_NEAR((hi.x - lo.x) / canvas->scaleFactor(), 200, 1e-3f);
    // Y grows upwards, so the gap above the cell is the target height less its upper edge. A
    // padding of 8 is about 6.96 pixels, which puts hi.y near 1913.04.
    EXPECT_NEAR((1920 - hi.y) / canvas->scaleFactor(), 8, 1e-3f);
    // This one stays in pixels: the grid is stretched over the canvas and has a single column, so
    // the cell's centre is at 1080 / 2 = 540.
    EXPECT_NEAR((lo.x + hi.x) / 2, 540, 1e-3f);
    // A result above m_MinSize shows that the search found a larger size that fits the 200x50
    // cell, and did not just fall back to its lower bound.
    EXPECT_GT(text->fontSizeUsedForBestFit(), 12);
    auto* bar = menu->transform()->Find("Grid")->Find("Bar")->GetComponent<engine::Image>();
    EXPECT_EQ(bar->type(), engine::ImageType::Filled);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1) << "clamped to 0..1";
}

// The button's calls name objects 3 and 4, and the list names 6 and 7, all of which come later in
// the array. References can therefore be resolved only once the objects they name exist, not while
// each field is being read.
constexpr const char* CONTROLS = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [
    {"type": "RectTransform"}, {"type": "Canvas"}, {"type": "EventSystem", "fields": {"m_DragThreshold": 4}}]},
  {"id": 2, "name": "Button", "parent": 1, "components": [
    {"type": "RectTransform", "fields": {"m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_Pivot": [0, 0],
        "m_SizeDelta": [100, 50]}},
    {"type": "Image"},
    {"type": "Button", "fields": {"m_Transition": "None", "m_TargetGraphic": {"ref": 2, "component": "Image"},
        "m_OnClick": [{"target": {"ref": 3, "component": "InputField"}, "method": "ActivateInputField"},
                      {"target": {"ref": 4, "component": "Scrollbar"}, "method": "SetValue", "argument": 0.75}]}}]},
  {"id": 3, "name": "Field", "parent": 1, "components": [
    {"type": "RectTransform"},
    {"type": "InputField", "fields": {"m_Text": "12ab3", "m_ContentType": "IntegerNumber", "m_CharacterLimit": 8,
        "m_SelectionColor": "#336699"}}]},
  {"id": 4, "name": "Bar", "parent": 1, "components": [
    {"type": "RectTransform"},
    {"type": "Scrollbar", "fields": {"m_Direction": "TopToBottom", "m_Value": 4, "m_Size": 0.5}}]},
  {"id": 5, "name": "List", "parent": 1, "components": [
    {"type": "RectTransform"},
    {"type": "ScrollRect", "fields": {"m_Content": {"ref": 6, "component": "RectTransform"}, "m_Horizontal": false,
        "m_MovementType": "Clamped", "m_Elasticity": -1, "m_ScrollSensitivity": 25,
        "m_VerticalScrollbar": {"ref": 7, "component": "Scrollbar"}}}]},
  {"id": 6, "name": "Content", "parent": 5, "components": [{"type": "RectTransform"}]},
  {"id": 7, "name": "ListBar", "parent": 1, "components": [{"type": "RectTransform"}, {"type": "Scrollbar"}]}
]})";

TEST_F(UITest, ControlsReadFromContentAndTheirBoundCallsRun) {
    // Input is static and shared between tests, so it is reset here before anything is queued and
    // again at the end.
    engine::Input::Install();
    engine::Input::Reset();
    engine::RenderWorld::SetTargetSize(400, 400);
    auto root = engine::ContentLoader::ReadTemplate(CONTROLS, "controls.json");
    ASSERT_NE(root, nullptr);
    engine::GameObject* ui = engine::Instantiate(root.get());
    Frame();
    auto* system = ui->GetComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::current(), system);
    EXPECT_FLOAT_EQ(system->dragThreshold(), 4);
    auto* button = ui->transform()->Find("Button")->GetComponent<engine::Button>();
    EXPECT_EQ(button->transition(), engine::SelectableTransition::None);
    // The reference in the content names the button's own object, so it must lead to the Image
    // beside the Button on the instance.
    EXPECT_EQ(button->targetGraphic(), button->GetComponent<engine::Image>());
    auto* field = ui->transform()->Find("Field")->GetComponent<engine::InputField>();
    // "12ab3" loses its two letters. The three digits left are well under the limit of 8, so the
    // content type alone accounts for the result.
    EXPECT_EQ(field->text(), "123") << "filtered by its content type on load";
    EXPECT_EQ(field->characterLimit(), 8);
    // The blue byte of #336699 is 0x99, which is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(field->selectionColor().b, 0.6f, 1e-6f);
    auto* bar = ui->transform()->Find("Bar")->GetComponent<engine::Scrollbar>();
    EXPECT_EQ(bar->direction(), engine::ScrollbarDirection::TopToBottom);
    // The content asks for 4. Starting from 1 also matters later: the click has to move the value
    // to 0.75, so that check cannot pass unless the call ran.
    EXPECT_FLOAT_EQ(bar->value(), 1) << "clamped to 0..1";
    auto* list = ui->transform()->Find("List")->GetComponent<engine::ScrollRect>();
    EXPECT_EQ(list->movementType(), engine::ScrollMovementType::Clamped);
    EXPECT_FLOAT_EQ(list->elasticity(), 0.1f) << "a negative time falls back to the default";
    EXPECT_FLOAT_EQ(list->scrollSensitivity(), 25);
    EXPECT_FALSE(list->horizontal());
    // Comparing with the component found by walking the instance shows that the reference leads
    // into this tree and not back to the template.
    EXPECT_EQ(list->verticalScrollbar(), ui->transform()->Find("ListBar")->GetComponent<engine::Scrollbar>());
    EXPECT_EQ(list->content(),
              ui->transform()->Find("List")->Find("Content")->GetComponent<engine::RectTransform>());

    // The button is anchored and pivoted at the lower left corner with a size of 100x50, so (50,
    // 25) is its middle. Press and release at the same point make a click with no movement that
    // could count as a drag.
    engine::Input::QueueEvent({0, engine::PointerEventType::Down, {50, 25}, 0});
    engine::Input::QueueEvent({0, engine::PointerEventType::Up, {50, 25}, 0});
    Frame();
    EXPECT_EQ(button->onClick().GetPersistentEventCount(), 2u);
    // The first bound call, ActivateInputField, takes no argument and gives the field focus.
    EXPECT_TRUE(field->isFocused());
    // The second bound call passes its stored argument, so the value goes from 1 to 0.75. It also
    // shows that the list of calls went on after the first one.
    EXPECT_FLOAT_EQ(bar->value(), 0.75f);

    // A copy's calls go to the copy's own controls.
    engine::GameObject* copy = engine::Instantiate(ui);
    auto* copyButton = copy->transform()->Find("Button")->GetComponent<engine::Button>();
    // Call 0 is the one aimed at the input field. The source here is a live tree and not a
    // template, so the target has to be moved from the source's field to the copy's while copying.
    EXPECT_EQ(copyButton->onClick().GetPersistentTarget(0),
              copy->transform()->Find("Field")->GetComponent<engine::InputField>());
    // Pointer state from the click must not carry over into the next test that uses Input.
    engine::Input::Reset();
}

}  // namespace
}  // namespace enginetest
