#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <climits>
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
    while (at + 8 <= bytes.size()) {
        const uint64_t length = ReadU32(bytes, at + 4);
        if (length > bytes.size() - at - 8) {
            why = "a damaged WAV file (chunk \"" + bytes.substr(at, 4) + "\" claims " +
                  std::to_string(length) + " bytes, but only " + std::to_string(bytes.size() - at - 8) +
                  " follow)";
            return false;
        }
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return true;
}

// stb_vorbis takes all its memory from one arena handed to it: a file's set-up cannot make it ask
// for more than this (a codebook of 16 million entries fits in a few bytes), and a failed set-up
// has nothing to free or leak. Real files need about 50 times their set-up header; the decoder's
// buffers need up to about 1 MiB.
constexpr size_t OGG_ARENA_BASE = size_t{4} << 20;
constexpr size_t OGG_ARENA_PER_FILE_BYTE = 16;
constexpr size_t OGG_ARENA_MAX = size_t{64} << 20;

const char* VorbisErrorText(int error) {
    switch (error) {
        case VORBIS_outofmem:
            return "its set-up needs more memory than a file of its size may use";
        case VORBIS_feature_not_supported:
            return "it uses floor type 0, which is not supported";
        case VORBIS_too_many_channels:
            return "it has too many channels";
        case VORBIS_unexpected_eof:
            return "it is cut short";
        case VORBIS_invalid_setup:
            return "its set-up header is damaged";
        case VORBIS_invalid_stream:
            return "its stream is damaged";
        case VORBIS_missing_capture_pattern:
        case VORBIS_invalid_stream_structure_version:
        case VORBIS_continued_packet_flag_invalid:
        case VORBIS_incorrect_stream_serial_number:
        case VORBIS_invalid_first_page:
        case VORBIS_bad_packet_type:
            return "its Ogg pages are damaged";
        default:
            return "stb_vorbis cannot read it";
    }
}

// The three header packets of an Ogg Vorbis stream, pieced together from their segments across
// pages as stb_vorbis reads them (it does not check page checksums either). Gives how many are
// complete, with the reason when that is not all three.
size_t ReadOggHeaders(const std::string& bytes, std::array<std::string, 3>& packets, std::string& why) {
    size_t at = 0, packet = 0;
    while (packet < packets.size()) {
        if (at + 27 > bytes.size() || bytes.compare(at, 4, "OggS") != 0) {
            why = at == 0 ? "not an Ogg Vorbis file (it does not start with an Ogg page)"
                          : "a damaged Ogg Vorbis file (its headers are cut short)";
            return packet;
        }
        const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        size_t body = at + 27 + segments;
        if (body > bytes.size()) {
            why = "a damaged Ogg Vorbis file (its headers are cut short)";
            return packet;
        }
        for (size_t s = 0; s < segments && packet < packets.size(); ++s) {
            const size_t length = static_cast<unsigned char>(bytes[at + 27 + s]);
            if (length > bytes.size() - body) {
                why = "a damaged Ogg Vorbis file (its headers are cut short)";
                return packet;
            }
            packets[packet].append(bytes, body, length);
            body += length;
            if (length < 255) ++packet;
        }
        at = body;  // the next page (or, once the headers are complete, audio)
    }
    return packet;
}

