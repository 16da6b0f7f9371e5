#pragma once
#include <string>

#include "audio/AudioManager.h"
#include "audio/AudioSoundList.h"
#include "core/BaseBehaviour.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Ref.h"
#include "engine/content/TypeBuilder.h"

namespace TSAudio {

// The scene's side of the audio service: which mixer, which of its snapshots mean all, none,
// music only and sound effects only, and the sound list. Snapshots are named (they live inside
// the mixer asset); the defaults are the game mixer's names. A name the mixer lacks answers null,
// and the service reports it when it needs that snapshot.
class AudioInterface : public TSCore::BaseBehaviour, public AudioManager::IDelegate {
public:
    static void Describe(engine::TypeBuilder<AudioInterface>& type);

    engine::AudioMixer* GetAudioMixer() override { return m_audioMixer.Get(); }
    engine::AudioMixerSnapshot* GetAllSnapshot() override { return Find(m_allSnapshot); }
    engine::AudioMixerSnapshot* GetNoneSnapshot() override { return Find(m_noneSnapshot); }
    engine::AudioMixerSnapshot* GetMusicSnapshot() override { return Find(m_musicSnapshot); }
    engine::AudioMixerSnapshot* GetSFXSnapshot() override { return Find(m_sfxSnapshot); }
    TSAudio::AudioSoundList* GetAudioSoundList() override { return m_audioSoundList.Get(); }

    // For an interface made in code.
    void SetAudioMixer(engine::AudioMixer* mixer) { m_audioMixer = mixer; }
    void SetAudioSoundList(TSAudio::AudioSoundList* list) { m_audioSoundList = list; }
    void SetSnapshotNames(std::string all, std::string none, std::string music, std::string sfx);

private:
    engine::AudioMixerSnapshot* Find(const std::string& name) const;

    engine::Ref<engine::AudioMixer> m_audioMixer;
    std::string m_allSnapshot = "All";
    std::string m_noneSnapshot = "None";
    std::string m_musicSnapshot = "MusicOnly";
    std::string m_sfxSnapshot = "SFXOnly";
    engine::Ref<TSAudio::AudioSoundList> m_audioSoundList;
};

}  // namespace TSAudio
