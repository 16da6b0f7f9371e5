/*
 * Lets content choose the mixer, the snapshot names and the sound list, and answers the audio
 * manager's requests from them.
 */
#include "audio/AudioInterface.h"

namespace TSAudio {

void AudioInterface::Describe(engine::TypeBuilder<AudioInterface>& type) {
    type.Base<engine::Behaviour>();
    type.Field("m_audioMixer", &AudioInterface::m_audioMixer);
    type.Field("m_allSnapshot", &AudioInterface::m_allSnapshot);
    type.Field("m_noneSnapshot", &AudioInterface::m_noneSnapshot);
    type.Field("m_musicSnapshot", &AudioInterface::m_musicSnapshot);
    type.Field("m_sfxSnapshot", &AudioInterface::m_sfxSnapshot);
    type.Field("m_audioSoundList", &AudioInterface::m_audioSoundList);
}

// All four are plain strings, so a swapped order still compiles and selects the wrong snapshots.
void AudioInterface::SetSnapshotNames(std::string all, std::string none, std::string music, std::string sfx) {
    m_allSnapshot = std::move(all);
    m_noneSnapshot = std::move(none);
    m_musicSnapshot = std::move(music);
    m_sfxSnapshot = std::move(sfx);
}

engine::AudioMixerSnapshot* AudioInterface::Find(const std::string& name) const {
    // Looked up on each call, so a changed mixer or name counts from the next request.
    return m_audioMixer ? m_audioMixer->FindSnapshot(name) : nullptr;
}

}  // namespace TSAudio
