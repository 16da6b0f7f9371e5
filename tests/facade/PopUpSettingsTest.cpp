/*
 * Drives the settings pop-up through a scene button and its own press handlers, then reads the
 * outcome from the audio and haptics services, the pop-up count and the recorded sounds. The tests
 * start the services before opening, because the pop-up shows their stored flags. A press changes
 * its flag inside the call, while animations and sounds are read after a further frame.
 */
#include "FacadeFixture.h"

namespace facadetest {
namespace {

using TSCore::UI::PopUpBase;
using TSCore::UI::PopUpSettings;

class PopUpSettingsTest : public FacadeTest {
protected:
    // Opens it the way the scene's button does, and lets it start.
    PopUpSettings* Open() {
        engine::GameObject::Create("Settings")->AddComponent<TSCore::UI::SettingsButton>()->OnPress();
        // The press hands nothing back, so the pop-up is looked up under the canvas. If none
        // opened this is null, hence the callers' check before they use it.
        PopUpSettings* popup = m_canvas->GetComponentInChildren<PopUpSettings>();
        Frame();
        return popup;
    }
    static std::string Showing(const engine::Ref<TSCore::UI::UIAnimator>& toggle) {
        // An unset reference turns into a readable mismatch in the comparison instead of a call
        // through null.
        return toggle ? toggle->GetCurrentAnim() : "(no switch)";
    }
};

TEST_F(PopUpSettingsTest, OpensShowingTheStoredFlagsWithAClick) {
    StartServices();
    // Haptics off and sound left on make the two switches differ, so a pop-up that read one flag
    // for both would fail.
    m_haptics->SetEnabled(false);
    PopUpSettings* popup = Open();
    ASSERT_NE(popup, nullptr) << (m_errors.empty() ? "" : m_errors.front());
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_EQ(Showing(popup->m_soundToggle), PopUpSettings::ANIM_ON);
    ASSERT_TRUE(popup->m_hapticToggleGroup);
    EXPECT_TRUE(popup->m_hapticToggleGroup->activeSelf());
    EXPECT_EQ(Showing(popup->m_hapticToggle), PopUpSettings::ANIM_OFF);
    EXPECT_FALSE(popup->m_feedbackButton->activeSelf());
    EXPECT_FALSE(popup->m_privacyPolicyButton->activeSelf());
    EXPECT_EQ(OneShotsOf(m_soundList->ButtonPositive), 1);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(PopUpSettingsTest, WithoutHapticsOnTheDeviceOnlyTheSoundSwitchShows) {
    StartServices(/*hapticsSupported=*/false);
    PopUpSettings* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->m_hapticToggleGroup->activeSelf());
    EXPECT_TRUE(popup->m_soundToggle->gameObject()->activeInHierarchy());
}

TEST_F(PopUpSettingsTest, EachSwitchFlipsItsServicesFlagAndSlides) {
    StartServices();
    PopUpSettings* popup = Open();
    ASSERT_NE(popup, nullptr);

    popup->OnSoundTogglePressed();
    Frame();
    EXPECT_FALSE(m_audio.SFXEnabled());
    EXPECT_EQ(Showing(popup->m_soundToggle), PopUpSettings::ANIM_SLIDEOFF);
    popup->OnSoundTogglePressed();
    Frame();
    EXPECT_TRUE(m_audio.SFXEnabled()) << "two presses return to the first value";
    EXPECT_EQ(Showing(popup->m_soundToggle), PopUpSettings::ANIM_SLIDEON);
    EXPECT_GE(OneShotsOf(m_soundList->ButtonPositive), 1) << "switching on clicks positive";

    // The expected slide follows from whatever the service holds: true before the press gives
    // SLIDEOFF, false gives SLIDEON.
    const bool before = m_haptics->Enabled();
    popup->OnHapticTogglePressed();
    Frame();
    EXPECT_EQ(m_haptics->Enabled(), !before);
    EXPECT_EQ(Showing(popup->m_hapticToggle),
              before ? PopUpSettings::ANIM_SLIDEOFF : PopUpSettings::ANIM_SLIDEON);
    popup->OnHapticTogglePressed();
    EXPECT_EQ(m_haptics->Enabled(), before);

    // A change made elsewhere shows the next time it opens.
    popup->OnClosePressed();
    Frame();
    m_audio.SetSFXEnabled(false);
    popup = Open();
    ASSERT_NE(popup, nullptr);
    // Sound was on again after the two presses, so OFF shows that reopening reads the flag afresh.
    // It is the resting animation, not the slide a press plays.
    EXPECT_EQ(Showing(popup->m_soundToggle), PopUpSettings::ANIM_OFF);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(PopUpSettingsTest, CloseRestartsButtonNegativeOnTheEffectsChannel) {
    StartServices();
    PopUpSettings* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->OnClosePressed();
    Frame();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(m_canvas->GetComponentInChildren<PopUpSettings>(), nullptr);
    // Counted as a voice on channel 2, not as a one-shot, and after the pop-up has left the
    // canvas: the sound must outlive it.
    EXPECT_EQ(VoicesOn(m_soundList->ButtonNegative, 2), 1);
}

TEST_F(PopUpSettingsTest, EmailWithoutAConnectionOpensTheInformationPopUpOverIt) {
    StartServices();
    PopUpSettings* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->OnEmailPressed();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1) << "connected: nothing opens";

    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    popup->OnEmailPressed();
    // The count goes from 1 to 2 inside the press; the sound is checked only after a frame.
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
    Frame();
    EXPECT_EQ(OneShotsOf(m_soundList->ButtonNegative), 1);
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

}  // namespace
}  // namespace facadetest
