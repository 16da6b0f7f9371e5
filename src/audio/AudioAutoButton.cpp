/*
 * Turns a press on a control into a click sound, checking once a frame for a press, a clip to play
 * and a control that wants it.
 */
#include "audio/AudioAutoButton.h"

#include "audio/AudioManager.h"
#include "audio/AudioSoundList.h"
#include "core/AudioAccess.h"
#include "core/Umbrella.h"
#include "engine/content/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace TSAudio {

void AudioAutoButton::Describe(engine::TypeBuilder<AudioAutoButton>& type) {
    type.Base<engine::Behaviour>();
}

void AudioAutoButton::LateUpdate() {
    TSCore::AudioAccess* audio = TSCore::Umbrella::Audio();
    // Frames without a press end here, before the sound list and the selection are looked up.
    if (!audio || !audio->SFXEnabled() || !engine::Input::GetMouseButtonDown(0)) return;
    TSAudio::AudioSoundList* sounds = audio->AudioSoundList();
    if (!sounds || !sounds->AutoButton.audioClip) return;
    engine::EventSystem* system = engine::EventSystem::current();
    engine::GameObject* selected = system ? system->currentSelectedGameObject() : nullptr;
    if (!selected || !selected->GetComponent<engine::Selectable>() ||
        selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG))
        return;
    // A one-shot overlaps what the channel is playing instead of replacing its clip.
    audio->PlayOneShotSFX(sounds->AutoButton, 1.0f, AudioManager::CHANNEL_SFX, 1.0f);
}

}  // namespace TSAudio
