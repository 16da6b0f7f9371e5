/*
 * Looks up the volume a snapshot gives a group, matched by address, and passes transitions on to
 * the owning mixer.
 */
#include "engine/audio/AudioMixerSnapshot.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

float AudioMixerSnapshot::VolumeOf(const AudioMixerGroup& group) const {
    for (const Entry& e : m_volumes)
        if (e.group == &group) return e.volume;
    return group.m_baseVolume;
}

void AudioMixerSnapshot::TransitionTo(float seconds) {
    m_mixer->TransitionTo(*this, seconds);
}

}  // namespace engine
