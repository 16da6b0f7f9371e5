#pragma once
#include <cstdint>

#include "engine/base/Delegate.h"

namespace engine {
class AudioClip;
}

namespace TSAudio {
class AudioManager;
class AudioSoundList;
struct AudioClipReference;
}  // namespace TSAudio

namespace TSCore {

// The audio service as the locator hands it out; it forwards to the service and keeps no state of
// its own. Without a service every call does nothing and the questions answer null or false. The
// forwarding is defined with the service (src/audio), so this layer links without it.
class AudioAccess {
public:
    using Callback = engine::Delegate<void()>;
    // The service's channel numbers, repeated so callers of the group need not see the service.
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    // Fills the field only while it is still empty.
    explicit AudioAccess(TSAudio::AudioManager* audioManager) {
        if (!m_audioManager) m_audioManager = audioManager;
    }
    AudioAccess(const AudioAccess&) = delete;
    AudioAccess& operator=(const AudioAccess&) = delete;

    TSAudio::AudioManager* GetAudioManager() const { return m_audioManager; }

    void PlaySFX(const TSAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true,
                 bool looping = false, Callback callback = nullptr, int channel = CHANNEL_SFX,
                 float pitch = 1.0f);
    void PlayMusic(const TSAudio::AudioClipReference& clipRef, uint64_t delay = 0, bool force = true,
                   bool looping = false, Callback callback = nullptr, int channel = CHANNEL_MUSIC,
                   float pitch = 1.0f);
    void PlayOneShotSFX(const TSAudio::AudioClipReference& clip, float volume = 1.0f,
                        int channel = CHANNEL_SFX, float pitch = 1.0f);
    void SetChannelVolume(int channel, float volume);
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void Stop(int channel);

    TSAudio::AudioSoundList* AudioSoundList() const;
    bool SFXEnabled() const;
    void SetSFXEnabled(bool enabled);
    bool MusicEnabled() const;
    void SetMusicEnabled(bool enabled);

private:
    // The service, or null after saying once per operation that there is none.
    TSAudio::AudioManager* Service(const char* call) const;

    TSAudio::AudioManager* m_audioManager = nullptr;
};

}  // namespace TSCore
