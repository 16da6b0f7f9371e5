/*
 * Passes the game's sound calls on to the audio manager, so that callers need not check that there
 * is one. With no manager the commands do nothing, the two enabled queries answer false and the
 * sound list is null. The switches, channels and fades themselves belong to the manager.
 */
#include "core/AudioAccess.h"

#include "audio/AudioManager.h"

// The group lives in the locator (core); its forwarding is built with the service it forwards to,
// so the core layer links without it.
namespace TSCore {

void AudioAccess::PlaySFX(const TSAudio::AudioClipReference& clipRef, uint64_t delay, bool force,
                          bool looping, Callback callback, int channel, float pitch) {
    // The manager takes the channel second, before the delay, so the order differs from this
    // signature. Without a manager the callback is dropped and not called.
    if (m_audioManager)
        m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void AudioAccess::PlayMusic(const TSAudio::AudioClipReference& clipRef, uint64_t delay, bool force,
                            bool looping, Callback callback, int channel, float pitch) {
    if (m_audioManager)
        m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void AudioAccess::PlayOneShotSFX(const TSAudio::AudioClipReference& clip, float volume, int channel,
                                 float pitch) {
    if (m_audioManager) m_audioManager->PlayOneShot(clip, channel, volume, pitch);
}

void AudioAccess::SetChannelVolume(int channel, float volume) {
    // A time of 0 sets the volume at once and also ends a fade still running on that channel.
    SetChannelVolumeInTime(channel, volume, 0);
}

void AudioAccess::SetChannelVolumeInTime(int channel, float volume, float time) {
    if (m_audioManager) m_audioManager->SetChannelVolumeInTime(channel, volume, time);
}

void AudioAccess::Stop(int channel) {
    if (m_audioManager) m_audioManager->Stop(channel);
}

TSAudio::AudioSoundList* AudioAccess::AudioSoundList() const {
    return m_audioManager ? m_audioManager->AudioSoundList() : nullptr;
}

bool AudioAccess::SFXEnabled() const {
    return m_audioManager && m_audioManager->SFXEnabled();
}

void AudioAccess::SetSFXEnabled(bool enabled) {
    if (m_audioManager) m_audioManager->SetSFXEnabled(enabled);
}

bool AudioAccess::MusicEnabled() const {
    return m_audioManager && m_audioManager->MusicEnabled();
}

void AudioAccess::SetMusicEnabled(bool enabled) {
    if (m_audioManager) m_audioManager->SetMusicEnabled(enabled);
}

}  // namespace TSCore
