#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T>
class TypeBuilder;

// Plays clips into the audio system: one main clip (Play, with a delay counted in output samples
// at 44,100 a second) and any number of overlapping one-shots. Volume, pitch and the output group
// apply to all of them, also while they play; loop to the main clip.
//
// It plays only while live (enabled, on an active object): Play on a disabled or inactive source
// logs a warning and does nothing, and disabling, deactivating or destroying it stops everything
// it plays. Pitch is 0 to 3 (resampled: 2 plays an octave up in half the time); volume 0 to 1;
// values outside are clamped and values that are not numbers are refused with an error.
class AudioSource : public Behaviour {
public:
    static void Describe(TypeBuilder<AudioSource>& type);

    AudioClip* clip() const { return m_clip.Get(); }
    void SetClip(AudioClip* clip);
    float volume() const { return m_volume; }
    void SetVolume(float volume);
    float pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop);
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    AudioMixerGroup* outputAudioMixerGroup() const { return m_output.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    // Starts the clip from its beginning after `delaySamples` output samples (44,100 a second),
    // replacing the main clip if one plays; one-shots go on.
    void Play(uint64_t delaySamples = 0);
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Something of it plays, or waits out its delay, and is not paused.
    bool isPlaying() const;
    bool isPaused() const { return m_paused; }
    // Seconds into the main clip; 0 when it is not playing.
    float time() const;

    // Plays the clip once, at full volume times `volume`, through a new source on a new object
    // named "One shot audio", outside every mixer group; the object removes itself when the clip
    // has ended. The position is kept on the object; sound is not placed in space.
    static void PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume = 1);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    void PlayNow() { Play(0); }  // for persistent calls, which pass no sample count
    float SafeValue(float value, float low, float high, const char* what) const;

    Ref<AudioClip> m_clip;
    Ref<AudioMixerGroup> m_output;
    float m_volume = 1;
    float m_pitch = 1;
    bool m_loop = false;
    bool m_playOnAwake = true;
    bool m_paused = false;
    AudioSystem::VoiceId m_main;
};

}  // namespace engine
