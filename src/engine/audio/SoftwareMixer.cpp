/*
 * Mixes the voices into stereo float blocks. Render first applies the queued commands, then adds
 * each sounding voice through MixVoice, and last applies the master gain and limits the result.
 * The voices themselves belong to the thread that calls Render; the main thread reads atomics kept
 * per slot, where the published generation says whose position it is and the ended one says the
 * samples are no longer read.
 */
#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

SoftwareMixer::SoftwareMixer() {
    m_groupGain.fill(1.0f);
}

double SoftwareMixer::Position(int slot, uint32_t generation) const {
    if (m_publishedGeneration[slot].load(std::memory_order_acquire) != generation) return 0;
    const double position = m_position[slot].load(std::memory_order_acquire);
    // A new generation may have replaced the one read above meanwhile.
    if (m_publishedGeneration[slot].load(std::memory_order_acquire) != generation) return 0;
    return position;
}

bool SoftwareMixer::Started(int slot, uint32_t generation) const {
    return m_publishedGeneration[slot].load(std::memory_order_acquire) == generation &&
           m_started[slot].load(std::memory_order_acquire);
}

void SoftwareMixer::End(int slot) {
    Voice& v = m_voices[slot];
    v.active = false;
    // Tells the main thread that it may let go of the samples, so it has to follow the last read
    // of them.
    m_ended[slot].store(v.generation, std::memory_order_release);
}

void SoftwareMixer::Apply(const Command& c) {
    switch (c.op) {
        case Op::Start: {
            if (c.slot >= SLOTS) return;
            Voice& v = m_voices[c.slot];
            if (v.active) End(c.slot);
            v = Voice{};
            v.samples = c.samples;
            v.frames = c.frames;
            v.channels = c.channels;
            v.generation = c.generation;
            // Clip frames per output frame: a 22,050 Hz clip at pitch 2 steps by 1. At pitch 0 the
            // step is 0, and the voice holds its place without ending.
            v.step = static_cast<double>(c.pitch) * c.frequency / SAMPLE_RATE;
            v.delay = c.delay;
            v.gain = c.gain;
            v.group = c.group;
            v.loop = c.loop;
            v.paused = c.paused;
            v.active = c.samples && c.frames > 0;
            m_started[c.slot].store(false, std::memory_order_relaxed);
            m_position[c.slot].store(0, std::memory_order_relaxed);
            // Published last, with release: whoever reads the new generation also sees the reset
            // position and flag.
            m_publishedGeneration[c.slot].store(c.generation, std::memory_order_release);
            if (!v.active) m_ended[c.slot].store(c.generation, std::memory_order_release);
            return;
        }
        case Op::Stop:
            if (c.slot < SLOTS && m_voices[c.slot].active && m_voices[c.slot].generation == c.generation)
                End(c.slot);
            return;
        case Op::Set: {
            if (c.slot >= SLOTS) return;
            Voice& v = m_voices[c.slot];
            if (!v.active || v.generation != c.generation) return;
            v.gain = c.gain;
            v.step = static_cast<double>(c.pitch) * c.frequency / SAMPLE_RATE;
            v.loop = c.loop;
            v.paused = c.paused;
            v.group = c.group;
            return;
        }
        case Op::GroupGain:
            if (c.group >= 0 && c.group < GROUPS) m_groupGain[c.group] = c.gain;
            return;
        case Op::Master:
            m_master = c.gain;
            m_masterPaused = c.paused;
            return;
    }
}

// Adds the voice to what is already in the block, blending neighbouring samples by the fraction of
// the position. Needs from < frames, as the gain step divides by the difference. Returns false
// once an unlooped clip has ended.
bool SoftwareMixer::MixVoice(Voice& v, float* out, uint32_t from, uint32_t frames, float target) {
    const float* s = v.samples;
    const uint32_t length = v.frames;
    const double end = length;
    double pos = v.position;
    // A fresh voice starts at its target; later changes glide over the block, which avoids clicks:
    // from 1 to 0 over 512 frames, each step takes off 1/512.
    float gain = v.fresh ? target : v.appliedGain;
    const float gainStep = (target - gain) / static_cast<float>(frames - from);
    for (uint32_t i = from; i < frames; ++i) {
        const uint32_t index = static_cast<uint32_t>(pos);
        const float frac = static_cast<float>(pos - index);
        // The sample after the last one is the first when looping, silence otherwise.
        const uint32_t next = index + 1 < length ? index + 1 : (v.loop ? 0 : index);
        const float fadeNext = index + 1 < length || v.loop ? 1.0f : 0.0f;
        float left;
        float right;
        // Weighted, not a difference: two huge samples of opposite sign would overflow to inf.
        const float keep = 1.0f - frac;
        // At 9.25 in an unlooped clip of 10 frames, the last sample counts 0.75 and the next one
        // 0.
        const float take = frac * fadeNext;
        if (v.channels == 1) {
            left = s[index] * keep + s[next] * take;
            right = left;
        } else {
            left = s[index * 2] * keep + s[next * 2] * take;
            right = s[index * 2 + 1] * keep + s[next * 2 + 1] * take;
        }
        out[i * 2] += left * gain;
        out[i * 2 + 1] += right * gain;
        gain += gainStep;
        pos += v.step;
        if (pos >= end) {
            if (!v.loop) {
                v.position = end;
                return false;
            }
            // One step can pass a short clip's end more than once: in 3 frames, 2 plus a step of 5
            // is 7, which wraps to 1.
            pos = std::fmod(pos, end);
        }
    }
    v.position = pos;
    v.appliedGain = target;
    v.fresh = false;
    return true;
}

void SoftwareMixer::Render(float* out, uint32_t frames) {
    Command command;
    while (m_commands.TryPop(command)) Apply(command);
    std::memset(out, 0, sizeof(float) * 2 * frames);
    if (!m_masterPaused) {
        for (int slot = 0; slot < SLOTS; ++slot) {
            Voice& v = m_voices[slot];
            if (!v.active || v.paused) continue;
            uint32_t from = 0;
            if (v.delay > 0) {
                // A delay of 700 in blocks of 512 leaves 188 after the first, so the clip starts
                // at frame 188 of the second.
                const uint64_t wait = std::min<uint64_t>(v.delay, frames);
                v.delay -= wait;
                from = static_cast<uint32_t>(wait);
                if (v.delay > 0) continue;
            }
            m_started[slot].store(true, std::memory_order_release);
            // The delay may end exactly with the block; mixing then begins in the next one, as
            // MixVoice cannot take an empty range.
            if (from < frames) {
                const float group = v.group >= 0 ? m_groupGain[v.group] : 1.0f;
                if (!MixVoice(v, out, from, frames, v.gain * group)) End(slot);
            }
            m_position[slot].store(v.position, std::memory_order_release);
        }
        // Voices can still add up to inf - inf; a NaN must never reach the device.
        for (uint32_t i = 0; i < frames * 2; ++i) {
            const float v = out[i] * m_master;
            out[i] = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
        }
    }
    m_rendered.fetch_add(frames, std::memory_order_acq_rel);
}

}  // namespace engine
