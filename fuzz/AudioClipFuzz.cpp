// Feeds arbitrary bytes to the WAV (SDL) and Ogg Vorbis (stb_vorbis) readers; whatever loads is
// played through the software mixer at an odd pitch, looping, so every sample it holds is read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/base/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::unique_ptr<engine::AudioClip> clip = data[0] & 1 ? engine::AudioClip::FromOgg(bytes, "fuzz.ogg")
                                                          : engine::AudioClip::FromWav(bytes, "fuzz.wav");
    if (!clip) return 0;
    auto mixer = std::make_unique<engine::SoftwareMixer>();
    const auto& buffer = *clip->buffer();
    engine::SoftwareMixer::Command c;
    c.op = engine::SoftwareMixer::Op::Start;
    c.generation = 1;
    c.samples = buffer.samples.data();
    c.frames = buffer.frames;
    c.channels = buffer.channels;
    c.frequency = buffer.frequency;
    c.pitch = 1.37f;
    c.loop = true;
    mixer->Push(c);
    std::vector<float> out(2 * 1024);
    const uint64_t needed =
        static_cast<uint64_t>(buffer.frames) * engine::SoftwareMixer::SAMPLE_RATE / buffer.frequency / 1024 +
        2;
    for (uint64_t i = 0; i < needed && i < 64; ++i) mixer->Render(out.data(), 1024);
    return 0;
}
