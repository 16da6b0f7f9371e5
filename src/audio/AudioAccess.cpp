/*
 * Passes the game's audio calls on to the AudioManager that this group points to. Each call gets
 * the manager through Service, which reports a missing one under the name of the call. Without a
 * manager, commands then do nothing and queries answer null or false, so callers need no check of
 * their own.
 */
#include "core/AudioAccess.h"

#include "audio/AudioManager.h"
#include "core/MissingService.h"

// The group lives in the locator (core); its forwarding is built with the service it forwards to,
// so the core layer links without it.
namespace TSCore {

// Still returns null after reporting, so each caller has to test the result before using it.
TSAudio::AudioManager* AudioAccess::Service(const char* call) const {
    if (!m_audioManager) MissingService::Report(call, "audio service", CallSite{call, 0});
    return m_audioManager;
}

void AudioAccess::PlaySFX(const TSAudio::AudioClipReference& clipRef, uint64_t delay, bool force,
                          bool looping, Callback callback, int channel, float pitch) {
    // The manager takes the channel second, not sixth. Integers and bools convert silently, so a
    // wrong order here would still compile.
    if (TSAudio::AudioManager* manager = Service("Audio.PlaySFX"))
        manager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void AudioAccess::PlayMusic(const TSAudio::AudioClipReference& clipRef, uint64_t delay, bool force,
                            bool looping, Callback callback, int channel, float pitch) {
    // Nothing here ties the sound to music: only the channel number passed in decides where it
    // plays.
    if (TSAudio::AudioManager* manager = Service("Audio.PlayMusic"))
        manager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void AudioAccess::PlayOneShotSFX(const TSAudio::AudioClipReference& clip, float volume, int channel,
                                 float pitch) {
    if (TSAudio::AudioManager* manager = Service("Audio.PlayOneShotSFX"))
        manager->PlayOneShot(clip, channel, volume, pitch);
}

void AudioAccess::SetChannelVolume(int channel, float volume) {
    // A time of 0 takes the manager's immediate branch. A missing service is therefore reported as
    // SetChannelVolumeInTime.
    SetChannelVolumeInTime(channel, volume, 0);
}

void AudioAccess::SetChannelVolumeInTime(int channel, float volume, float time) {
    if (TSAudio::AudioManager* manager = Service("Audio.SetChannelVolumeInTime"))
        manager->SetChannelVolumeInTime(channel, volume, time);
}

void AudioAccess::Stop(int channel) {
    if (TSAudio::AudioManager* manager = Service("Audio.Stop")) manager->Stop(channel);
}

TSAudio::AudioSoundList* AudioAccess::AudioSoundList() const {
    return Service("Audio.AudioSoundList") ? m_audioManager->AudioSoundList() : nullptr;
}

bool AudioAccess::SFXEnabled() const {
    // Without a service this reads as false, the same answer as switched off.
    return Service("Audio.SFXEnabled") && m_audioManager->SFXEnabled();
}

void AudioAccess::SetSFXEnabled(bool enabled) {
    if (TSAudio::AudioManager* manager = Service("Audio.SetSFXEnabled")) manager->SetSFXEnabled(enabled);
}

bool AudioAccess::MusicEnabled() const {
    return Service("Audio.MusicEnabled") && m_audioManager->MusicEnabled();
}

void AudioAccess::SetMusicEnabled(bool enabled) {
    if (TSAudio::AudioManager* manager = Service("Audio.SetMusicEnabled")) manager->SetMusicEnabled(enabled);
}

}  // namespace TSCore
