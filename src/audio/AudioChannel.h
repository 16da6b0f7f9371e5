#pragma once
#include <cstdint>

#include "audio/AudioClipReference.h"
#include "core/BaseBehaviour.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Delegate.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/Routine.h"

namespace TSAudio {

// One numbered channel of the audio service: an engine source on this (persistent) object, routed
// into one mixer group. Made by AudioManager; Init adds the source.
//
// Play's end-of-clip callback comes after the clip's length in game time, whatever happens to the
// source meanwhile (a stop does not call it off), and it calls the callback of the latest Play.
class AudioChannel : public TSCore::BaseBehaviour {
public:
    using Callback = engine::Delegate<void()>;

    static void Describe(engine::TypeBuilder<AudioChannel>& type);

    void Init(engine::AudioMixerGroup* mixerGroup);

    // The channel's volume factor for Play (not for one-shots) and the target of a resume fade.
    void SetVolume(float volume = 1.0f);
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }
    void SetLooping(bool looping);

    // delay: output samples (44,100 a second). With force false a playing channel keeps its clip.
    void Play(const AudioClipReference& clip, uint64_t delay = 0, bool force = true, bool looping = false,
              Callback callback = nullptr, float pitch = 1.0f);
    // Overlaps whatever plays, at the clip's volume × volume.
    void PlayOneShot(const AudioClipReference& clip, float volume = 1.0f, float pitch = 1.0f);
    void Stop();
    // With a time (seconds of game time) the volume fades to 0 and then the source pauses; a
    // resume fades back up to the channel volume. A new fade replaces a running one.
    void Pause(float time = 0.0f);
    void Unpause(float time = 0.0f);

    engine::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    engine::AudioMixerGroup* GetAudioMixerGroup() const { return m_audioMixerGroup.Get(); }

private:
    engine::Routine CallbackAfter(float seconds);
    engine::Routine Fade(float target, float time, bool pauseAtEnd);
    void StopFade();

    float m_baseVolume = 1.0f;
    engine::Ref<engine::AudioSource> m_audioSource;
    Callback m_callback;
    engine::Ref<engine::AudioMixerGroup> m_audioMixerGroup;
    bool m_channelPaused = false;
    engine::Ref<engine::Coroutine> m_pauseFn;
    bool m_fadedOut = false;  // a pause fade lowered the volume; resuming at once restores it
};

}  // namespace TSAudio
