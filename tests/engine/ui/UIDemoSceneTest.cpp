// The UI demo scene, loaded from the shipped assets on the null back end.
#include "UIFixture.h"
#include "engine/app/Application.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/Resources.h"
#include "engine/input/Input.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace enginetest {
namespace {

// Loads the UIDemo scene by name from the assets folder, runs a frame, and checks its list, button
// and input field before tapping the field. The fixture adds the data path, the scene loader and
// input on top of UITest, and all of them must be in place before LoadScene is called. These are
// static, engine-wide settings, so TearDown undoes them for the tests that follow. One error log
// spans the load and the tap, so the test fails on an error from either.
class UIDemoSceneTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
        engine::ContentLoader::InstallSceneLoader();
        engine::Input::Install();
        engine::Input::Reset();
    }
    void TearDown() override {
        engine::Input::Reset();
        UITest::TearDown();
        engine::Resources::UnloadAll();
        // The loader is static, so clearing it keeps later tests from loading scenes through this
        // one.
        engine::SceneManager::SetSceneLoader(nullptr);
        engine::Application::ResetForTests();
    }
};

TEST_F(UIDemoSceneTest, LoadsWithFiftyRowsAButtonAndAnInputField) {
    // Created before the load so that errors from reading the scene are caught too.
    ErrorLog log;
    engine::RenderWorld::SetTargetSize(1080, 1920);
    ASSERT_TRUE(engine::SceneManager::LoadScene("UIDemo"));
    Frame();
    EXPECT_TRUE(log.errors.empty());
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    ASSERT_NE(engine::Camera::main(), nullptr);

    auto* list = engine::FindObjectOfType<engine::ScrollRect>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->content(), nullptr);
    // The rows are counted and read through the list's content reference, which ties them to this
    // ScrollRect and not to some other group in the scene.
    engine::Transform* content = list->content()->transform();
    ASSERT_NE(content->GetComponent<engine::VerticalLayoutGroup>(), nullptr);
    ASSERT_EQ(content->childCount(), 50);
    for (int i = 0; i < content->childCount(); ++i) {
        auto* row = content->GetChild(i)->GetComponent<engine::Text>();
        ASSERT_NE(row, nullptr) << "row " << i;
        // rfind with position 0 can match only at the start, so this is a prefix test: row index 0
        // must begin with "Row 1", and what follows the number is free.
        EXPECT_EQ(row->text().rfind("Row " + std::to_string(i + 1), 0), 0u) << row->text();
    }
    // The fitted content is taller than its view, so the list really scrolls.
    EXPECT_GT(list->content()->rect().height, list->GetComponent<engine::RectTransform>()->rect().height);

    auto* button = engine::FindObjectOfType<engine::Button>();
    ASSERT_NE(button, nullptr);
    auto* panel = button->GetComponent<engine::Image>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->type(), engine::ImageType::Sliced);
    EXPECT_NE(panel->sprite(), nullptr) << "the 9-slice sprite loads from the assets";

    auto* field = engine::FindObjectOfType<engine::InputField>();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->placeholder(), nullptr);
    EXPECT_TRUE(field->placeholder()->enabled()) << "an empty field shows its placeholder";

    // A tap in the middle of the field reaches it through the laid-out canvas.
    const auto [lo, hi] = Corners(field->GetComponent<engine::RectTransform>());
    const engine::Vector2 middle{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    // Both events land in one frame at the same point, so the tap cannot turn into a drag.
    engine::Input::QueueEvent({0, engine::PointerEventType::Down, middle, 0});
    engine::Input::QueueEvent({0, engine::PointerEventType::Up, middle, 0});
    Frame();
    EXPECT_TRUE(field->isFocused());
    // Checked again because the log is still collecting: the tap and the second frame must add no
    // errors.
    EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace enginetest
