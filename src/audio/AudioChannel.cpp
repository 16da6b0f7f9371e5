/*
 * Plays clips through one audio source and fades that source when it is paused or resumed. Play
 * sets up the source from the clip and the base volume, then starts a routine that waits for the
 * clip's length. Pause and Unpause share a single fade, whose handle is m_pauseFn. Init has to run
 * first, because without a source playing, stopping and fading do nothing.
 */
#include "audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace TSAudio {

namespace {
constexpr float NO_TIME = 1e-4f;
}

void AudioChannel::Describe(engine::TypeBuilder<AudioChannel>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_baseVolume", &AudioChannel::m_baseVolume);
}

void AudioChannel::Init(engine::AudioMixerGroup* mixerGroup) {
    // A second Init keeps the source and only routes it to the new group.
    if (!m_audioSource) {
        m_audioSource = gameObject()->AddComponent<engine::AudioSource>();
        m_audioSource->SetPlayOnAwake(false);
    }
    m_audioMixerGroup = mixerGroup;
    m_audioSource->SetOutputAudioMixerGroup(mixerGroup);
}

void AudioChannel::SetVolume(float volume) {
    // Only stored: a clip that is playing keeps its level until a later Play or resume reads this.
    // With a base of 0.5, a clip authored at 0.8 starts at 0.4.
    m_baseVolume = volume;
}

void AudioChannel::SetLooping(bool looping) {
    if (m_audioSource) m_audioSource->SetLoop(looping);
}

void AudioChannel::Play(const AudioClipReference& clip, uint64_t delay, bool force, bool looping,
                        Callback callback, float pitch) {
    engine::AudioClip* audioClip = clip.audioClip.Get();
    if (!audioClip || !m_audioSource) return;
    // A refused Play leaves before the callback is stored, so the earlier clip's callback stays
    // and the new one is not called.
    if (m_audioSource->isPlaying() && !force) return;
    m_audioSource->SetClip(audioClip);
    m_audioSource->SetPitch(pitch);
    m_audioSource->SetVolume(clip.volume * m_baseVolume);
    m_audioSource->SetLoop(looping);
    m_callback = std::move(callback);
    StartCoroutine(CallbackAfter(audioClip->length()));
    m_audioSource->Play(delay);
}

engine::Routine AudioChannel::CallbackAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // The latest Play's callback, even when this routine belongs to an earlier one.
    if (m_callback) m_callback();
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume, float pitch) {
    engine::AudioClip* audioClip = clip.audioClip.Get();
    if (!audioClip || !m_audioSource) return;
    m_audioSource->PlayOneShot(audioClip, clip.volume * volume);
    m_audioSource->SetPitch(pitch);
}

void AudioChannel::Stop() {
    if (m_audioSource) m_audioSource->Stop();
}

void AudioChannel::StopFade() {
    if (m_pauseFn) StopCoroutine(m_pauseFn);
    m_pauseFn = {};
}

void AudioChannel::Pause(float time) {
    m_channelPaused = true;
    if (!m_audioSource) return;
    // A fade left running would go on writing the volume after this pause.
    StopFade();
    if (std::fabs(time) < NO_TIME) {
        m_audioSource->Pause();
        return;
    }
    m_fadedOut = true;
    m_pauseFn = StartCoroutine(Fade(0.0f, time, true));
}

void AudioChannel::Unpause(float time) {
    m_channelPaused = false;
    if (!m_audioSource) return;
    StopFade();
    if (std::fabs(time) < NO_TIME) {
        if (m_fadedOut) m_audioSource->SetVolume(m_baseVolume);
        m_fadedOut = false;
        m_audioSource->UnPause();
        return;
    }
    m_fadedOut = false;
    // A source paused at once keeps its volume, so it must be resumed here too, not only at volume 0.
    if (m_audioSource->isPaused()) m_audioSource->UnPause();
    m_pauseFn = StartCoroutine(Fade(m_baseVolume, time, false));
}

engine::Routine AudioChannel::Fade(float target, float time, bool pauseAtEnd) {
    // Starts from the present level, so a fade that replaces another does not jump. From 0.8 to 0
    // over 2 s, the volume is 0.6 after 0.5 s.
    const float start = m_audioSource ? m_audioSource->volume() : 0.0f;
    float t = 0;
    while (t < time) {
        co_await engine::NextFrame{};
        if (!m_audioSource) co_return;
        t += engine::Time::deltaTime();
        m_audioSource->SetVolume(start + (target - start) * std::min(t / time, 1.0f));
    }
    m_audioSource->SetVolume(target);
    if (pauseAtEnd) m_audioSource->Pause();
    m_pauseFn = {};
}

}  // namespace TSAudio
