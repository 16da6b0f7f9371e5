/*
 * Keeps the main thread's table of playing voices and turns what sources ask for into commands for
 * the software mixer. StartVoice fills a slot and queues a Start; StopVoice only marks the slot,
 * which stays occupied until the mixer publishes that the slot's generation has ended and Reclaim
 * empties it. Commands go through Send, which parks them in an overflow list when the queue is
 * full, and Update flushes that list once a frame. All of this hangs off one State object behind
 * Current(), created by Start and dropped by Shutdown. Slot number and generation together
 * identify a voice, so a stale handle matches nothing.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/base/Debug.h"
#include "engine/base/Ref.h"
#include "engine/platform/Sdl.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

using Command = SoftwareMixer::Command;
using Op = SoftwareMixer::Op;

// The main thread's picture of one slot of the mixer.
struct Slot {
    bool used = false;
    bool stopping = false;  // stop sent; the slot is free once the mixer has ended it
    bool oneShot = false;
    uint32_t generation = 0;
    uint64_t order = 0;  // when it started, for stealing the oldest
    float volumeScale = 1;
    // A handle rather than a pointer: the source may be destroyed while its voice still plays, and
    // the code that resolves it copes with null.
    ObjectHandle source;
    Ref<AudioClip> clip;
    std::shared_ptr<const AudioClip::Buffer> data;  // what the mixer reads until it lets go
};

// Frames the null output renders per call. The scratch buffer holds twice as many floats, one for
// left and one for right.
constexpr uint32_t NULL_CHUNK = 1024;

// All that lives between Start and Shutdown. Its address must not change while a device is open,
// because the device callback holds a raw pointer to the mixer owned here; that is why it cannot
// be copied.
struct State {
    AudioOutput output = AudioOutput::Null;
    std::unique_ptr<SoftwareMixer> mixer;
    SDL_AudioDeviceID device = 0;
    std::array<Slot, SoftwareMixer::SLOTS> slots;
    std::deque<Command> overflow;  // commands the full queue could not take yet, in order
    // Gains last sent to the mixer, compared with the current ones so that only changes cost a
    // command.
    std::array<float, SoftwareMixer::GROUPS> sentGroupGain{};
    float sentMaster = 1;
    bool sentPaused = false;
    uint64_t nextOrder = 0;
    // Fraction of an output frame left over from earlier updates on the null output; below 1
    // between updates.
    double pendingFrames = 0;
    double lastUnscaled = 0;
    bool seenFrame = false;
    float lastPeak = 0;
    std::vector<float> scratch;
    std::vector<Ref<AudioSource>> temporary;
    Delegate<void()> hook;
    bool warnedLimit = false;
    bool warnedNoSlot = false;  // this frame

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // Before the mixer goes: the device thread must stop calling it, also at exit without Shutdown.
    ~State() {
        if (device) {
            SDL_CloseAudioDevice(device);  // waits for a callback under way
            Sdl::Release(SDL_INIT_AUDIO);
        }
    }
};

// Counted across restarts of the output: a source's handle from before one must not match the
// voice that takes its slot in the new table.
uint32_t NextGeneration() {
    static uint32_t next = 0;
    // After wrapping round, 0 is skipped: it is the generation of an empty Slot and of a default
    // VoiceId, so no real voice may carry it.
    if (++next == 0) next = 1;
    return next;
}

// Holds null while the system is stopped. Returned by reference so that Start and Shutdown can
// replace the object; the static also runs ~State at exit if nobody called Shutdown.
std::unique_ptr<State>& Current() {
    static std::unique_ptr<State> state;
    return state;
}

// A later setting of the same voice, group or listener replaces one still waiting: each carries
// the whole state, so only the last matters, and a flood of changes in one frame stays bounded.
bool Supersedes(const Command& later, const Command& waiting) {
    if (later.op != waiting.op) return false;
    switch (later.op) {
        case Op::Set:
            return later.slot == waiting.slot && later.generation == waiting.generation;
        case Op::GroupGain:
            return later.group == waiting.group;
        case Op::Master:
            return true;
        // Starts and stops are events, not settings: dropping one would lose a voice or leave it
        // playing, so each keeps its own place in the list.
        case Op::Start:
        case Op::Stop:
            return false;
    }
    return false;
}

// Queues a command without ever losing it. Once anything waits in the overflow, new commands must
// go there too, even if the queue has room again; otherwise a Stop could overtake the Start it
// belongs to. A superseding setting takes over the waiting one's place instead of growing the
// list.
void Send(State& s, const Command& c) {
    if (s.overflow.empty() && s.mixer->Push(c)) return;
    for (Command& waiting : s.overflow) {
        if (Supersedes(c, waiting)) {
            waiting = c;
            return;
        }
    }
    s.overflow.push_back(c);
}

void FlushOverflow(State& s) {
    while (!s.overflow.empty()) {
        // The front is removed only after the push succeeded, so a full queue loses nothing. With
        // a device, the rest waits for the next Update, by which time the audio thread may have
        // made room.
        if (!s.mixer->Push(s.overflow.front())) {
            // The null output mixes on this thread: let it take what is queued, then go on.
            if (s.output != AudioOutput::Null) return;
            // Zero frames: the commands are taken but no sound is produced, so the scratch buffer
            // and the clock stay as they are.
            s.mixer->Render(s.scratch.data(), 0);
            continue;
        }
        s.overflow.pop_front();
    }
}

void SdlCallback(void* user, Uint8* stream, int length) {
    // SDL gives the length in bytes, and a stereo float frame takes 8: a 4096-byte buffer is 512
    // frames.
    static_cast<SoftwareMixer*>(user)->Render(reinterpret_cast<float*>(stream),
                                              static_cast<uint32_t>(length) / (2 * sizeof(float)));
}

bool OpenDevice(State& s, const char* driver) {
    // The hint is set only around the initialisation that reads it, then reset so that it does not
    // linger for a later one.
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    std::string error;
    const bool started = Sdl::Acquire(SDL_INIT_AUDIO, error);
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started) {
        Debug::Log("Audio: no sound device (" + error + ")");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SoftwareMixer::SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlCallback;
    // The callback runs on SDL's thread with this bare pointer, so the device has to be closed
    // before the mixer is destroyed.
    want.userdata = s.mixer.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our 44.1 kHz float stereo to whatever the device takes.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0) {
        Debug::Log(std::string("Audio: the sound device did not open (") + SDL_GetError() + ")");
        // Gives back the subsystem acquired above. ~State will not do it, as it releases only when
        // a device is open.
        Sdl::Release(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; the callback begins to run from here on.
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

// A voice counts as alive until it is told to stop or the mixer reports its generation as ended. A
// slot can thus be used yet not alive, either waiting for the mixer to act on a Stop or finished
// and not yet reclaimed.
bool Alive(const State& s, const Slot& slot, int index) {
    return slot.used && !slot.stopping && s.mixer->EndedGeneration(index) != slot.generation;
}

// Frees slots whose voice the mixer has finished. Overwriting the slot drops its hold on the clip
// and the sample buffer, which is allowed only now that the mixer no longer reads them.
void Reclaim(State& s) {
    for (int i = 0; i < SoftwareMixer::SLOTS; ++i) {
        Slot& slot = s.slots[i];
        if (slot.used && s.mixer->EndedGeneration(i) == slot.generation) slot = Slot{};
    }
}

void SyncGroups(State& s) {
    for (AudioMixer* mixer : AudioMixer::LiveMixers()) {
        for (const auto& group : mixer->groups()) {
            const int index = group->slot();
            // A negative slot means the group has no gain entry in the mixer.
            if (index < 0) continue;
            const float gain = group->effectiveVolume();
            if (s.sentGroupGain[index] == gain) continue;
            s.sentGroupGain[index] = gain;
            Command c;
            c.op = Op::GroupGain;
            c.group = static_cast<int16_t>(index);
            c.gain = gain;
            Send(s, c);
        }
    }
    const float master = AudioListener::volume();
    const bool paused = AudioListener::pause();
    // Volume and pause travel in one command, so a change of either sends both.
    if (master != s.sentMaster || paused != s.sentPaused) {
        s.sentMaster = master;
        s.sentPaused = paused;
        Command c;
        c.op = Op::Master;
        c.gain = master;
        c.paused = paused;
        Send(s, c);
    }
}

// Builds the full settings of a voice from its source, for both Start and Set. Since nothing is
// sent as a difference, Send may replace a waiting Set with a newer one. The gain leaves out group
// and listener volume, which go to the mixer as separate commands.
Command VoiceSettings(const Slot& slot, int index, const AudioSource& source, Op op) {
    Command c;
    c.op = op;
    c.slot = static_cast<uint16_t>(index);
    c.generation = slot.generation;
    c.gain = source.volume() * slot.volumeScale;
    c.pitch = source.pitch();
    // A one-shot never loops, even on a looping source; otherwise it would not end by itself.
    c.loop = !slot.oneShot && source.loop();
    c.paused = source.isPaused();
    AudioMixerGroup* group = source.outputAudioMixerGroup();
    c.group = group ? static_cast<int16_t>(group->slot()) : static_cast<int16_t>(SoftwareMixer::NO_GROUP);
    c.frequency = slot.data ? slot.data->frequency : SoftwareMixer::SAMPLE_RATE;
    return c;
}

// Lets sounds be played without an explicit Start, by starting the null output on first need.
State& Ensure() {
    if (!Current()) AudioSystem::Start(AudioOutput::Null);
    return *Current();
}

}  // namespace

bool AudioSystem::Start(AudioOutput output, const char* driver) {
    Shutdown();
    auto state = std::make_unique<State>();
    state->mixer = std::make_unique<SoftwareMixer>();
    // Groups are taken to be at gain 1 at first, so the SyncGroups below sends only those whose
    // effective volume differs.
    state->sentGroupGain.fill(1.0f);
    state->scratch.assign(NULL_CHUNK * 2, 0.0f);
    if (output != AudioOutput::Null && OpenDevice(*state, driver)) state->output = AudioOutput::Device;
    state->hook = Delegate<void()>([] { AudioSystem::Update(); });
    Runtime::Hook(FrameHook::Audio).Subscribe(state->hook);
    Current() = std::move(state);
    SyncGroups(*Current());
    // False only when Device was asked for and did not open. Even then the system is running, on
    // the null output.
    return output != AudioOutput::Device || Current()->output == AudioOutput::Device;
}

void AudioSystem::Shutdown() {
    std::unique_ptr<State>& state = Current();
    if (!state) return;
    Runtime::Hook(FrameHook::Audio).Unsubscribe(state->hook);
    // Taken out before the state goes, and destroyed after it: calls such as StopSource made
    // during the destruction then find no state and return at once.
    std::vector<Ref<AudioSource>> temporary = std::move(state->temporary);
    state.reset();
    for (const Ref<AudioSource>& source : temporary)
        if (source) Object::Destroy(source->gameObject());
}

bool AudioSystem::IsStarted() {
    return Current() != nullptr;
}

AudioOutput AudioSystem::output() {
    return Current() ? Current()->output : AudioOutput::Null;
}

uint64_t AudioSystem::RenderedFrames() {
    return Current() ? Current()->mixer->RenderedFrames() : 0;
}

float AudioSystem::LastFramePeak() {
    return Current() ? Current()->lastPeak : 0;
}

size_t AudioSystem::WaitingCommands() {
    return Current() ? Current()->overflow.size() : 0;
}

// Picks a slot, makes room under the voice limit and queues the Start. Returns an empty VoiceId
// when the sound is not played. The clip must have a buffer, as it is dereferenced without a
// check.
AudioSystem::VoiceId AudioSystem::StartVoice(AudioSource& source, const AudioClip& clip, bool oneShot,
                                             float volumeScale, uint64_t delaySamples) {
    State& s = Ensure();
    Reclaim(s);
    // Group gains are queued ahead of the Start, so the voice does not begin with an outdated
    // group volume.
    SyncGroups(s);
    int active = 0;
    int oldest = -1;
    int free = -1;
    for (int i = 0; i < SoftwareMixer::SLOTS; ++i) {
        const Slot& slot = s.slots[i];
        if (!slot.used) {
            if (free < 0) free = i;
            continue;
        }
        if (!Alive(s, slot, i)) continue;
        ++active;
        // Only one-shots may be displaced. With slots 0 to 31 alive and one-shots in slots 3
        // (order 12) and 7 (order 9), slot 7 is stopped and the new voice goes to slot 32.
        if (slot.oneShot && (oldest < 0 || slot.order < s.slots[oldest].order)) oldest = i;
    }
    if (active >= VOICE_LIMIT) {
        if (oldest < 0) {
            if (!s.warnedLimit)
                Debug::LogWarning("Audio: " + std::to_string(VOICE_LIMIT) +
                                  " voices play and none is a one-shot that could give way; \"" + clip.name +
                                  "\" is not played");
            s.warnedLimit = true;
            return {};
        }
        // The stopped slot is not reused here: the mixer may still be reading its samples, so the
        // new voice needs a slot that is already free.
        StopVoice({oldest, s.slots[oldest].generation});
    }
    if (free < 0) {
        // Once a frame: a flood of one-shots would otherwise log a line for each.
        if (!s.warnedNoSlot)
            Debug::LogWarning("Audio: too many voices stopped in one frame; \"" + clip.name +
                              "\" is not played, nor are more sounds this frame");
        s.warnedNoSlot = true;
        return {};
    }
    // A sound found room, so the next time the limit blocks one it is worth a warning again.
    s.warnedLimit = false;
    Slot& slot = s.slots[free];
    slot = Slot{};
    slot.used = true;
    slot.oneShot = oneShot;
    slot.generation = NextGeneration();
    slot.order = s.nextOrder++;
    slot.volumeScale = volumeScale;
    slot.source = source.Handle();
    slot.clip = const_cast<AudioClip*>(&clip);
    // Shares ownership of the buffer, because the command carries only a raw pointer into it.
    slot.data = clip.buffer();
    Command c = VoiceSettings(slot, free, source, Op::Start);
    c.samples = slot.data->samples.data();
    c.frames = slot.data->frames;
    c.channels = slot.data->channels;
    c.delay = delaySamples;
    Send(s, c);
    return {free, slot.generation};
}

void AudioSystem::StopVoice(VoiceId voice) {
    if (!Current() || !voice) return;
    State& s = *Current();
    Slot& slot = s.slots[voice.slot];
    // Ignores handles whose slot has been emptied or given to another voice, and a second stop of
    // the same voice.
    if (!slot.used || slot.generation != voice.generation || slot.stopping) return;
    // From here on the voice no longer counts as alive, although the mixer may play it until it
    // takes the command.
    slot.stopping = true;
    Command c;
    c.op = Op::Stop;
    c.slot = static_cast<uint16_t>(voice.slot);
    c.generation = voice.generation;
    Send(s, c);
}

bool AudioSystem::IsActive(VoiceId voice) {
    if (!Current() || !voice) return false;
    const Slot& slot = Current()->slots[voice.slot];
    return slot.generation == voice.generation && Alive(*Current(), slot, voice.slot);
}

double AudioSystem::ClipSeconds(VoiceId voice) {
    if (!IsActive(voice)) return 0;
    const Slot& slot = Current()->slots[voice.slot];
    // The position counts clip frames, so it is divided by the clip's own rate: 11025 frames of a
    // 22050 Hz clip are 0.5 seconds, at whatever pitch they were played.
    return Current()->mixer->Position(voice.slot, voice.generation) / slot.data->frequency;
}

void AudioSystem::RefreshSource(const AudioSource& source) {
    if (!Current()) return;
    State& s = *Current();
    SyncGroups(s);
    for (int i = 0; i < SoftwareMixer::SLOTS; ++i) {
        const Slot& slot = s.slots[i];
        if (slot.source == source.Handle() && Alive(s, slot, i))
            Send(s, VoiceSettings(slot, i, source, Op::Set));
    }
}

void AudioSystem::StopSource(const AudioSource& source) {
    if (!Current()) return;
    State& s = *Current();
    for (int i = 0; i < SoftwareMixer::SLOTS; ++i) {
        const Slot& slot = s.slots[i];
        if (slot.source == source.Handle() && Alive(s, slot, i)) StopVoice({i, slot.generation});
    }
}

bool AudioSystem::SourceHasVoices(const AudioSource& source, bool countPaused) {
    if (!Current()) return false;
    // Pause belongs to the source as a whole, so one check answers for all its voices.
    if (source.isPaused() && !countPaused) return false;
    const State& s = *Current();
    for (int i = 0; i < SoftwareMixer::SLOTS; ++i) {
        const Slot& slot = s.slots[i];
        if (slot.source == source.Handle() && Alive(s, slot, i)) return true;
    }
    return false;
}

// Hands a source to Update, which destroys its game object once no voice of it is alive. Its voice
// should be started before the next Update, or the object goes then.
void AudioSystem::AddTemporary(AudioSource& source) {
    State& s = Ensure();
    s.temporary.emplace_back(&source);
}

int AudioSystem::ActiveVoiceCount() {
    if (!Current()) return 0;
    const State& s = *Current();
    int count = 0;
    for (int i = 0; i < SoftwareMixer::SLOTS; ++i)
        if (Alive(s, s.slots[i], i)) ++count;
    return count;
}

std::vector<AudioVoiceInfo> AudioSystem::Voices() {
    std::vector<AudioVoiceInfo> voices;
    if (!Current()) return voices;
    const State& s = *Current();
    std::vector<int> order;
    for (int i = 0; i < SoftwareMixer::SLOTS; ++i)
        if (Alive(s, s.slots[i], i)) order.push_back(i);
    // Slots are reused in no particular order, so the voices are listed by when they started.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return s.slots[a].order < s.slots[b].order; });
    for (int i : order) {
        const Slot& slot = s.slots[i];
        auto* source = dynamic_cast<AudioSource*>(detail::Resolve(slot.source));
        AudioVoiceInfo info;
        info.clip = slot.clip.Get();
        info.source = source;
        info.oneShot = slot.oneShot;
        info.started = s.mixer->Started(i, slot.generation);
        if (slot.data)
            info.time = static_cast<float>(s.mixer->Position(i, slot.generation) / slot.data->frequency);
        // When the source is gone, the defaults stay: volume and pitch 1, no group, not looping,
        // not paused.
        if (source) {
            info.volume = source->volume() * slot.volumeScale;
            info.pitch = source->pitch();
            info.loop = !slot.oneShot && source->loop();
            info.paused = source->isPaused();
            info.group = source->outputAudioMixerGroup();
        }
        info.groupVolume = info.group ? info.group->effectiveVolume() : 1.0f;
        info.gain = info.volume * info.groupVolume * AudioListener::volume();
        voices.push_back(info);
    }
    return voices;
}

void AudioSystem::GroupSlotReleased(int slot) {
    if (!Current() || slot < 0 || slot >= SoftwareMixer::GROUPS) return;
    State& s = *Current();
    // Voices routed to the slot leave it now: a group loaded later may take it with its own volume.
    for (int i = 0; i < SoftwareMixer::SLOTS; ++i) {
        const Slot& voice = s.slots[i];
        if (!Alive(s, voice, i)) continue;
        auto* source = dynamic_cast<AudioSource*>(detail::Resolve(voice.source));
        if (!source) continue;
        // The routing is read from the source's group, so that group must still report its slot
        // number when this is called; otherwise no voice would match.
        Command c = VoiceSettings(voice, i, *source, Op::Set);
        if (c.group != slot) continue;
        c.group = static_cast<int16_t>(SoftwareMixer::NO_GROUP);
        Send(s, c);
    }
    // The cached gain is reset along with the mixer's, so that the next group in this slot is
    // compared with what the mixer was really told.
    s.sentGroupGain[slot] = 1;
    Command c;
    c.op = Op::GroupGain;
    c.group = static_cast<int16_t>(slot);
    c.gain = 1;
    Send(s, c);
}

// Runs once a frame, and its order matters: transitions advance before gains are compared, waiting
// commands are flushed before mixing, and slots are reclaimed after mixing so that voices that
// ended in this frame are already gone when temporary sources are checked.
void AudioSystem::Update() {
    if (!Current()) return;
    State& s = *Current();
    // The clock's double time, so the null output mixes exactly the frames' total over any run.
    const double now = Time::unscaledTimeAsDouble();
    // The first update has no earlier time to subtract and uses the frame's delta instead. A clock
    // that went backwards counts as no time.
    const double dt = s.seenFrame ? std::max(now - s.lastUnscaled, 0.0) : Time::unscaledDeltaTime();
    s.seenFrame = true;
    s.lastUnscaled = now;
    for (AudioMixer* mixer : AudioMixer::LiveMixers()) mixer->Advance(static_cast<float>(dt));
    SyncGroups(s);
    FlushOverflow(s);
    if (s.output == AudioOutput::Null) {
        s.pendingFrames += std::min(dt, MAX_NULL_FRAME_SECONDS) * SoftwareMixer::SAMPLE_RATE;
        auto frames = static_cast<uint64_t>(std::floor(s.pendingFrames));
        // Carries the fraction over. At 144 frames a second each update is worth 306.25 output
        // frames, so three updates mix 306 and the fourth 307.
        s.pendingFrames -= static_cast<double>(frames);
        float peak = 0;
        // Runs at least once, even for zero frames, so that a frame without elapsed time still
        // takes queued commands and stopped voices can be reclaimed. A capped second of 44100
        // frames becomes 43 chunks of 1024 and one of 68.
        do {
            const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(frames, NULL_CHUNK));
            s.mixer->Render(s.scratch.data(), chunk);
            for (uint32_t i = 0; i < chunk * 2; ++i) peak = std::max(peak, std::fabs(s.scratch[i]));
            frames -= chunk;
        } while (frames > 0);
        s.lastPeak = peak;
    }
    Reclaim(s);
    s.warnedNoSlot = false;
    // Temporary sources leave once nothing of theirs plays any more.
    auto& temporary = s.temporary;
    for (size_t i = 0; i < temporary.size();) {
        AudioSource* source = temporary[i].Get();
        // Paused voices count here, so pausing a temporary source does not destroy it.
        if (source && SourceHasVoices(*source, true)) {
            ++i;
            continue;
        }
        if (source) Object::Destroy(source->gameObject());
        // The index stays put, since the next entry has moved into this place.
        temporary.erase(temporary.begin() + static_cast<ptrdiff_t>(i));
    }
}

}  // namespace engine
