/*
 * Keeps a source's settings and turns them into requests to the audio system, which owns the
 * voices. Setters for volume, pitch, loop and output store the value first and then call
 * RefreshSource, which reads it back from the source for the voices already playing. m_main is the
 * handle of the main clip's voice; one-shots leave no handle here and are reached through the
 * source as a whole. Disabling stops both kinds.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/base/Debug.h"
#include "engine/content/TypeBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
    type.Name("AudioSource").Base<Behaviour>();
    type.Field("m_clip", &AudioSource::m_clip);
    type.Property("m_volume", &AudioSource::volume, &AudioSource::SetVolume);
    type.Property("m_pitch", &AudioSource::pitch, &AudioSource::SetPitch);
    type.Property("m_loop", &AudioSource::loop, &AudioSource::SetLoop);
    type.Field("m_playOnAwake", &AudioSource::m_playOnAwake);
    type.Method("Play", &AudioSource::PlayNow);
    type.Method("Stop", &AudioSource::Stop);
    type.Method("Pause", &AudioSource::Pause);
    type.Method("UnPause", &AudioSource::UnPause);
}

// NaN is caught before std::clamp, whose comparisons are false for NaN and would let it through.
// The NaN returned tells the setters to keep their old value. Infinities are clamped like other
// numbers: a pitch of +inf becomes 3.
float AudioSource::SafeValue(float value, float low, float high, const char* what) const {
    if (std::isnan(value)) {
        Debug::LogError(std::string("AudioSource") +
                        (gameObject() ? " on \"" + gameObject()->name + "\"" : "") + ": a " + what +
                        " that is not a number is refused");
        return std::nanf("");
    }
    return std::clamp(value, low, high);
}

// A voice already playing goes on with the clip it was started with; the new one is heard from the
// next Play.
void AudioSource::SetClip(AudioClip* clip) {
    m_clip = clip;
}

void AudioSource::SetVolume(float volume) {
    const float v = SafeValue(volume, 0, 1, "volume");
    if (std::isnan(v) || v == m_volume) return;
    m_volume = v;
    AudioSystem::RefreshSource(*this);
}

void AudioSource::SetPitch(float pitch) {
    const float p = SafeValue(pitch, 0, 3, "pitch");
    if (std::isnan(p) || p == m_pitch) return;
    m_pitch = p;
    AudioSystem::RefreshSource(*this);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == m_loop) return;
    m_loop = loop;
    AudioSystem::RefreshSource(*this);
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    m_output = group;
    AudioSystem::RefreshSource(*this);
}

void AudioSource::Play(uint64_t delaySamples) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on \"" + (gameObject() ? gameObject()->name : std::string()) +
                          "\": cannot play while it is disabled or its object is inactive");
        return;
    }
    // The old main voice ends even when no clip is set, and the cleared handle makes time() return
    // 0.
    if (m_main) AudioSystem::StopVoice(m_main);
    m_main = {};
    if (!m_clip) return;
    if (m_paused) {
        // Play starts afresh, unpaused, like a new sound; paused one-shots resume with it.
        m_paused = false;
        AudioSystem::RefreshSource(*this);
    }
    // StartVoice reads the pause flag, so it has to be cleared by now. The handle comes back empty
    // when the sound could not be played.
    m_main = AudioSystem::StartVoice(*this, *m_clip, false, 1, delaySamples);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!clip) {
        Debug::LogError("AudioSource::PlayOneShot was called with no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on \"" + (gameObject() ? gameObject()->name : std::string()) +
                          "\": cannot play while it is disabled or its object is inactive");
        return;
    }
    if (!std::isfinite(volumeScale)) {
        Debug::LogError("AudioSource::PlayOneShot: a volume scale that is not a finite number is refused");
        return;
    }
    // A negative scale plays silently and still takes a voice; there is no upper bound, so scale 2
    // at volume 0.5 gives a gain of 1.
    AudioSystem::StartVoice(*this, *clip, true, std::max(volumeScale, 0.0f), 0);
}

void AudioSource::Stop() {
    AudioSystem::StopSource(*this);
    m_main = {};
}

void AudioSource::Pause() {
    if (m_paused) return;
    m_paused = true;
    AudioSystem::RefreshSource(*this);
}

void AudioSource::UnPause() {
    if (!m_paused) return;
    m_paused = false;
    AudioSystem::RefreshSource(*this);
}

bool AudioSource::isPlaying() const {
    return !m_paused && AudioSystem::SourceHasVoices(*this, false);
}

float AudioSource::time() const {
    return static_cast<float>(AudioSystem::ClipSeconds(m_main));
}

void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume) {
    if (!clip) {
        Debug::LogError("AudioSource::PlayClipAtPoint was called with no clip");
        return;
    }
    GameObject* object = GameObject::Create("One shot audio");
    object->transform()->SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    // Off before the clip is set, so that OnEnable cannot start the clip as a second, main voice.
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    // A one-shot, so it is among the first to give way when too many voices play.
    source->PlayOneShot(clip, std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f));
    // Comes after the voice has started; if none could start, the next Update finds the source
    // silent and destroys its object.
    AudioSystem::AddTemporary(*source);
}

}  // namespace engine
