/*
 * Runs the game's sound through numbered channels, one for each mixer group, and applies the music
 * and sound-effect switches by moving the mixer between snapshots. Initialise has to come first:
 * it builds the channels from the delegate's mixer, loads the switches and applies them. Calls
 * then look up their channel by number; playing on an unknown number falls back to a temporary
 * source, while most other operations log an error. Volume fades are coroutines kept in a list
 * parallel to the channels, so a new setting can cancel the one before it.
 */
#include "audio/AudioManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio/AudioSoundList.h"
#include "core/CoreAccess.h"
#include "core/Umbrella.h"
#include "core/savedata/BucketAudio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Debug.h"
#include "engine/base/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace TSAudio {

using TSCore::SaveData::BucketAudio;

namespace {

// Every frame until `time` seconds of game time have passed, then exactly `volume`.
engine::Routine VolumeFade(engine::Ref<engine::AudioSource> source, float volume, float time) {
    // Read once, so the fade is a straight line from here: from 1 to 0 over 2 s, the volume is
    // 0.75 after 0.5 s. The caller makes sure that the source exists at this point.
    const float start = source->volume();
    float t = 0;
    while (true) {
        co_await engine::NextFrame{};
        // The source may have been destroyed during the wait, so it is tested again after each
        // frame.
        if (!source) co_return;
        t += engine::Time::deltaTime();
        if (t >= time) break;
        source->SetVolume(start + (volume - start) * std::min(t / time, 1.0f));
    }
    // The last frame usually overshoots `time`, so the target is set directly instead of being
    // interpolated.
    source->SetVolume(volume);
}

// The end-of-clip callback of a sound played outside the channels.
engine::Routine CallAfter(float seconds, AudioManager::Callback callback) {
    // The callback is a by-value parameter, so the coroutine owns it for the whole wait.
    co_await engine::WaitForSeconds{seconds};
    if (callback) callback();
}

}  // namespace

// The order matters: fades are stopped while their slots still exist, then the channel objects are
// destroyed, and only then are both lists cleared. With a null delegate it ends there, with no
// channels and the switches as they were.
void AudioManager::Initialise(IDelegate* del) {
    // Again: the new delegate's channels replace the old ones and what they played.
    for (size_t i = 0; i < m_volumeFades.size(); ++i) StopVolumeFade(static_cast<int>(i));
    for (const engine::Ref<AudioChannel>& channel : m_channels)
        if (channel) engine::Object::Destroy(channel->gameObject());
    m_channels.clear();
    m_volumeFades.clear();
    m_delegate = del;
    if (!Delegate()) return;
    CreateChannels();
    // A switch that was never saved counts as on. Without a core, both keep their current values.
    if (const TSCore::CoreAccess* core = TSCore::Umbrella::Core()) {
        m_musicEnabled = core->GetBool(BucketAudio::MUSIC_ENABLED, true);
        m_sfxEnabled = core->GetBool(BucketAudio::SFX_ENABLED, true);
    }
    // Applies the switches without saving them, so initialising does not write to saved data.
    UpdateChannels();
}

AudioManager::IDelegate* AudioManager::Delegate() const {
    return m_delegate.GetOrReportLost(
        "AudioManager: the audio interface's object was destroyed; no snapshot is applied and there is "
        "no sound list until Initialise is called again");
}

engine::Behaviour* AudioManager::RoutineRunner() const {
    return m_routineRunner.GetOrReportLost(
        "AudioManager: the routine runner's object was destroyed; fades run on their channels and "
        "callbacks of sounds outside the channels are not called");
}

void AudioManager::CreateChannels() {
    // Relies on Initialise having just checked that there is a delegate.
    engine::AudioMixer* mixer = Delegate()->GetAudioMixer();
    if (!mixer) {
        engine::Debug::LogError("AudioManager: the audio interface has no mixer; there are no channels");
        return;
    }
    const std::vector<engine::AudioMixerGroup*> groups = mixer->FindMatchingGroups("");
    // The position in this list becomes the channel number, so the mixer's first three groups have
    // to match CHANNEL_MASTER, CHANNEL_MUSIC and CHANNEL_SFX (0, 1 and 2).
    for (size_t i = 0; i < groups.size(); ++i) {
        engine::GameObject* object =
            engine::GameObject::Create(fmt::format("{} Channel ({})", groups[i]->name, i));
        auto* channel = object->AddComponent<AudioChannel>();
        engine::Object::DontDestroyOnLoad(object);
        channel->Init(groups[i]);
        m_channels.emplace_back(channel);
    }
    // StopVolumeFade indexes this list by channel number without a bounds check, so it must be as
    // long as m_channels.
    m_volumeFades.resize(m_channels.size());
}

