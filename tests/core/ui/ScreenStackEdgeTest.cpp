// The screen stack called re-entrantly from the screens' own callbacks, and screens destroyed
// behind its back.
#include <functional>

#include "CoreUIFixture.h"
#include "engine/content/TypeBuilder.h"

namespace coreuitest {

// Runs what a test gives it when its screen is shown.
class StackMeddler : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<StackMeddler>& type) { type.Base<engine::Behaviour>(); }
    static inline std::function<void()> onEnable;

protected:
    void OnEnable() override {
        if (auto call = onEnable) call();
    }
};

namespace {

using TSCore::UI::Screen;
using TSCore::UI::ScreenManager;

class ScreenStackEdgeTest : public CoreUITest {
protected:
    void SetUp() override {
        CoreUITest::SetUp();
        engine::TypeRegistry::Register<StackMeddler>();
        m_manager = ScreenManager::Instance();
        m_manager->SetRootCanvas(m_canvas);
    }
    void TearDown() override {
        StackMeddler::onEnable = nullptr;
        CoreUITest::TearDown();
    }
    ScreenManager* m_manager = nullptr;
};

TEST_F(ScreenStackEdgeTest, AScreenThatPopsTheStackWhileItOpensLeavesItConsistent) {
    for (int op = 0; op < 3; ++op) {
        engine::Ref<Screen> a = m_manager->PushScreen("Prefabs/Screens/ScreenA");
        ASSERT_TRUE(a);
        // The new screen empties the stack as it comes up, before the call that opens it is done.
        StackMeddler::onEnable = [this] {
            while (m_manager->GetScreenStackCount() > 0) m_manager->PopScreen();
        };
        Screen* opened = op == 0   ? m_manager->ReplaceScreen("Prefabs/Screens/Meddler")
                         : op == 1 ? m_manager->ReplaceScreenAtStackLevel("Prefabs/Screens/Meddler", 1)
                                   : m_manager->PushScreen("Prefabs/Screens/Meddler");
        StackMeddler::onEnable = nullptr;
        Frame();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(m_manager->GetCurrentScreen(), opened);
        EXPECT_FALSE(a) << "popped from inside, destroyed at the end of the frame";
        for (const auto& s : m_manager->GetScreenStack()) EXPECT_TRUE(s);
        m_manager->ReplaceAllScreens("Prefabs/Screens/ScreenB");
        m_manager->PopScreen();
        Frame();
    }
}

TEST_F(ScreenStackEdgeTest, AScreenDestroyedFromOutsideHandsTheTopToTheOneBelow) {
    engine::Ref<Screen> a = m_manager->PushScreen("Prefabs/Screens/ScreenA");
    engine::Ref<Screen> b = m_manager->PushScreen("Prefabs/Screens/ScreenB");
    ASSERT_TRUE(a && b);
    engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(m_manager->GetCurrentScreen(), a.Get());
    Frame();
    EXPECT_TRUE(a->gameObject()->activeSelf()) << "shown again, as after a pop";
    // Popping now pops the live top, not a dead entry.
    m_manager->PopScreen();
    Frame();
    EXPECT_FALSE(a);
    EXPECT_EQ(m_manager->GetCurrentScreen(), nullptr);
    m_errors.clear();
    m_manager->PopScreen();
    EXPECT_EQ(m_errors.size(), 1u) << "an empty stack is an error, not a crash";
}

}  // namespace
}  // namespace coreuitest
