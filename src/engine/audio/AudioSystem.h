#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSource;

enum class AudioOutput {
    Null,    // no sound card, or tests: the frame clock drives the mixer, the output is dropped
    Device,  // SDL's audio device; its own thread drives the mixer
    Auto,    // the device when one opens, else the null output
};

// What a voice is doing, for tests and debug tools.
struct AudioVoiceInfo {
    AudioClip* clip = nullptr;
    AudioSource* source = nullptr;
    AudioMixerGroup* group = nullptr;  // null: straight to the output
    float volume = 1;                  // the source's volume × the one-shot's scale
    float groupVolume = 1;             // the group's effective volume (1 without a group)
    float gain = 1;                    // all of it, times the listener's volume
    float pitch = 1;
    float time = 0;  // seconds into the clip
    bool loop = false;
    bool paused = false;
    bool oneShot = false;  // PlayOneShot or PlayClipAtPoint
    bool started = false;  // its delay has run out
};

// The engine's sound world: the software mixer (float, stereo, 44.1 kHz) behind SDL2's audio
// device or the null output, the table of voices and which source owns each, the voice limit,
// and the mixers' group volumes. Components (AudioSource) hold voice handles; the samples they
// play are kept alive here until the audio thread has let go of them, so a clip unloaded while
// it plays never pulls data from under the mixer.
//
// At most VOICE_LIMIT voices play at once; a new one beyond it takes the place of the oldest
// one-shot that does not loop, and when there is none it is not played (warning logged).
// Once a frame (the Render hook) the system advances mixer transitions, hands the changed group
// volumes to the mixer, reclaims finished voices and, on the null output, mixes the frame's
// unscaled time. Main thread only; the audio thread sees only the command queue.
class AudioSystem {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int VOICE_LIMIT = 32;

    // Opens the output (again, if one is open). With a driver name (e.g. "dummy") SDL uses that
    // driver. False when a device was asked for and none opened; Auto then falls back to Null.
    static bool Start(AudioOutput output, const char* driver = nullptr);
    // Stops every voice and closes the device. Sources keep their settings.
    static void Shutdown();
    static bool IsStarted();
    // Null or Device; Null before Start. The first sound played starts the null output.
    static AudioOutput output();

    static std::vector<AudioVoiceInfo> Voices();
    // Voices not yet finished or stopped (paused ones count).
    static int ActiveVoiceCount();
    // Output samples mixed since Start.
    static uint64_t RenderedFrames();
    // The largest sample the null output mixed in the last frame (0 on the device).
    static float LastFramePeak();
    // Commands the mixer's full queue could not take yet (for tests and debug tools). Repeated
    // settings of one voice, group or the listener replace each other there, so it stays small.
    static size_t WaitingCommands();
    // The longest stretch the null output mixes in one frame; a longer frame (a stall, a machine
    // waking from sleep) skips the rest, as a sound card would.
    static constexpr double MAX_NULL_FRAME_SECONDS = 1.0;

private:
    friend class AudioSource;
    friend class AudioMixerGroup;
    struct VoiceId {
        int slot = -1;
        uint32_t generation = 0;
        explicit operator bool() const { return slot >= 0; }
    };
    static VoiceId StartVoice(AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale,
                              uint64_t delaySamples);
    static void StopVoice(VoiceId voice);
    static bool IsActive(VoiceId voice);
    // Seconds into the clip the voice plays (which may no longer be its source's clip).
    static double ClipSeconds(VoiceId voice);
    // Hands the source's current volume, pitch, loop, group and pause to all its voices.
    static void RefreshSource(const AudioSource& source);
    static void StopSource(const AudioSource& source);
    static bool SourceHasVoices(const AudioSource& source, bool countPaused);
    static void AddTemporary(AudioSource& source);
    static void Update();
    // A group went away: voices still routed to its slot play on at full volume.
    static void GroupSlotReleased(int slot);
};

}  // namespace engine