void AudioManager::MoveTo(engine::AudioMixerSnapshot* snapshot, const char* which) {
    if (!snapshot) {
        engine::Debug::LogError(fmt::format("AudioManager: the audio interface has no {} snapshot", which));
        return;
    }
    // A transition time of 0 makes the switch take effect at once.
    snapshot->TransitionTo(0);
}

// Picks the snapshot afresh from both switches, which is why the advert hooks can also use it to
// undo MuteForAds. With music on and effects off, it moves to the music snapshot.
void AudioManager::UpdateChannels() {
    IDelegate* del = Delegate();
    if (!del) return;
    if (m_musicEnabled && m_sfxEnabled)
        MoveTo(del->GetAllSnapshot(), "all");
    else if (m_musicEnabled)
        MoveTo(del->GetMusicSnapshot(), "music");
    else if (m_sfxEnabled)
        MoveTo(del->GetSFXSnapshot(), "sound-effects");
    else
        MoveTo(del->GetNoneSnapshot(), "none");
}

void AudioManager::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    UpdateChannels();
    SaveAudioSettings();
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    UpdateChannels();
    SaveAudioSettings();
}

TSAudio::AudioSoundList* AudioManager::AudioSoundList() const {
    IDelegate* del = Delegate();
    return del ? del->GetAudioSoundList() : nullptr;
}

void AudioManager::SaveAudioSettings() {
    // Without a core, the switches still apply for this run but are not stored.
    if (TSCore::CoreAccess* core = TSCore::Umbrella::Core()) {
        core->SetBool(BucketAudio::MUSIC_ENABLED, m_musicEnabled);
        core->SetBool(BucketAudio::SFX_ENABLED, m_sfxEnabled);
    }
}

AudioChannel* AudioManager::ChannelOrNull(int channel) const {
    // The range is checked before the cast, because -1 (CHANNEL_ONESHOT) would turn into a huge
    // index. Null here is what sends Play and PlayOneShot outside the channels.
    if (channel < 0 || channel >= ChannelCount()) return nullptr;
    return m_channels[static_cast<size_t>(channel)].Get();
}

AudioChannel* AudioManager::RequireChannel(int channel, const char* operation) const {
    AudioChannel* found = ChannelOrNull(channel);
    if (!found)
        engine::Debug::LogError(
            fmt::format("AudioManager::{}: there is no channel {} (channels 0 to {}); ignored", operation,
                        channel, ChannelCount() - 1));
    return found;
}

void AudioManager::Play(const AudioClipReference& clipRef, int channel, uint64_t delay, bool force,
                        bool looping, Callback callback, float pitch) {
    // Outside the channels only the clip and the callback are passed on; delay, force, looping and
    // pitch apply to channels alone.
    if (AudioChannel* found = ChannelOrNull(channel))
        found->Play(clipRef, delay, force, looping, std::move(callback), pitch);
    else
        PlayOutsideChannels(clipRef, channel, std::move(callback));
}

void AudioManager::PlayOutsideChannels(const AudioClipReference& clipRef, int channel, Callback callback) {
    PlayClipAtPoint(clipRef, engine::Vector3{});
    engine::AudioClip* clip = clipRef.audioClip.Get();
    // The sound has already been started by now; what follows only concerns the callback. Without
    // a clip there is no length to wait for, so the callback is dropped.
    if (!callback || !clip) return;
    // Without a runner there is no object to wait on; say so rather than never calling back.
    engine::Behaviour* runner = RoutineRunner();
    if (!runner) {
        engine::Debug::LogWarning(fmt::format(
            "AudioManager::Play: {} is not a channel and no routine runner is set; the end-of-clip "
            "callback is not called",
            channel));
        return;
    }
    // Waits for the clip's length and does not watch the temporary source.
    runner->StartCoroutine(CallAfter(clip->length(), std::move(callback)));
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) {
    if (AudioChannel* found = ChannelOrNull(channel))
        found->PlayOneShot(clip, volume, pitch);
    else
        PlayClipAtPoint(clip, engine::Vector3{});
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, const engine::Vector3& position) {
    (void)position;
    if (engine::AudioClip* audioClip = clip.audioClip.Get())
        engine::AudioSource::PlayClipAtPoint(audioClip, engine::Vector3{});
}

