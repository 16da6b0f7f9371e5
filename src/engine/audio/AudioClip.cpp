/*
 * Turns sound files or plain sample data into interleaved float buffers that playback can share.
 * LoadFile reads a whole file into memory and picks a decoder by its ending; FromWav and FromOgg
 * decode the bytes, put the format through the same shape check as Create, and turn samples that
 * are not finite into zero. Failures are logged and come back as null, or as false from SetData
 * and GetData. A clip's buffer is filled before the clip takes it and is not written to
 * afterwards: SetData edits a copy and swaps the pointer.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Debug.h"

// stb_vorbis is compiled here, with its stdio functions left out: files are read by the engine.
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

namespace engine {

namespace {
// 256 × 2^20 = 268435456 bytes. LoadFile tests it before reading, so an oversized file costs no
// memory; FromWav and FromOgg called directly are bound only by INT32_MAX.
constexpr uint64_t MAX_FILE_BYTES = uint64_t{256} << 20;

// On failure, why gets a phrase starting with a verb, which callers append to their own subject
// ("the clip " + why). Zero frames pass, so each caller has to refuse an empty clip itself.
bool ValidShape(uint64_t frames, int channels, int frequency, std::string& why) {
    if (channels != 1 && channels != 2) {
        why = "has " + std::to_string(channels) + " channels (1 or 2 are supported)";
        return false;
    }
    // The lower bound is tested first, so a negative frequency never reaches the cast to unsigned.
    if (frequency < 1000 || static_cast<uint32_t>(frequency) > AudioClip::MAX_FREQUENCY) {
        why = "has a frequency of " + std::to_string(frequency) + " Hz (1000 to 192000 are supported)";
        return false;
    }
    // The limit counts single values, not frames: 60 × 2^20 = 62914560 values, so 31457280 frames
    // in stereo. The product is 64-bit, and the frame counts passed in fit 32 bits, so it cannot
    // wrap.
    if (frames * static_cast<uint64_t>(channels) > AudioClip::MAX_SAMPLES) {
        why = "is too long (" + std::to_string(frames) + " frames)";
        return false;
    }
    return true;
}
// Little-endian whatever the host's byte order, taken from the highest byte down: 10 02 00 00
// gives 0x210 = 528. The unsigned char cast stops bytes from 0x80 up from spreading their sign
// into the higher bits. The caller makes sure that four bytes follow at.
uint32_t ReadU32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// SDL allocates what a chunk header claims before reading it, so a damaged or hostile header
// could ask for gigabytes: every chunk must fit in the bytes there are.
bool ChunksFit(const std::string& bytes, std::string& why) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        why = "not a WAV file (no RIFF WAVE header)";
        return false;
    }
    size_t at = 12;
    // Keeping at + 8 within the size also keeps the subtraction below from wrapping. One to seven
    // bytes left over cannot hold a chunk header and end the walk without an error.
    while (at + 8 <= bytes.size()) {
        const uint64_t length = ReadU32(bytes, at + 4);
        if (length > bytes.size() - at - 8) {
            why = "a damaged WAV file (chunk \"" + bytes.substr(at, 4) + "\" claims " +
                  std::to_string(length) + " bytes, but only " + std::to_string(bytes.size() - at - 8) +
                  " follow)";
            return false;
        }
        // Chunks are padded to an even length: a length of 5 moves on by 8 + 5 + 1 = 14 bytes. If
        // the last chunk lacks its pad byte, at lands one past the end and the loop stops.
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return true;
}
}  // namespace

AudioClip::AudioClip(std::shared_ptr<const Buffer> buffer) : m_buffer(std::move(buffer)) {}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    std::string why;
    if (lengthSamples <= 0) why = "needs at least one sample";
    // Skipped when the length is already refused, since the cast would turn a negative length into
    // a huge frame count. The returned bool is not needed: a failure shows as a non-empty why.
    if (why.empty()) ValidShape(static_cast<uint64_t>(lengthSamples), channels, frequency, why);
    if (!why.empty()) {
        Debug::LogError("AudioClip::Create \"" + name + "\": the clip " + why);
        return nullptr;
    }
    auto buffer = std::make_shared<Buffer>();
    buffer->frames = static_cast<uint32_t>(lengthSamples);
    buffer->channels = static_cast<uint16_t>(channels);
    buffer->frequency = static_cast<uint32_t>(frequency);
    buffer->samples.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<AudioClip> clip(new AudioClip(std::move(buffer)));
    clip->name = std::move(name);
    return clip;
}

// Divides as double and rounds to float once: 66150 frames at 44100 Hz give 1.5.
float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(m_buffer->frames) / m_buffer->frequency);
}

// Each successful call copies the whole buffer, however few values change, so one large call is
// much cheaper than many small ones.
bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    const size_t channels = m_buffer->channels;
    // data counts single floats, offsetSamples counts frames. In a stereo clip of 100 frames, 20
    // values at offset 90 fill frames 90 to 99 and fit; at offset 91 they do not. A span that ends
    // in the middle of a frame is refused too.
    if (offsetSamples < 0 || data.size() % channels != 0 ||
        static_cast<size_t>(offsetSamples) + data.size() / channels > m_buffer->frames) {
        Debug::LogError("AudioClip \"" + name + "\": SetData of " + std::to_string(data.size()) +
                        " values at sample " + std::to_string(offsetSamples) + " does not fit the clip");
        return false;
    }
    // A full pass before the copy, so one bad value leaves the clip as it was.
    for (float v : data) {
        if (!std::isfinite(v)) {
            Debug::LogError("AudioClip \"" + name + "\": SetData refuses values that are not finite");
            return false;
        }
    }
    // Voices playing the old buffer keep it; the next Play gets the new one.
    auto copy = std::make_shared<Buffer>(*m_buffer);
    std::copy(data.begin(), data.end(),
              copy->samples.begin() + static_cast<ptrdiff_t>(offsetSamples * channels));
    m_buffer = std::move(copy);
    return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
    const size_t channels = m_buffer->channels;
    if (offsetSamples < 0 || data.size() % channels != 0 ||
        static_cast<size_t>(offsetSamples) + data.size() / channels > m_buffer->frames) {
        Debug::LogError("AudioClip \"" + name + "\": GetData of " + std::to_string(data.size()) +
                        " values at sample " + std::to_string(offsetSamples) + " is outside the clip");
        return false;
    }
    // The pointer moves in floats, so the frame offset is multiplied by the channels: frame 10 of
    // a stereo clip starts at float 20.
    std::memcpy(data.data(), m_buffer->samples.data() + offsetSamples * channels,
                data.size() * sizeof(float));
    return true;
}

std::unique_ptr<AudioClip> AudioClip::FromWav(const std::string& bytes, const std::string& displayName) {
    // SDL takes the size of a memory block as an int.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Debug::LogError(displayName + ": the WAV file is too large");
        return nullptr;
    }
    if (std::string why; !ChunksFit(bytes, why)) {
        Debug::LogError(displayName + ": " + why);
        return nullptr;
    }
    // Reads straight from bytes without a copy, which works because loading ends before this
    // function returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        Debug::LogError(displayName + ": not a WAV file SDL can read (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 rawBytes = 0;
    // The 1 makes SDL close rw, on failure too, so no path below does it. After success, raw must
    // go back through SDL_FreeWAV on every way out.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &raw, &rawBytes)) {
        Debug::LogError(displayName + ": not a WAV file SDL can read (" + SDL_GetError() + ")");
        return nullptr;
    }
    std::string why;
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    // Integer division drops an incomplete last frame: 16-bit stereo has 16 / 8 × 2 = 4 bytes a
    // frame, so 4003 bytes give 1000 frames.
    const uint64_t frames = frameBytes > 0 ? rawBytes / static_cast<uint32_t>(frameBytes) : 0;
    if (!ValidShape(frames, spec.channels, spec.freq, why) || frames == 0) {
        if (why.empty()) why = "holds no samples";
        SDL_FreeWAV(raw);
        Debug::LogError(displayName + ": the WAV file " + why);
        return nullptr;
    }
    // Same channels and frequency, float samples: the mixer does the rest.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels,
                          spec.freq) < 0) {
        SDL_FreeWAV(raw);
        Debug::LogError(displayName + ": the WAV sample format cannot be converted (" + SDL_GetError() + ")");
        return nullptr;
    }
    auto buffer = std::make_shared<Buffer>();
    buffer->frames = static_cast<uint32_t>(frames);
    buffer->channels = static_cast<uint16_t>(spec.channels);
    buffer->frequency = static_cast<uint32_t>(spec.freq);
    const size_t usedBytes = static_cast<size_t>(frames) * static_cast<size_t>(frameBytes);
    // SDL converts in place, so the buffer needs len_mult times the input size to give the samples
    // room to grow, as when 16-bit values become 32-bit floats.
    std::vector<Uint8> work(usedBytes * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), raw, usedBytes);
    SDL_FreeWAV(raw);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(usedBytes);
    // needed is 0 when the file already holds floats in the machine's byte order; work is then the
    // result as it stands.
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Debug::LogError(displayName + ": the WAV samples cannot be converted (" + SDL_GetError() + ")");
        return nullptr;
    }
    buffer->samples.resize(static_cast<size_t>(frames) * spec.channels);
    std::memcpy(buffer->samples.data(), work.data(), buffer->samples.size() * sizeof(float));
    for (float& v : buffer->samples)
        if (!std::isfinite(v)) v = 0.0f;  // float WAVs may carry anything
    std::unique_ptr<AudioClip> clip(new AudioClip(std::move(buffer)));
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromOgg(const std::string& bytes, const std::string& displayName) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Debug::LogError(displayName + ": the Ogg Vorbis file is too large");
        return nullptr;
    }
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &error, nullptr);
    if (!vorbis) {
        Debug::LogError(displayName + ": not an Ogg Vorbis file stb_vorbis can read (error " +
                        std::to_string(error) + ")");
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    // The length is only what the stream declares, so this check refuses obvious cases early; the
    // loop below applies the limit again to what is really decoded.
    const unsigned int declared = stb_vorbis_stream_length_in_samples(vorbis);
    std::string why;
    if (!ValidShape(declared, info.channels, static_cast<int>(info.sample_rate), why)) {
        stb_vorbis_close(vorbis);
        Debug::LogError(displayName + ": the Ogg Vorbis file " + why);
        return nullptr;
    }
    auto buffer = std::make_shared<Buffer>();
    buffer->channels = static_cast<uint16_t>(info.channels);
    buffer->frequency = info.sample_rate;
    std::vector<float> chunk(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        // The size passed in counts floats, but the result counts frames, hence got * channels
        // below. Zero means that no more samples come.
        const int got = stb_vorbis_get_samples_float_interleaved(vorbis, info.channels, chunk.data(),
                                                                 static_cast<int>(chunk.size()));
        if (got <= 0) break;
        buffer->samples.insert(buffer->samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
        // Tested after each chunk, so the buffer passes the limit by at most one chunk (8192
        // floats in stereo) before decoding stops.
        if (buffer->samples.size() > MAX_SAMPLES) {
            stb_vorbis_close(vorbis);
            Debug::LogError(displayName + ": the Ogg Vorbis file is too long");
            return nullptr;
        }
    }
    stb_vorbis_close(vorbis);
    // A damaged stream can decode to anything, as a float WAV can hold anything.
    for (float& v : buffer->samples)
        if (!std::isfinite(v)) v = 0.0f;
    // Taken from the decoded samples, not the declared length, so that samples stays exactly
    // frames × channels.
    buffer->frames = static_cast<uint32_t>(buffer->samples.size() / static_cast<size_t>(info.channels));
    if (buffer->frames == 0) {
        Debug::LogError(displayName + ": the Ogg Vorbis file holds no samples");
        return nullptr;
    }
    std::unique_ptr<AudioClip> clip(new AudioClip(std::move(buffer)));
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file,
                                               const std::string& displayName) {
    std::error_code ec;
    // The overloads with an error_code report a missing file through ec and do not throw.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        Debug::LogError(displayName + ": cannot read the sound file");
        return nullptr;
    }
    if (size > MAX_FILE_BYTES) {
        Debug::LogError(displayName + ": the sound file is larger than 256 MiB");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without eof, and is reported here
    // before a decoder sees an empty string.
    if (!in.good() && !in.eof()) {
        Debug::LogError(displayName + ": cannot read the sound file");
        return nullptr;
    }
    // Only an exact ".ogg" selects Vorbis; every other ending is tried as WAV, where the RIFF WAVE
    // check turns away other data.
    const std::string ext = file.extension().string();
    std::unique_ptr<AudioClip> clip =
        ext == ".ogg" ? FromOgg(bytes, displayName) : FromWav(bytes, displayName);
    // The clip is named after the file without its ending, so Audio/Click.ogg becomes "Click";
    // displayName serves only the messages.
    if (clip) clip->name = file.stem().string();
    return clip;
}

}  // namespace engine
