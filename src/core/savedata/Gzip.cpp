/*
 * Packs bytes into one gzip member and unpacks one or more members, driving zlib's streaming calls
 * over buffers that may exceed its 32-bit counters. Both directions loop alike: feed a chunk of
 * input, offer the free part of the output vector, and grow the vector when it is full. Small
 * guard structs end the zlib stream on every return path. Decompress also enforces a ceiling on
 * its output and explains a failure in words, while Compress answers only nullopt.
 */
#include "core/savedata/Gzip.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

namespace TSCore::SaveData {

namespace {

constexpr int GZIP_WINDOW_BITS = 15 + 16;  // 32 KiB window, gzip wrapper only (no zlib or raw streams)
constexpr size_t CHUNK_LIMIT = UINT_MAX;   // zlib counts in 32-bit units
// Deflate cannot expand data by more than about 1032:1, so a bigger length claim is not believed.
constexpr size_t MAX_RATIO = 1032;

// zlib's streams must stay in one place once initialised and must always be ended.
struct Deflater {
    z_stream stream{};
    // Set once the init call has succeeded, so a failed init is not followed by an end call.
    bool open = false;
    ~Deflater() {
        if (open) deflateEnd(&stream);
    }
};

struct Inflater {
    z_stream stream{};
    bool open = false;
    ~Inflater() {
        if (open) inflateEnd(&stream);
    }
};

}  // namespace

std::optional<std::vector<uint8_t>> Gzip::Compress(std::span<const uint8_t> bytes, int level) {
    Deflater d;
    if (deflateInit2(&d.stream, level, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    d.open = true;

    std::vector<uint8_t> out;
    // deflateBound is large enough for the whole result, so growth is normally not needed. Input
    // beyond one 32-bit count starts at 1 MiB and doubles.
    out.resize(bytes.size() <= CHUNK_LIMIT ? deflateBound(&d.stream, static_cast<uLong>(bytes.size()))
                                           : 1 << 20);
    size_t inPos = 0;
    for (;;) {
        const size_t inChunk = std::min(bytes.size() - inPos, CHUNK_LIMIT);
        d.stream.next_in = const_cast<Bytef*>(bytes.data() + inPos);
        d.stream.avail_in = static_cast<uInt>(inChunk);
        // Empty input makes this true at once, so Z_FINISH still writes a complete, empty member.
        const bool lastChunk = inPos + inChunk == bytes.size();
        int status;
        do {
            if (d.stream.total_out == out.size()) out.resize(out.size() * 2);
            const size_t outPos = d.stream.total_out;
            // Taken afresh each round, because the resize above may have moved the buffer.
            d.stream.next_out = out.data() + outPos;
            d.stream.avail_out = static_cast<uInt>(std::min(out.size() - outPos, CHUNK_LIMIT));
            status = deflate(&d.stream, lastChunk ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) return std::nullopt;
        } while (lastChunk ? status != Z_STREAM_END : d.stream.avail_in > 0);
        inPos += inChunk;
        if (lastChunk) break;
    }
    out.resize(d.stream.total_out);
    return out;
}

std::optional<std::vector<uint8_t>> Gzip::Compress(std::string_view bytes, int level) {
    return Compress(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                    level);
}

std::optional<std::vector<uint8_t>> Gzip::Decompress(std::span<const uint8_t> bytes, std::string& error,
                                                     size_t maxOutput) {
    if (bytes.empty()) {
        error = "no compressed data";
        return std::nullopt;
    }
    Inflater inf;
    if (inflateInit2(&inf.stream, GZIP_WINDOW_BITS) != Z_OK) {
        error = "the decompressor could not start";
        return std::nullopt;
    }
    inf.open = true;

    // The trailer's length field sizes the first buffer, within what the input could honestly hold.
    size_t guess = 0;
    // A 10-byte header and an 8-byte trailer make 18, so shorter input has no length field to
    // read. The field is little-endian: bytes 00 10 00 00 give 4096.
    if (bytes.size() >= 18) {
        const uint8_t* t = bytes.data() + bytes.size() - 4;
        guess = uint32_t{t[0]} | (uint32_t{t[1]} << 8) | (uint32_t{t[2]} << 16) | (uint32_t{t[3]} << 24);
    }
    // The claim is only a hint. A 20-byte input claiming 4 GB is cut to 20 * 1032 = 20640 bytes.
    guess = std::min({guess, maxOutput, bytes.size() * MAX_RATIO});
    std::vector<uint8_t> out;
    // The floor may exceed a small maxOutput; the check after inflate still enforces the limit.
    out.resize(std::max<size_t>(guess, 4096) + 1);

    size_t inPos = 0, outPos = 0;
    for (;;) {
        if (inf.stream.avail_in == 0 && inPos < bytes.size()) {
            const size_t inChunk = std::min(bytes.size() - inPos, CHUNK_LIMIT);
            inf.stream.next_in = const_cast<Bytef*>(bytes.data() + inPos);
            inf.stream.avail_in = static_cast<uInt>(inChunk);
            inPos += inChunk;
        }
        if (outPos == out.size()) {
            // One byte past the limit tells "exactly at the limit" from "beyond it".
            if (outPos > maxOutput) {
                error = fmt::format("the data inflates to more than {} bytes", maxOutput);
                return std::nullopt;
            }
            out.resize(std::min(std::max(out.size() * 2, size_t{4096}), maxOutput + 1));
        }
        inf.stream.next_out = out.data() + outPos;
        const size_t room = std::min(out.size() - outPos, CHUNK_LIMIT);
        inf.stream.avail_out = static_cast<uInt>(room);
        const int status = inflate(&inf.stream, Z_NO_FLUSH);
        outPos += room - inf.stream.avail_out;
        if (outPos > maxOutput) {
            error = fmt::format("the data inflates to more than {} bytes", maxOutput);
            return std::nullopt;
        }
        if (status == Z_STREAM_END) {
            const size_t unread = inf.stream.avail_in + (bytes.size() - inPos);
            if (unread == 0) break;
            // Another member may follow; anything else after the data is damage.
            const uint8_t* next = inf.stream.next_in;
            if (inf.stream.avail_in == 0) next = bytes.data() + inPos;
            if (unread < 2 || next[0] != 0x1f || next[1] != 0x8b) {
                error = fmt::format("{} unexpected bytes after the compressed data", unread);
                return std::nullopt;
            }
            // Resets the decoder but not the input position, so the next member goes on from here.
            // outPos is kept too, so members are joined and share one limit.
            inflateReset(&inf.stream);
            continue;
        }
        if (status == Z_OK) continue;
        // Truncated input ends up here: room for output is left, all input has been fed, and
        // inflate could make no progress.
        if (status == Z_BUF_ERROR && inf.stream.avail_out > 0 && inf.stream.avail_in == 0 &&
            inPos == bytes.size()) {
            error = "the compressed data ends too early";
            return std::nullopt;
        }
        // Otherwise zlib lacked room or input, and the top of the loop supplies either.
        if (status == Z_BUF_ERROR) continue;
        if (status == Z_MEM_ERROR) {
            error = "out of memory while decompressing";
        } else {
            error = fmt::format("damaged compressed data ({})",
                                inf.stream.msg ? inf.stream.msg : "unknown error");
        }
        return std::nullopt;
    }
    out.resize(outPos);
    return out;
}

}  // namespace TSCore::SaveData