void AudioManager::Stop(int channel) {
    // Uses the quiet lookup, so stopping a number without a channel logs nothing.
    if (AudioChannel* found = ChannelOrNull(channel)) found->Stop();
}

void AudioManager::SetLooping(int channel, bool looping) {
    if (AudioChannel* found = RequireChannel(channel, "SetLooping")) found->SetLooping(looping);
}

void AudioManager::StopVolumeFade(int channel) {
    Fade& fade = m_volumeFades[static_cast<size_t>(channel)];
    // A coroutine has to be stopped on the behaviour that started it, and the runner may have been
    // replaced since, so each slot remembers its own.
    if (fade.runner && fade.routine) fade.runner->StopCoroutine(fade.routine);
    fade = Fade{};
}

// Works on the source's volume directly. The channel's own factor, which GetVolume returns, stays
// as it was.
void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    AudioChannel* found = RequireChannel(channel, "SetChannelVolumeInTime");
    if (!found) return;
    // A fade over a time that is not finite would never end, and one to a volume that is not a
    // number would refuse it on every frame.
    if (!std::isfinite(volume) || std::isnan(time) || (std::isinf(time) && time > 0)) {
        engine::Debug::LogError(
            fmt::format("AudioManager::SetChannelVolumeInTime: volume {} over {} s for channel {} is refused",
                        volume, time, channel));
        return;
    }
    engine::AudioSource* source = found->GetAudioSource();
    if (!source) return;
    // Comes after the checks, so a refused call leaves a running fade alone. It also comes before
    // the immediate branch, since an old fade would otherwise overwrite the new volume on the next
    // frame.
    StopVolumeFade(channel);
    // Negative times, minus infinity included, end up here too. VolumeFade divides by the time, so
    // it must never be given 0.
    if (time <= 0) {
        source->SetVolume(volume);
        return;
    }
    engine::Behaviour* runner = RoutineRunner();
    if (!runner) runner = found;
    // Keeps the runner and the coroutine together so that the next call for this channel can
    // cancel this fade.
    Fade& fade = m_volumeFades[static_cast<size_t>(channel)];
    fade.runner = runner;
    fade.routine = runner->StartCoroutine(VolumeFade(engine::Ref<engine::AudioSource>(source), volume, time));
}

void AudioManager::PauseChannel(int channel, float time) {
    if (AudioChannel* found = RequireChannel(channel, "PauseChannel")) found->Pause(time);
}

void AudioManager::UnpauseChannel(int channel, float time) {
    if (AudioChannel* found = RequireChannel(channel, "UnpauseChannel")) found->Unpause(time);
}

AudioChannel* AudioManager::GetChannel(int channel) const {
    return RequireChannel(channel, "GetChannel");
}

engine::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const {
    AudioChannel* found = RequireChannel(channel, "GetAudioSourceForChannel");
    return found ? found->GetAudioSource() : nullptr;
}

// Moves only the mixer and leaves both switches alone, so the player's choice is neither changed
// nor saved and UpdateChannels can bring it back.
void AudioManager::MuteForAds() {
    if (IDelegate* del = Delegate()) MoveTo(del->GetNoneSnapshot(), "none");
}

void AudioManager::HandleAdStartedShow() {
    MuteForAds();
}

void AudioManager::HandleAdShown(std::string_view placement) {
    (void)placement;
    UpdateChannels();
}

// An advert that fails must restore the sound as well, or the mixer would stay on the silent
// snapshot after HandleAdStartedShow.
void AudioManager::HandleAdFailedShow() {
    UpdateChannels();
}

}  // namespace TSAudio
