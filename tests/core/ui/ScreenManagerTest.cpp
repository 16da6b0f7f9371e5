/*
 * Drives the screen stack through push, replace and pop, and checks the stack's order, which
 * screens are active and which objects survive. Screens are instantiated from templates under the
 * root canvas, and only the top of the stack is current. A removed screen leaves the stack during
 * the call, but its object goes at the end of the frame, so the tests step a frame before checking
 * that a Ref is empty. Calls that cannot succeed are run from a table that expects an error and an
 * unchanged stack.
 */
#include <gmock/gmock.h>

#include <functional>

#include "CoreUIFixture.h"

namespace coreuitest {
namespace {

using ::testing::HasSubstr;
using TSCore::UI::Screen;
using TSCore::UI::ScreenManager;

class ScreenManagerTest : public CoreUITest {
protected:
    void SetUp() override {
        CoreUITest::SetUp();
        m_manager = ScreenManager::Instance();
        // The base SetUp has reset the manager, so the canvas must be named again before the first
        // push.
        m_manager->SetRootCanvas(m_canvas);
    }
    // Takes the template's name without its folder. A null is reported with the logged errors and
    // still returned.
    Screen* Push(const char* name, bool behind = false) {
        Screen* s = m_manager->PushScreen(std::string("Prefabs/Screens/") + name, behind);
        EXPECT_NE(s, nullptr) << Errors();
        return s;
    }
    // Bottom screen first, as raw pointers, so one comparison covers both the order and the number
    // of screens.
    std::vector<Screen*> Stack() const {
        std::vector<Screen*> all;
        for (const auto& s : m_manager->GetScreenStack()) all.push_back(s.Get());
        return all;
    }
    ScreenManager* m_manager = nullptr;
};

TEST_F(ScreenManagerTest, PushHidesTheScreenBelowAndReplaceDestroysOnlyTheTop) {
    engine::Ref<Screen> a = Push("ScreenA");
    EXPECT_EQ(a->transform()->parent(), m_canvas->transform());
    EXPECT_TRUE(a->gameObject()->activeSelf());
    engine::Ref<Screen> b = Push("ScreenB");
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(m_manager->GetCurrentScreen(), b.Get());

    engine::Ref<Screen> c = m_manager->ReplaceScreen("Prefabs/Screens/ScreenC");
    ASSERT_TRUE(c);
    // The replaced screen has already left the stack; this frame lets its object go.
    Frame();
    EXPECT_FALSE(b) << "the replaced screen is destroyed";
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "the screen under the replaced one stays hidden";
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_EQ(Stack(), (std::vector<Screen*>{a.Get(), c.Get()}));
    EXPECT_TRUE(m_errors.empty()) << Errors();
}

TEST_F(ScreenManagerTest, ReplaceAtStackLevelKeepsTheBottomScreens) {
    engine::Ref<Screen> a = Push("ScreenA");
    engine::Ref<Screen> b = Push("ScreenB");
    engine::Ref<Screen> c = Push("ScreenC");
    // The level is the number of screens kept from the bottom. With A, B, C on the stack, level 1
    // keeps A, drops B and C and puts D on top, giving A, D.
    engine::Ref<Screen> d = m_manager->ReplaceScreenAtStackLevel("Prefabs/Screens/ScreenD", 1);
    ASSERT_TRUE(d);
    Frame();
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_EQ(Stack(), (std::vector<Screen*>{a.Get(), d.Get()}));
    EXPECT_FALSE(a->gameObject()->activeSelf());

    // Uses the same template as the first screen but makes a new object, so the old one must still
    // be destroyed.
    engine::Ref<Screen> e = m_manager->ReplaceAllScreens("Prefabs/Screens/ScreenA");
    Frame();
    EXPECT_FALSE(a);
    EXPECT_FALSE(d);
    EXPECT_EQ(Stack(), (std::vector<Screen*>{e.Get()}));
}

TEST_F(ScreenManagerTest, PopDestroysTheTopAndShowsTheScreenBelowAgain) {
    engine::Ref<Screen> a = Push("ScreenA");
    engine::Ref<Screen> b = Push("ScreenB");
    b->OnBackPressed();  // bound to the back button: pops
    Frame();
    EXPECT_FALSE(b);
    EXPECT_EQ(m_manager->GetCurrentScreen(), a.Get());
    EXPECT_TRUE(a->gameObject()->activeSelf());
    m_manager->PopScreen();
    Frame();
    EXPECT_FALSE(a);
    // Popping the last screen leaves no current screen.
    EXPECT_EQ(m_manager->GetCurrentScreen(), nullptr);
}

TEST_F(ScreenManagerTest, PushBehindDrawsTheNewScreenUnderThePreviousOne) {
    Screen* a = Push("ScreenA");
    Screen* b = Push("ScreenB", true);
    // Siblings are drawn in index order, so the lower index puts B underneath. Only the drawing
    // order differs: B is still the top of the stack.
    EXPECT_LT(b->transform()->GetSiblingIndex(), a->transform()->GetSiblingIndex());
    EXPECT_EQ(m_manager->GetCurrentScreen(), b);
}

TEST_F(ScreenManagerTest, ImpossibleCallsAreRejectedAndChangeNothing) {
    // One refused call: screensBefore is 0 or 1, and error is a part of the expected message, not
    // the whole text.
    struct Case {
        const char* name;
        int screensBefore;
        std::function<Screen*(ScreenManager&)> call;
        const char* error;
    };
    // Valid levels run from 0 to the number of screens. With one screen that is 0..1, so both 2
    // and -1 are refused, while an empty stack refuses even level 0.
    const Case cases[] = {
        {"replace on empty stack", 0,
         [](ScreenManager& m) { return m.ReplaceScreen("Prefabs/Screens/ScreenA"); }, "stack is empty"},
        {"replace all on empty stack", 0,
         [](ScreenManager& m) { return m.ReplaceAllScreens("Prefabs/Screens/ScreenA"); }, "stack is empty"},
        {"level on empty stack", 0,
         [](ScreenManager& m) { return m.ReplaceScreenAtStackLevel("Prefabs/Screens/ScreenA", 0); },
         "stack is empty"},
        {"pop on empty stack", 0,
         [](ScreenManager& m) {
             m.PopScreen();
             // PopScreen yields no screen, so a null is returned to fit the check shared by all
             // cases.
             return nullptr;
         },
         "stack is empty"},
        {"unknown path", 1, [](ScreenManager& m) { return m.PushScreen("Prefabs/Screens/Missing"); },
         "no screen template at \"Prefabs/Screens/Missing\""},
        {"template without a screen", 1,
         [](ScreenManager& m) { return m.ReplaceScreen("Prefabs/Screens/NoScreen"); }, "no screen template"},
        {"level above the stack", 1,
         [](ScreenManager& m) { return m.ReplaceScreenAtStackLevel("Prefabs/Screens/ScreenB", 2); },
         "stack level 2 is outside 0..1"},
        {"negative level", 1,
         [](ScreenManager& m) { return m.ReplaceScreenAtStackLevel("Prefabs/Screens/ScreenB", -1); },
         "outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (m_manager->GetScreenStackCount() > 0) m_manager->PopScreen();
        // Lets the popped screens leave the canvas; otherwise they would be included in the child
        // count taken below.
        Frame();
        Screen* before = c.screensBefore ? Push("ScreenA") : nullptr;
        const int children = m_canvas->transform()->childCount();
        // Cleared after the preparation, so the text checked below comes from the call alone.
        m_errors.clear();
        EXPECT_EQ(c.call(*m_manager), nullptr);
        Frame();
        EXPECT_THAT(Errors(), HasSubstr(c.error));
        EXPECT_EQ(m_manager->GetScreenStackCount(), c.screensBefore);
        EXPECT_EQ(m_manager->GetCurrentScreen(), before);
        EXPECT_EQ(m_canvas->transform()->childCount(), children) << "nothing instantiated";
        // A push or replace that hid the old top before finding its template missing would leave
        // the player with no visible screen.
        if (before) {
            EXPECT_TRUE(before->gameObject()->activeSelf());
        }
    }
}

TEST_F(ScreenManagerTest, ReportsTheCanvasAndItsSize) {
    EXPECT_EQ(m_manager->GetCanvas(), m_canvas);
    // No frame has run since the canvas was created, so the layout is brought up to date by hand
    // before its size is read.
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(m_manager->GetCanvasResolution(), engine::Vector2(W, H));
    EXPECT_EQ(m_manager->GetCanvasRefResolution(), engine::Vector2(0, 0)) << "no scaler";
    // The model is the loaded template itself, not a copy, hence the same pointer.
    EXPECT_EQ(m_manager->GetScreenModel("Prefabs/Screens/ScreenA"),
              engine::Resources::Load<Screen>("Prefabs/Screens/ScreenA"));
}

}  // namespace
}  // namespace coreuitest
