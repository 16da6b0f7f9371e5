// The audio callback's cost: the software mixer rendering 32 looping voices (mono and stereo clips
// at 22,050, 44,100 and 48,000 Hz, so every voice resamples) while the main thread changes every
// voice's pitch and volume and a group's gain before each block. Counters: how much faster than
// real time it mixes, the share of one core that is at 44.1 kHz stereo, and heap allocations per
// callback (must be 0; the run reports an error otherwise).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/audio/SoftwareMixer.h"

namespace {

using engine::SoftwareMixer;

constexpr uint32_t BLOCK = 512;  // what the SDL device asks for at a time
constexpr int VOICES = 32;

struct Clip {
    std::vector<float> samples;
    uint32_t frames;
    uint16_t channels;
    uint32_t frequency;
};

Clip MakeClip(uint32_t frequency, uint16_t channels) {
    Clip c{{}, frequency, channels, frequency};  // one second
    c.samples.resize(static_cast<size_t>(c.frames) * channels);
    for (size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = 0.2f * std::sin(static_cast<float>(i) * 0.05f);
    return c;
}

void BM_Mix32LoopingVoices(benchmark::State& state) {
    const Clip clips[] = {MakeClip(22050, 1), MakeClip(44100, 1), MakeClip(48000, 2), MakeClip(44100, 2)};
    auto mixer = std::make_unique<SoftwareMixer>();
    for (int v = 0; v < VOICES; ++v) {
        const Clip& clip = clips[v % 4];
        SoftwareMixer::Command c;
        c.op = SoftwareMixer::Op::Start;
        c.slot = static_cast<uint16_t>(v);
        c.generation = static_cast<uint32_t>(v + 1);
        c.samples = clip.samples.data();
        c.frames = clip.frames;
        c.channels = clip.channels;
        c.frequency = clip.frequency;
        c.loop = true;
        c.group = static_cast<int16_t>(v % 3);
        c.gain = 0.03f;
        mixer->Push(c);
    }
    std::vector<float> out(BLOCK * 2);
    mixer->Render(out.data(), BLOCK);  // the voices start

    long long blocks = 0;
    long long allocations = 0;
    std::chrono::duration<double> rendering{0};  // the callback alone, not the main thread's commands
    for (auto _ : state) {
        // The game changes pitch and volume of every voice, and a group's gain, once a block.
        for (int v = 0; v < VOICES; ++v) {
            SoftwareMixer::Command c;
            c.op = SoftwareMixer::Op::Set;
            c.slot = static_cast<uint16_t>(v);
            c.generation = static_cast<uint32_t>(v + 1);
            c.frequency = clips[v % 4].frequency;
            c.loop = true;
            c.group = static_cast<int16_t>(v % 3);
            c.pitch = 0.75f + 0.5f * static_cast<float>((blocks + v) % 16) / 16;
            c.gain = 0.02f + 0.01f * static_cast<float>((blocks + v) % 4);
            mixer->Push(c);
        }
        SoftwareMixer::Command g;
        g.op = SoftwareMixer::Op::GroupGain;
        g.group = static_cast<int16_t>(blocks % 3);
        g.gain = 0.5f + 0.5f * static_cast<float>(blocks % 2);
        mixer->Push(g);

        const long long before = bench::Allocations();
        const auto start = std::chrono::steady_clock::now();
        mixer->Render(out.data(), BLOCK);
        rendering += std::chrono::steady_clock::now() - start;
        allocations += bench::Allocations() - before;
        benchmark::DoNotOptimize(out.data());
        ++blocks;
    }
    const double blockSeconds = static_cast<double>(BLOCK) / SoftwareMixer::SAMPLE_RATE;
    const double audioSeconds = blockSeconds * static_cast<double>(blocks);
    state.counters["realtime_factor"] = audioSeconds / rendering.count();
    state.counters["core_percent"] = 100.0 * rendering.count() / audioSeconds;
    state.counters["allocations_per_callback"] =
        static_cast<double>(allocations) / static_cast<double>(blocks);
    if (allocations != 0) state.SkipWithError("the audio callback allocated");
}
BENCHMARK(BM_Mix32LoopingVoices);

}  // namespace

BENCHMARK_MAIN();
