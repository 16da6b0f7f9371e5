/*
 * Keeps the settings dialog's switches in step with the audio and haptics services. Start draws
 * them from the services' flags without a slide; the two toggle handlers then read the flag again,
 * write its opposite to the service and slide the switch to match. No flag is copied here, so the
 * services remain the one source. They are looked up through Umbrella on each use, and a missing
 * one is tolerated.
 */
#include "facade/PopUpSettings.h"

#include "audio/AudioSoundList.h"
#include "core/AudioAccess.h"
#include "core/HapticsAccess.h"
#include "core/Umbrella.h"
#include "core/ui/UIAnimator.h"
#include "engine/app/Application.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace TSCore::UI {

void PopUpSettings::Describe(engine::TypeBuilder<PopUpSettings>& type) {
    type.Base<PopUpBase>();
    type.Field("m_soundToggle", &PopUpSettings::m_soundToggle);
    type.Field("m_hapticToggleGroup", &PopUpSettings::m_hapticToggleGroup);
    type.Field("m_hapticToggle", &PopUpSettings::m_hapticToggle);
    type.Field("m_feedbackButton", &PopUpSettings::m_feedbackButton);
    type.Field("m_privacyPolicyButton", &PopUpSettings::m_privacyPolicyButton);
    type.Method("OnSoundTogglePressed", &PopUpSettings::OnSoundTogglePressed);
    type.Method("OnHapticTogglePressed", &PopUpSettings::OnHapticTogglePressed);
    type.Method("OnClosePressed", &PopUpSettings::OnClosePressed);
    type.Method("OnEmailPressed", &PopUpSettings::OnEmailPressed);
    type.Method("OnPrivacyPolicyPressed", &PopUpSettings::OnPrivacyPolicyPressed);
}

void PopUpSettings::Start() {
    AudioAccess* audio = Umbrella::Audio();
    HapticsAccess* haptics = Umbrella::Haptics();
    // With no audio service the switch is drawn off.
    ShowSwitch(m_soundToggle.Get(), audio && audio->SFXEnabled(), false);
    if (engine::GameObject* group = m_hapticToggleGroup.Get()) {
        group->SetActive(haptics && haptics->GetSupported());
        // The group was made active only if haptics was non-null, so this dereference depends on
        // the SetActive condition just above.
        if (group->activeSelf()) ShowSwitch(m_hapticToggle.Get(), haptics->GetEnabled(), false);
    }
    if (engine::GameObject* button = m_feedbackButton.Get()) button->SetActive(false);
    if (engine::GameObject* button = m_privacyPolicyButton.Get()) button->SetActive(false);
    PlayClick(true);
}

void PopUpSettings::OnSoundTogglePressed() {
    AudioAccess* audio = Umbrella::Audio();
    if (!audio) return;
    const bool on = !audio->SFXEnabled();
    audio->SetSFXEnabled(on);
    ShowSwitch(m_soundToggle.Get(), on, true);
    // Played after the switch, so turning sound back on is heard.
    PlayClick(on);
}

void PopUpSettings::OnHapticTogglePressed() {
    HapticsAccess* haptics = Umbrella::Haptics();
    if (!haptics) return;
    // The new state comes from the service's flag, not from what the switch shows, so the two
    // cannot drift apart over repeated presses.
    const bool on = !haptics->GetEnabled();
    haptics->SetEnabled(on);
    ShowSwitch(m_hapticToggle.Get(), on, true);
    PlayClick(on);
}

void PopUpSettings::OnClosePressed() {
    // What follows uses only the services, none of the dialog's own members.
    Close();
    AudioAccess* audio = Umbrella::Audio();
    TSAudio::AudioSoundList* sounds = audio ? audio->AudioSoundList() : nullptr;
    if (sounds) audio->PlaySFX(sounds->ButtonNegative, 0, true, false, nullptr, AudioAccess::CHANNEL_SFX);
}

void PopUpSettings::OnEmailPressed() {
    const bool connected =
        engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    if (!connected) {
        if (CoreAccess* core = Umbrella::Core()) core->ShowPopUpInfo(nullptr);
    }
    // Offline, the press sounds negative even if the core group is missing and no pop-up could
    // open.
    PlayClick(connected);
}

void PopUpSettings::PlayClick(bool positive) {
    AudioAccess* audio = Umbrella::Audio();
    TSAudio::AudioSoundList* sounds = audio ? audio->AudioSoundList() : nullptr;
    // Without the service or its sound list the press is silent; the handler's other work still
    // stands.
    if (!sounds) return;
    audio->PlayOneShotSFX(positive ? sounds->ButtonPositive : sounds->ButtonNegative);
}

void PopUpSettings::ShowSwitch(UIAnimator* toggle, bool on, bool slide) {
    // An unassigned switch is skipped. For example, on with slide plays SlideOn, while on without
    // slide plays On.
    if (!toggle) return;
    if (slide)
        toggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    else
        toggle->PlayAnimation(on ? ANIM_ON : ANIM_OFF);
}

}  // namespace TSCore::UI