// The comment header's lengths, each checked against the bytes of its packet: stb_vorbis allocates
// what they claim and reads byte by byte past the packet's end, and cleans up after a failed
// comment allocation by freeing pointers it never set.
bool CommentsFit(const std::string& packet, std::string& why) {
    if (packet.size() < 7 || packet[0] != 3 || packet.compare(1, 6, "vorbis") != 0) {
        why = "a damaged Ogg Vorbis file (the second packet is not its comment header)";
        return false;
    }
    size_t at = 7;
    const auto length = [&](uint64_t& value, const char* what) {
        if (packet.size() - at < 4) {
            why = std::string("a damaged Ogg Vorbis file (the comment header ends before its ") + what + ")";
            return false;
        }
        value = ReadU32(packet, at);
        at += 4;
        return true;
    };
    uint64_t vendor = 0, count = 0;
    if (!length(vendor, "vendor length")) return false;
    if (vendor > packet.size() - at) {
        why = "a damaged Ogg Vorbis file (its vendor string claims " + std::to_string(vendor) +
              " bytes, but only " + std::to_string(packet.size() - at) + " follow)";
        return false;
    }
    at += static_cast<size_t>(vendor);
    if (!length(count, "comment count")) return false;
    // Each comment takes at least its 4-byte length.
    if (count > (packet.size() - at) / 4) {
        why = "a damaged Ogg Vorbis file (it claims " + std::to_string(count) + " comments, but only " +
              std::to_string(packet.size() - at) + " bytes follow)";
        return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t comment = 0;
        if (packet.size() - at < 4) {
            why = "a damaged Ogg Vorbis file (it claims " + std::to_string(count) +
                  " comments, but its comment header holds " + std::to_string(i) + ")";
            return false;
        }
        length(comment, "comment lengths");
        if (comment > packet.size() - at) {
            why = "a damaged Ogg Vorbis file (comment " + std::to_string(i + 1) + " claims " +
                  std::to_string(comment) + " bytes, but only " + std::to_string(packet.size() - at) +
                  " follow)";
            return false;
        }
        at += static_cast<size_t>(comment);
    }
    return true;
}

// Vorbis packs its set-up header's fields least significant bit first.
class SetupBits {
public:
    explicit SetupBits(const std::string& packet) : m_bytes(packet) {}
    uint64_t left() const { return m_bytes.size() * 8 - m_at; }
    // False when the packet ends first.
    bool Read(int count, uint32_t& value) {
        if (static_cast<uint64_t>(count) > left()) return false;
        value = 0;
        for (int i = 0; i < count; ++i, ++m_at)
            value |= static_cast<uint32_t>((static_cast<unsigned char>(m_bytes[m_at / 8]) >> (m_at % 8)) & 1)
                     << i;
        return true;
    }
    bool Skip(uint64_t count) {
        if (count > left()) return false;
        m_at += count;
        return true;
    }

private:
    const std::string& m_bytes;
    uint64_t m_at = 56;  // after the packet type and "vorbis"
};

int BitsFor(uint32_t n) {
    int bits = 0;
    for (; n; n >>= 1) ++bits;
    return bits;
}

// The steps of stb_vorbis's lookup1_values, with the same expressions (and so the same rounding),
// refusing where its casts to int would be handed a power out of range: a codebook with a
// dimension in the thousands raises 2 to that power.
bool Lookup1Values(int entries, int dimensions, uint32_t& values) {
    const double root = floor(exp((float)log((float)entries) / dimensions));
    if (!(root >= 0 && root < (1 << 24))) return false;
    int r = static_cast<int>(root);
    const double above = floor(pow((float)r + 1, dimensions));
    if (!(above <= INT_MAX)) return false;
    if (static_cast<int>(above) <= entries) ++r;
    if (pow((float)r + 1, dimensions) <= entries) return false;
    const double at = floor(pow((float)r, dimensions));
    if (!(at <= INT_MAX) || static_cast<int>(at) > entries) return false;
    values = static_cast<uint32_t>(r);
    return r > 0;
}

