/*
 * Checks how pop-ups open, get counted, announce themselves and close, whether through PopUpBase,
 * the core group or the system back event. A pop-up's closed callback bumps a counter owned by the
 * test, while the fixture records the numbers sent with the shown and closed events. Closing has
 * two stages: the callback runs first, at once or after an outro, and the object goes at the end
 * of the frame. The tests therefore step frames before they expect a Ref to be empty.
 */
#include <gmock/gmock.h>

#include "CoreUIFixture.h"
#include "core/CoreEvents.h"
#include "core/ui/UIEvents.h"
#include "engine/scene/Objects.h"
#include "engine/ui/Text.h"

namespace coreuitest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TSCore::UI::PopUpBase;
using TSCore::UI::PopUpInfo;
using TSCore::UI::UIEvents;

class PopUpTest : public CoreUITest {
protected:
    void SetUp() override {
        CoreUITest::SetUp();
        UIEvents::PopUpShown.Subscribe(m_onShown);
        UIEvents::PopUpClosed.Subscribe(m_onClosed);
    }
    void TearDown() override {
        // The events are static and outlive the test, and both delegates capture this, so they
        // must be removed before the fixture is destroyed.
        UIEvents::PopUpShown.Unsubscribe(m_onShown);
        UIEvents::PopUpClosed.Unsubscribe(m_onClosed);
        CoreUITest::TearDown();
    }
    // closedCalls is written when the pop-up closes, so the int must live until then. A failed
    // open is reported with the logged errors but does not stop the test, and the null is still
    // returned.
    PopUpInfo* Open(const char* path, int* closedCalls) {
        PopUpInfo* popup = PopUpBase::ShowPopup<PopUpInfo>(path, [closedCalls] { ++*closedCalls; });
        EXPECT_NE(popup, nullptr) << Errors();
        return popup;
    }

    // Each entry is the number of open pop-ups sent with the event: two opens record 1, 2 in
    // m_shown, and closing one of them records 1 in m_closed.
    std::vector<int> m_shown, m_closed;
    engine::Delegate<void(int)> m_onShown{[this](int n) { m_shown.push_back(n); }};
    engine::Delegate<void(int)> m_onClosed{[this](int n) { m_closed.push_back(n); }};
};

TEST_F(PopUpTest, TwoPopUpsAreCountedAndClosingOneAnnouncesTheRest) {
    RegisterCoreUI();
    int firstClosed = 0, secondClosed = 0;
    // A Ref turns false once its object is destroyed; a raw pointer could not be tested after
    // that.
    engine::Ref<PopUpInfo> first = Open("Prefabs/Popups/PopUpPlain", &firstClosed);
    engine::Ref<PopUpInfo> second = Open("Prefabs/Popups/PopUpPlain", &secondClosed);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
    EXPECT_TRUE(PopUpBase::IsTherePopupActive());
    EXPECT_THAT(m_shown, ElementsAre(1, 2));
    // The later one is drawn over the earlier one.
    EXPECT_EQ(second->transform()->parent(), m_canvas->transform());
    EXPECT_GT(second->transform()->GetSiblingIndex(), first->transform()->GetSiblingIndex());

    // Without an outro the callback runs inside the call; the object goes at the end of the frame.
    first->Close();
    EXPECT_EQ(firstClosed, 1);
    // The object still exists in this frame, so a second Close can reach it. It must neither
    // repeat the callback nor lower the count again, which would give 0 instead of 1 below.
    first->Close();
    Frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(firstClosed, 1) << "called once";
    EXPECT_THAT(m_closed, ElementsAre(1));
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_EQ(secondClosed, 0);
}

TEST_F(PopUpTest, AnOutroDelaysTheCloseUntilItFinished) {
    RegisterCoreUI();
    int closed = 0;
    engine::Ref<PopUpInfo> popup = Open("Prefabs/Popups/PopUpOutro", &closed);
    Frames(20);  // the intro (0.25 s) plays by default
    popup->Close();
    // 10 frames end inside the outro; the 30 further ones below carry it past its end.
    Frames(10);
    EXPECT_EQ(closed, 0) << "the 0.5 s outro is still playing";
    EXPECT_TRUE(popup);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1) << "still counted while closing";
    EXPECT_EQ(popup->GetComponent<TSCore::UI::UIAnimator>()->GetCurrentAnim(), "Outro");
    Frames(30);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popup);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_THAT(m_closed, ElementsAre(0));
    EXPECT_TRUE(m_errors.empty()) << Errors();
}

TEST_F(PopUpTest, AnOutroThatCannotPlayClosesAtOnce) {
    RegisterCoreUI();
    int closed = 0;
    engine::Ref<PopUpInfo> popup = Open("Prefabs/Popups/PopUpOutro", &closed);
    // A stopped animator cannot play the outro, so no end of animation will ever arrive. Close has
    // to run the callback itself, or the pop-up would stay open for good.
    popup->GetComponent<TSCore::UI::UIAnimator>()->StopAnimator();
    popup->Close();
    EXPECT_EQ(closed, 1);
    Frame();
    EXPECT_FALSE(popup);
}

