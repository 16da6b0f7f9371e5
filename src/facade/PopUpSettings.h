#pragma once
#include "core/ui/PopUpBase.h"
#include "engine/base/Ref.h"

namespace TSAudio {
struct AudioClipReference;
}

namespace TSCore::UI {

class UIAnimator;

// The settings dialog: a sound-effects switch and a haptics switch over the audio and haptics
// services' own stored flags, a close button and an e-mail button. It only shows and flips the
// flags; the services store them. The switches read the flags afresh each time it opens.
class PopUpSettings : public PopUpBase {
public:
    static constexpr const char* ANIM_SLIDEON = "SlideOn";
    static constexpr const char* ANIM_SLIDEOFF = "SlideOff";
    static constexpr const char* ANIM_ON = "On";
    static constexpr const char* ANIM_OFF = "Off";
    static constexpr const char* PREFAB_NAME = "Prefabs/Popups/PopUpSettings";

    static void Describe(engine::TypeBuilder<PopUpSettings>& type);

    void OnSoundTogglePressed();
    void OnHapticTogglePressed();
    // Closes (the close plays ButtonNegative), then asks for ButtonNegative once more on the
    // sound-effects channel, which restarts the clip.
    void OnClosePressed();
    // No message is composed: without a connection the information pop-up opens instead.
    void OnEmailPressed();
    void OnPrivacyPolicyPressed() {}

    engine::Ref<UIAnimator> m_soundToggle;
    engine::Ref<engine::GameObject> m_hapticToggleGroup;
    engine::Ref<UIAnimator> m_hapticToggle;
    engine::Ref<engine::GameObject> m_feedbackButton;
    engine::Ref<engine::GameObject> m_privacyPolicyButton;

protected:
    void Start() override;

private:
    // The sound list's ButtonPositive or ButtonNegative as a one-shot on the effects channel.
    static void PlayClick(bool positive);
    static void ShowSwitch(UIAnimator* toggle, bool on, bool slide);
};

}  // namespace TSCore::UI