// Walks the codebooks of the set-up header as stb_vorbis will, refusing those whose sizes it would
// compute with an overflow (the expanded values of a codebook are entries x dimensions floats, in
// an int), and any that claim more bits than the packet holds.
bool CodebooksFit(const std::string& packet, size_t arenaBytes, std::string& why) {
    const auto damaged = [&](const std::string& what) {
        why = "a damaged Ogg Vorbis file (" + what + ")";
        return false;
    };
    if (packet.size() < 7 || packet[0] != 5 || packet.compare(1, 6, "vorbis") != 0)
        return damaged("the third packet is not its set-up header");
    SetupBits bits(packet);
    const std::string cut = "its set-up header is cut short";
    uint32_t count = 0;
    if (!bits.Read(8, count)) return damaged(cut);
    for (uint32_t book = 0; book <= count; ++book) {
        uint32_t sync = 0, dimensions = 0, entries = 0, ordered = 0, sparse = 0, longest = 0;
        if (!bits.Read(24, sync) || !bits.Read(16, dimensions) || !bits.Read(24, entries) ||
            !bits.Read(1, ordered))
            return damaged(cut);
        if (sync != 0x564342) return damaged("codebook " + std::to_string(book) + " has no sync pattern");
        if (ordered) {
            uint32_t length = 0;
            if (!bits.Read(5, length)) return damaged(cut);
            for (uint32_t current = 0, n = 0; current < entries; current += n, ++length) {
                if (length >= 31 || !bits.Read(BitsFor(entries - current), n)) return damaged(cut);
                if (n > entries - current)
                    return damaged("codebook " + std::to_string(book) + " has too many entries");
                if (n > 0) longest = length + 1;
            }
        } else {
            if (!bits.Read(1, sparse)) return damaged(cut);
            // Each entry takes at least a bit (sparse) or its 5-bit length.
            if (uint64_t{entries} * (sparse ? 1 : 5) > bits.left()) return damaged(cut);
            for (uint32_t e = 0, present = 1, length = 0; e < entries; ++e) {
                if ((sparse && !bits.Read(1, present)) || (present && !bits.Read(5, length)))
                    return damaged(cut);
                if (present) longest = std::max(longest, length + 1);
            }
        }
        // stb_vorbis searches a book of up to 8 entries code by code, masking with
        // (1 << length) - 1 in an int, which overflows for 31 bits; no real book of so few
        // entries has codes that long.
        if (entries <= 8 && longest >= 31)
            return damaged("codebook " + std::to_string(book) + " has a " + std::to_string(longest) +
                           "-bit code among " + std::to_string(entries) + " entries");
        uint32_t lookup = 0;
        if (!bits.Read(4, lookup)) return damaged(cut);
        if (lookup == 0) continue;
        if (lookup > 2)
            return damaged("codebook " + std::to_string(book) + " has lookup type " + std::to_string(lookup));
        uint32_t valueBits = 0;
        if (!bits.Skip(64) || !bits.Read(4, valueBits) || !bits.Skip(1)) return damaged(cut);
        const uint64_t product = uint64_t{entries} * dimensions;
        // Expanded to entries x dimensions floats either way.
        if (product * sizeof(float) > arenaBytes)
            return damaged("codebook " + std::to_string(book) + " has " + std::to_string(entries) +
                           " entries of " + std::to_string(dimensions) + " dimensions");
        uint32_t values = 0;
        if (lookup == 1) {
            if (entries == 0 || dimensions == 0 ||
                !Lookup1Values(static_cast<int>(entries), static_cast<int>(dimensions), values))
                return damaged("codebook " + std::to_string(book) +
                               " has a value table that does not fit its entries");
        } else {
            values = static_cast<uint32_t>(product);
        }
        if (!bits.Skip(uint64_t{values} * (valueBits + 1))) return damaged(cut);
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
    const size_t arenaBytes =
        std::min(OGG_ARENA_MAX, OGG_ARENA_BASE + bytes.size() * OGG_ARENA_PER_FILE_BYTE);
    std::array<std::string, 3> headers;
    std::string why;
    const size_t complete = ReadOggHeaders(bytes, headers, why);
    if ((complete >= 2 && !CommentsFit(headers[1], why)) || complete < 3 ||
        !CodebooksFit(headers[2], arenaBytes, why)) {
        Debug::LogError(displayName + ": " + why);
        return nullptr;
    }
    // Left uninitialised: stb_vorbis touches only what it uses.
    const std::unique_ptr<char[]> arena(new char[arenaBytes]);
    const stb_vorbis_alloc alloc{arena.get(), static_cast<int>(arenaBytes)};
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &error, &alloc);
    if (!vorbis) {
        Debug::LogError(displayName + ": not an Ogg Vorbis file stb_vorbis can read: " +
                        VorbisErrorText(error) + " (error " + std::to_string(error) + ")");
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const unsigned int declared = stb_vorbis_stream_length_in_samples(vorbis);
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
        const int got = stb_vorbis_get_samples_float_interleaved(vorbis, info.channels, chunk.data(),
                                                                 static_cast<int>(chunk.size()));
        if (got <= 0) break;
        buffer->samples.insert(buffer->samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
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
