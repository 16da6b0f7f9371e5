#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/SpscQueue.h"

namespace engine {

// The mixer that runs on the audio thread (or, on the null device, inside the frame): float,
// stereo, 44.1 kHz. It owns a fixed table of voice slots and group gains, takes commands from the
// main thread through a lock-free queue, and publishes each voice's progress through atomics.
// Render neither locks nor allocates. Everything but Push is called by the one rendering thread;
// Push and the published readers by the main thread.
class SoftwareMixer {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int SLOTS = 128;  // more than the voice limit: stopped slots wait for Render
    static constexpr int GROUPS = 256;
    static constexpr int NO_GROUP = -1;

    enum class Op : uint8_t { Start, Stop, Set, GroupGain, Master };
    struct Command {
        Op op = Op::Stop;
        bool loop = false;
        bool paused = false;
        uint16_t channels = 1;
        int16_t group = NO_GROUP;
        uint16_t slot = 0;
        uint32_t generation = 0;
        uint32_t frames = 0;
        uint32_t frequency = SAMPLE_RATE;
        float gain = 1;
        float pitch = 1;
        uint64_t delay = 0;  // output samples before the voice starts
        const float* samples = nullptr;
    };

    SoftwareMixer();

    // Main thread. False when the queue is full; the caller keeps the command and tries later.
    bool Push(const Command& command) { return m_commands.TryPush(command); }

    // Rendering thread: takes the queued commands, then writes frames × 2 interleaved floats.
    void Render(float* out, uint32_t frames);

    // Published state, safe to read from the main thread.
    // The generation a slot last finished (ended, stopped or replaced).
    uint32_t EndedGeneration(int slot) const { return m_ended[slot].load(std::memory_order_acquire); }
    // Clip frames played by the slot's voice of this generation; 0 while it waits to start.
    double Position(int slot, uint32_t generation) const;
    // Whether the delay of the slot's voice of this generation has run out.
    bool Started(int slot, uint32_t generation) const;
    uint64_t RenderedFrames() const { return m_rendered.load(std::memory_order_acquire); }

private:
    struct Voice {
        const float* samples = nullptr;
        uint32_t frames = 0;
        uint32_t channels = 1;
        uint32_t generation = 0;
        double position = 0;
        double step = 1;
        uint64_t delay = 0;
        float gain = 0;         // as commanded
        float appliedGain = 0;  // where the last block ended, so changes ramp without clicks
        int group = NO_GROUP;
        bool active = false;
        bool loop = false;
        bool paused = false;
        bool fresh = true;  // no block played yet: starts at its gain without a ramp
    };
    void Apply(const Command& c);
    void End(int slot);
    // Mixes one voice from output frame `from` on; false when it reached its end.
    bool MixVoice(Voice& v, float* out, uint32_t from, uint32_t frames, float target);

    SpscQueue<Command, 4096> m_commands;
    std::array<Voice, SLOTS> m_voices{};
    std::array<float, GROUPS> m_groupGain{};
    float m_master = 1;
    bool m_masterPaused = false;

    std::array<std::atomic<uint32_t>, SLOTS> m_ended{};
    std::array<std::atomic<uint32_t>, SLOTS> m_publishedGeneration{};
    std::array<std::atomic<double>, SLOTS> m_position{};
    std::array<std::atomic<bool>, SLOTS> m_started{};
    std::atomic<uint64_t> m_rendered{0};
    static_assert(std::atomic<double>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);
};

}  // namespace engine
