#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/AudioChannel.h"
#include "audio/AudioClipReference.h"
#include "engine/base/Delegate.h"
#include "engine/base/InterfaceRef.h"
#include "engine/base/Ref.h"
#include "engine/base/Vector3.h"

namespace engine {
class AudioMixer;
class AudioMixerSnapshot;
class AudioSource;
class Behaviour;
}  // namespace engine

namespace TSAudio {

class AudioSoundList;

// The audio service: numbered channels, one per group of the scene's mixer in the mixer's own
// order (master, music, sound effects, then the game's), and the player's music and sound-effect
// switches, stored in saved data and applied by moving the mixer to one of four snapshots.
// A plain object made by start-up and kept for the whole run; main thread only.
//
// Play, PlayOneShot and Stop take any channel number: one that is not a channel's plays through a
// temporary source outside the mixer (Stop does nothing). The other channel operations need an
// existing channel and ignore any other number with an error line.
class AudioManager {
public:
    using Callback = engine::Delegate<void()>;

    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    // What the scene provides: its mixer, the four snapshots and the sound list.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual engine::AudioMixer* GetAudioMixer() = 0;
        virtual engine::AudioMixerSnapshot* GetAllSnapshot() = 0;
        virtual engine::AudioMixerSnapshot* GetNoneSnapshot() = 0;
        virtual engine::AudioMixerSnapshot* GetMusicSnapshot() = 0;
        virtual engine::AudioMixerSnapshot* GetSFXSnapshot() = 0;
        virtual TSAudio::AudioSoundList* GetAudioSoundList() = 0;
    };

    AudioManager() = default;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Makes the channels, reads the switches from saved data and applies them. Without a delegate
    // there are no channels. A delegate on a scene object is dropped when that object is destroyed
    // (one warning): the switches still change and are stored, but no snapshot is moved to and
    // there is no sound list until Initialise is called again.
    void Initialise(IDelegate* del);
    // Where volume fades run: the framework's persistent routine runner. Until it is set, and once
    // its object is destroyed, a fade runs on its channel's own (equally persistent) object.
    void SetRoutineRunner(engine::Behaviour* runner) { m_routineRunner = runner; }

    bool MusicEnabled() const { return m_musicEnabled; }
    void SetMusicEnabled(bool enabled);
    bool SFXEnabled() const { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled);
    TSAudio::AudioSoundList* AudioSoundList() const;

    // delay: output samples (44,100 a second).
    void Play(const AudioClipReference& clipRef, int channel = CHANNEL_MASTER, uint64_t delay = 0,
              bool force = true, bool looping = false, Callback callback = nullptr, float pitch = 1.0f);
    void PlayOneShot(const AudioClipReference& clip, int channel = CHANNEL_ONESHOT, float volume = 1.0f,
                     float pitch = 1.0f);
    // Once, at full volume, through a temporary source outside every mixer group. The position is
    // not used: the source sits at the world origin.
    void PlayClipAtPoint(const AudioClipReference& clip, const engine::Vector3& position);
    void Stop(int channel = CHANNEL_MASTER);
    void SetLooping(int channel, bool looping);
    // At once with time <= 0, else a linear fade over `time` seconds of game time; a new fade or
    // setting of the channel replaces a running fade.
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void PauseChannel(int channel = CHANNEL_MASTER, float time = 0.0f);
    void UnpauseChannel(int channel = CHANNEL_MASTER, float time = 0.0f);
    AudioChannel* GetChannel(int channel = CHANNEL_MASTER) const;
    engine::AudioSource* GetAudioSourceForChannel(int channel) const;
    int ChannelCount() const { return static_cast<int>(m_channels.size()); }

    // Advert hooks: the first two silence everything, the last two re-apply the switches.
    void MuteForAds();
    void HandleAdStartedShow();
    void HandleAdShown(std::string_view placement);
    void HandleAdFailedShow();

    // Writes both switches to saved data (they reach storage with the next save).
    void SaveAudioSettings();

private:
    struct Fade {
        engine::Ref<engine::Behaviour> runner;
        engine::Ref<engine::Coroutine> routine;
    };

    void CreateChannels();
    // Play on a number that is not a channel's: once, outside the mixer; the callback after the
    // clip's length in game time, on the routine runner.
    void PlayOutsideChannels(const AudioClipReference& clipRef, int channel, Callback callback);
    void UpdateChannels();
    void MoveTo(engine::AudioMixerSnapshot* snapshot, const char* which);
    // The channel, or null with an error naming the operation when the number is not a channel's.
    AudioChannel* RequireChannel(int channel, const char* operation) const;
    AudioChannel* ChannelOrNull(int channel) const;
    void StopVolumeFade(int channel);
    // The delegate and the runner, null once their objects are gone.
    IDelegate* Delegate() const;
    engine::Behaviour* RoutineRunner() const;

    engine::InterfaceRef<IDelegate> m_delegate;
    std::vector<engine::Ref<AudioChannel>> m_channels;
    [[maybe_unused]] float m_musicPausePosition = 0;  // kept for saved layouts of this class; not used
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
    [[maybe_unused]] int m_oneShotIndex = 0;  // not used
    engine::InterfaceRef<engine::Behaviour> m_routineRunner;
    std::vector<Fade> m_volumeFades;  // per channel
};

}  // namespace TSAudio
