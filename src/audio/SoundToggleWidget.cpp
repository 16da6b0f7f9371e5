/*
 * Turns a click into one change of both sound switches, then redraws the on and off images from
 * the service's answer, so the widget holds no switch state of its own.
 */
#include "audio/SoundToggleWidget.h"

#include "core/AudioAccess.h"
#include "core/Umbrella.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"

namespace TSAudio {

void SoundToggleWidget::Describe(engine::TypeBuilder<SoundToggleWidget>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_on", &SoundToggleWidget::m_on);
    type.Field("m_off", &SoundToggleWidget::m_off);
}

void SoundToggleWidget::SetImages(engine::GameObject* on, engine::GameObject* off) {
    m_on = on;
    m_off = off;
    Refresh();
}

void SoundToggleWidget::Start() {
    Refresh();
}

void SoundToggleWidget::OnPointerClick(const engine::PointerEventData&) {
    Toggle();
}

void SoundToggleWidget::Toggle() {
    TSCore::AudioAccess* audio = TSCore::Umbrella::Audio();
    if (!audio) return;
    // Only music decides: with music off and effects on, both end up on; with music on and effects
    // off, both end up off.
    const bool enable = !audio->MusicEnabled();
    audio->SetMusicEnabled(enable);
    audio->SetSFXEnabled(enable);
    Refresh();
}

void SoundToggleWidget::Refresh() {
    TSCore::AudioAccess* audio = TSCore::Umbrella::Audio();
    // Without an audio service this is false, so the off image shows.
    const bool on = audio && audio->MusicEnabled();
    if (engine::GameObject* image = m_on.Get()) image->SetActive(on);
    if (engine::GameObject* image = m_off.Get()) image->SetActive(!on);
}

}  // namespace TSAudio
