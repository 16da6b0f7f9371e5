// Reported errors in the modal dialog: one at a time, ignored ones dropped, game time stopped.
#include <memory>

#include "DebuggerFixture.h"
#include "core/debugging/AssertDialog.h"
#include "core/debugging/AssertManager.h"
#include "engine/input/Input.h"
#include "engine/overlay/ImmediateOverlay.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"

namespace debuggertest {
namespace {

using engine::Time;
using TSCore::AssertManager;
using TSCore::Debugger;

// The log core's manager on a 400 x 800 screen with the overlay and a scripted finger.
class AssertManagerTest : public DebuggerTest {
protected:
    static constexpr float W = 400;
    static constexpr float H = 800;

    void SetUp() override {
        DebuggerTest::SetUp();
        engine::RenderWorld::Start(std::make_unique<engine::NullBackend>(), int(W), int(H));
        engine::Input::Install();
        engine::Input::Reset();
        engine::Input::SetSource(&m_script);
        engine::ImmediateOverlay::Install();
        ASSERT_TRUE(InitWithSharedSystems());
        m_manager = Debugger::GetAssertManager();
        ASSERT_NE(m_manager, nullptr);
    }
    void TearDown() override {
        engine::ImmediateOverlay::Uninstall();
        engine::Input::SetSource(nullptr);
        engine::Input::Reset();
        DebuggerTest::TearDown();
        engine::RenderWorld::Shutdown();
        engine::Screen::Reset();
    }

    // A tap on the dialog's button: the box is 360 x 680 from (20, 60), the buttons 180 x 68 along
    // its bottom edge (from the top of the screen; the finger counts from the bottom).
    void Tap(bool ignore) {
        Frame();  // the dialog lays its buttons out before they can be pressed
        const float x = ignore ? 110 : 290;
        const float y = H - 706;
        for (auto type : {engine::PointerEventType::Down, engine::PointerEventType::Up}) {
            engine::PointerEvent e;
            e.type = type;
            e.position = {x, y};
            e.time = Time::unscaledTimeAsDouble() + 1.0 / 60.0;
            m_script.Add(e);
            Frame();
        }
    }

    engine::ScriptedPointerSource m_script;
    AssertManager* m_manager = nullptr;
};

TEST(AssertReportHashTest, IsTheMd5OfTheUtf8BytesInUpperCaseHex) {
    EXPECT_EQ(AssertManager::ReportHash(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(AssertManager::ReportHash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(AssertManager::ReportHash("SAVE_DATA\nr\xC3\xA9 \xE2\x9C\x93"),
              "88ECA1F66C116EEAC2F37022FBFCDC4B");
}

TEST_F(AssertManagerTest, TheDialogStopsGameTimeUntilEitherButtonPutsItBack) {
    Time::SetTimeScale(0.5f);
    m_manager->HandleError("SAVE_DATA", "first");
    ASSERT_TRUE(m_manager->IsShowing());
    TSCore::AssertDialog* dialog = m_manager->Dialog();
    EXPECT_EQ(dialog->gameObject()->name, "Assert");
    EXPECT_EQ(dialog->Report().message, "SAVE_DATA\nfirst");
    EXPECT_EQ(dialog->Report().encrypt, AssertManager::ReportHash("SAVE_DATA\nfirst"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const float before = Time::time();
    Frames(3);
    EXPECT_EQ(Time::time(), before) << "no game time passes under the dialog";

    m_manager->HandleError("AUDIO", "second");
    EXPECT_EQ(m_manager->PendingCount(), 1u) << "one report at a time";
    EXPECT_EQ(dialog->Report().message, "SAVE_DATA\nfirst");

    Tap(/*ignore=*/false);  // CLOSE: the next report comes up, time stopped again
    ASSERT_TRUE(m_manager->IsShowing());
    EXPECT_EQ(m_manager->Dialog(), dialog) << "one dialog, kept";
    EXPECT_EQ(dialog->Report().message, "AUDIO\nsecond");
    EXPECT_EQ(dialog->PreviousTimeScale(), 0.5f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(m_manager->IgnoredReports().empty()) << "closing ignores nothing";

    Tap(/*ignore=*/true);
    EXPECT_FALSE(m_manager->IsShowing());
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(m_manager->PendingCount(), 0u);

    // Closed last time, so it shows again; closing puts the time scale back too.
    Time::SetTimeScale(1.0f);
    m_manager->HandleError("SAVE_DATA", "first");
    ASSERT_TRUE(m_manager->IsShowing());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Tap(/*ignore=*/false);
    EXPECT_FALSE(m_manager->IsShowing());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AssertManagerTest, AReportLikeAnIgnoredOneIsDroppedWithoutTheDialog) {
    m_manager->HandleError("CORE", "same");
    m_manager->HandleError("CORE", "other");
    m_manager->HandleError("CORE", "same");  // waits behind "other"
    Tap(/*ignore=*/true);
    EXPECT_EQ(m_manager->IgnoredReports().count(AssertManager::ReportHash("CORE\nsame")), 1u);
    ASSERT_TRUE(m_manager->IsShowing());
    EXPECT_EQ(m_manager->Dialog()->Report().message, "CORE\nother");

    Tap(/*ignore=*/false);
    EXPECT_FALSE(m_manager->IsShowing()) << "the waiting copy of the ignored report was dropped";
    EXPECT_EQ(m_manager->PendingCount(), 0u);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    m_manager->HandleError("CORE", "same");
    EXPECT_FALSE(m_manager->IsShowing());
    EXPECT_EQ(m_manager->PendingCount(), 0u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The same message under another system is another report.
    m_manager->HandleError("ADS", "same");
    EXPECT_TRUE(m_manager->IsShowing());
}

TEST_F(AssertManagerTest, TheDialogTakesThePointerFromTheGame) {
    m_manager->HandleError("CORE", "look");
    Frame();
    engine::PointerEvent e;
    e.type = engine::PointerEventType::Down;
    e.position = {W / 2, H / 2};
    e.time = Time::unscaledTimeAsDouble() + 1.0 / 60.0;
    m_script.Add(e);
    Frame();
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(m_manager->IsShowing()) << "only the buttons close it";
}

}  // namespace
}  // namespace debuggertest