TEST_F(PopUpTest, WithoutCanvasOrTemplateNothingOpens) {
    // No core group yet: no canvas.
    EXPECT_EQ(PopUpBase::ShowPopup<PopUpInfo>("Prefabs/Popups/PopUpPlain"), nullptr);
    EXPECT_THAT(Errors(), HasSubstr("no pop-up canvas"));
    RegisterCoreUI();
    // Cleared so that the next check cannot be met by the error from the first attempt.
    m_errors.clear();
    EXPECT_EQ(PopUpBase::ShowPopup<PopUpInfo>("Prefabs/Popups/Missing"), nullptr);
    EXPECT_THAT(Errors(), HasSubstr("no pop-up template at \"Prefabs/Popups/Missing\""));
    EXPECT_EQ(engine::FindObjectOfType<PopUpInfo>(), nullptr) << "nothing was instantiated";
    // A failed open must not be counted: no close would follow to bring the number back down.
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(PopUpTest, TheBackKeyClosesOnlyASinglePopUp) {
    RegisterCoreUI();
    int a = 0, b = 0;
    Open("Prefabs/Popups/PopUpPlain", &a);
    Open("Prefabs/Popups/PopUpPlain", &b);
    TSCore::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(a + b, 0) << "two open: nothing happens";
    Frame();
    // Pressed again a frame later, to show that the refusal holds and that the first press left no
    // close pending.
    TSCore::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(a + b, 0);
    // Close one by hand; the back key then closes the other.
    engine::FindObjectOfType<PopUpInfo>()->Close();
    Frame();
    TSCore::CoreEvents::SendSystemBackPressedEvent();
    // The sum is checked because FindObjectOfType may return either pop-up: one closed by hand and
    // one by the key make 2, whichever came first.
    EXPECT_EQ(a + b, 2);
    Frame();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpTest, InfoPopUpThroughTheCoreGroupTakesTheBodyOverride) {
    TSCore::UI::CoreUIInterface* config = RegisterCoreUI();
    // A template in the scene, kept off, with a body text below it.
    engine::GameObject* model = engine::GameObject::Create("Info");
    model->SetActive(false);
    model->AddComponent<engine::RectTransform>();
    engine::GameObject* body = engine::GameObject::Create("Body");
    body->transform()->SetParent(model->transform(), false);
    body->AddComponent<engine::RectTransform>();
    auto* text = body->AddComponent<engine::Text>();
    text->SetText("Default");
    model->AddComponent<PopUpInfo>()->m_bodyText = text;
    config->m_infoPopUpTemplate = model;

    int closed = 0;
    PopUpInfo* plain = TSCore::Umbrella::Core()->ShowPopUpInfo([&closed] { ++closed; });
    ASSERT_NE(plain, nullptr) << Errors();
    EXPECT_EQ(plain->m_bodyText->text(), "Default") << "an empty override keeps the text";
    PopUpInfo* custom = TSCore::Umbrella::Core()->ShowPopUpInfo(nullptr, "No connection");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->m_bodyText->text(), "No connection");
    // The copy's m_bodyText must point to the copy's own child. If it still pointed to the
    // template's text, the override would show up here and in later pop-ups.
    EXPECT_EQ(text->text(), "Default") << "the template is untouched";
    EXPECT_EQ(TSCore::Umbrella::Core()->GetCanvas(), m_canvas);

    // The delegate gone: nothing to open on.
    engine::Object::DestroyImmediate(config->gameObject());
    // The core group is still registered and was given config earlier, so it has to notice that
    // the object is gone instead of following a stale pointer.
    EXPECT_EQ(TSCore::Umbrella::Core()->GetCanvas(), nullptr);
    EXPECT_EQ(TSCore::Umbrella::Core()->ShowPopUpInfo(nullptr), nullptr);
}

TEST_F(PopUpTest, AClosedCallbackMayDestroyThePopUpAtOnce) {
    RegisterCoreUI();
    // Declared ahead and captured by reference, because the callback needs the pointer that
    // ShowPopup returns only after taking the callback.
    PopUpInfo* popup = nullptr;
    int count = 0;
    popup = PopUpBase::ShowPopup<PopUpInfo>("Prefabs/Popups/PopUpPlain", [&popup, &count] {
        ++count;
        engine::Object::DestroyImmediate(popup->gameObject());
    });
    ASSERT_NE(popup, nullptr) << Errors();
    engine::Ref<PopUpInfo> watch = popup;
    // Close is still running when the callback destroys its object, so nothing after the callback
    // may touch the pop-up.
    popup->Close();
    EXPECT_FALSE(watch);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    // One more frame, in which any destruction still queued for the dead object would surface.
    Frame();
}

}  // namespace
}  // namespace coreuitest
