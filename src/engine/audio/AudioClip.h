#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

// Sound data: float samples, interleaved, one or two channels, at the clip's own frequency (the
// mixer resamples). Loaded from WAV (through SDL) or Ogg Vorbis (through stb_vorbis) by
// Resources ("Audio/Click" finds Audio/Click.wav or .ogg), or made in code with Create.
//
// The samples sit in an immutable buffer shared with the voices playing it: SetData swaps in a new
// buffer, so a voice keeps the data it started with and the audio thread never sees a change.
// Main thread only, like every Object.
class AudioClip : public Object {
public:
    struct Buffer {
        std::vector<float> samples;  // frames × channels
        uint32_t frames = 0;
        uint16_t channels = 1;
        uint32_t frequency = 44100;
    };

    static constexpr uint32_t MAX_FREQUENCY = 192000;
    // About 10 minutes of stereo at 48 kHz; longer files are refused rather than eating memory.
    static constexpr uint64_t MAX_SAMPLES = uint64_t{60} << 20;

    // A silent clip to fill with SetData; null (error logged) for bad sizes.
    static std::unique_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // From the bytes of a WAV or Ogg Vorbis file; null with the reason logged, naming displayName.
    static std::unique_ptr<AudioClip> FromWav(const std::string& bytes, const std::string& displayName);
    static std::unique_ptr<AudioClip> FromOgg(const std::string& bytes, const std::string& displayName);
    // By the file's ending (.wav or .ogg); what Resources uses.
    static std::unique_ptr<AudioClip> LoadFile(const std::filesystem::path& file,
                                               const std::string& displayName);

    // Seconds at pitch 1.
    float length() const;
    int samples() const { return static_cast<int>(m_buffer->frames); }
    int channels() const { return m_buffer->channels; }
    int frequency() const { return static_cast<int>(m_buffer->frequency); }

    // Interleaved samples from frame offsetSamples on; false (error logged, nothing changed) when
    // they do not fit or are not finite numbers.
    bool SetData(std::span<const float> data, int offsetSamples);
    bool GetData(std::span<float> data, int offsetSamples) const;

    const std::shared_ptr<const Buffer>& buffer() const { return m_buffer; }

private:
    explicit AudioClip(std::shared_ptr<const Buffer> buffer);
    std::shared_ptr<const Buffer> m_buffer;
};

}  // namespace engine
