/*
 * Checks Gzip::Compress and Gzip::Decompress against each other and against zlib: round trips, the
 * bytes of the container, joined members, damaged input and the output limit. Success is an
 * optional that holds bytes and failure is std::nullopt with a reason in the error string, so a
 * refused stream must not look like an empty text. Random input comes from seeded generators,
 * which makes a run repeatable.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/savedata/Gzip.h"
#include "savedata/ZeroBomb.h"

namespace {

using TSCore::SaveData::Gzip;
using Bytes = std::vector<uint8_t>;
using savetest::ZeroBomb;

Bytes RandomText(size_t length, uint32_t seed) {
    // Compressible but not trivial: words from a small alphabet.
    std::mt19937 rng(seed);
    Bytes out(length);
    // The alphabet has 18 characters, so the remainder runs from 0 to 17 and the literal's closing
    // NUL is never picked.
    for (auto& b : out) b = static_cast<uint8_t>("abcdefgh \"{}:,0123"[rng() % 18]);
    return out;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(GzipTest, RoundTripsAtEveryLevel) {
    std::mt19937 rng(3);
    Bytes noise(100000);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    // Noise hardly compresses, so it exercises output that is no smaller than the input, while the
    // empty input must come back as an empty value and not as a failure.
    for (const Bytes& data : {Bytes{}, Bytes{'x'}, RandomText(100000, 1), noise}) {
        for (int level : {Z_DEFAULT_COMPRESSION, 0, 1, 9}) {
            std::optional<Bytes> packed = Gzip::Compress(data, level);
            ASSERT_TRUE(packed.has_value());
            std::string error;
            EXPECT_EQ(Gzip::Decompress(*packed, error), data) << "level " << level << ": " << error;
        }
    }
    EXPECT_EQ(Gzip::Compress(Bytes{1, 2}, 12), std::nullopt) << "a level zlib refuses";
}

TEST(GzipTest, WritesAGzipMemberWithItsTrailer) {
    const Bytes data = RandomText(5000, 2);
    std::optional<Bytes> packed = Gzip::Compress(data);
    // The fixed gzip header takes 10 bytes and the trailer 8, so a size above 18 keeps the
    // indexing below in bounds.
    ASSERT_TRUE(packed && packed->size() > 18);
    const Bytes& p = *packed;
    EXPECT_EQ(p[0], 0x1f);
    EXPECT_EQ(p[1], 0x8b);
    EXPECT_EQ(p[2], 8) << "deflate";
    const size_t n = p.size();
    // Trailer fields are little-endian: a length of 5000 (0x1388) is stored as 88 13 00 00. The
    // top byte is widened to uint32_t first because a promoted int could overflow when shifted by
    // 24.
    const uint32_t crc = p[n - 8] | (p[n - 7] << 8) | (p[n - 6] << 16) | (uint32_t{p[n - 5]} << 24);
    const uint32_t length = p[n - 4] | (p[n - 3] << 8) | (p[n - 2] << 16) | (uint32_t{p[n - 1]} << 24);
    EXPECT_EQ(crc, crc32(0, data.data(), static_cast<uInt>(data.size())));
    EXPECT_EQ(length, data.size());
}

TEST(GzipTest, ReadsConcatenatedMembers) {
    const Bytes a = RandomText(3000, 4), b = RandomText(7000, 5);
    std::string error;
    EXPECT_EQ(Gzip::Decompress(Cat(*Gzip::Compress(a), *Gzip::Compress(b)), error), Cat(a, b)) << error;
}

TEST(GzipTest, RefusesDamagedInput) {
    const Bytes data = RandomText(4000, 6);
    const Bytes good = *Gzip::Compress(data);
    Bytes badCrc = good;
    // The last 8 bytes are the checksum and then the length, so size - 6 falls in the checksum.
    // The very last byte is the top of the length, and flipping its low bit turns 4000 into
    // 16781216.
    badCrc[badCrc.size() - 6] ^= 0x40;
    Bytes badLength = good;
    badLength.back() ^= 0x01;
    Bytes badMethod = good;
    badMethod[2] = 7;
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0xff;

    const Bytes text = {'{', '"', 'a', '"', ':', '1', '}'};
    uLongf zlibSize = compressBound(static_cast<uLong>(text.size()));
    Bytes zlibStream(zlibSize);
    // compress() takes the buffer capacity in zlibSize and replaces it with the number of bytes
    // written, so the resize must follow it.
    compress(zlibStream.data(), &zlibSize, text.data(), static_cast<uLong>(text.size()));
    zlibStream.resize(zlibSize);

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", Bytes{}},
        {"not compressed", text},
        {"zlib wrapper instead of gzip", zlibStream},
        {"wrong checksum", badCrc},
        {"wrong length", badLength},
        {"unknown method", badMethod},
        {"flipped bits", flipped},
        {"trailing garbage", Cat(good, Bytes{'x', 'y'})},
        {"trailing zero byte", Cat(good, Bytes{0})},
        {"trailing half header", Cat(good, Bytes{0x1f})},
        {"a second member cut short", Cat(good, Bytes(good.begin(), good.begin() + 12))},
    };
    for (const auto& [name, bytes] : cases) {
        std::string error;
        EXPECT_EQ(Gzip::Decompress(bytes, error), std::nullopt) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // Every cut of a stream is refused, never read as a shorter text.
    const Bytes small = *Gzip::Compress(RandomText(600, 7));
    for (size_t cut = 0; cut < small.size(); ++cut) {
        std::string error;
        EXPECT_EQ(Gzip::Decompress(Bytes(small.begin(), small.begin() + static_cast<long>(cut)), error),
                  std::nullopt)
            << "cut at " << cut;
    }
}

TEST(GzipTest, OutputLimitIsExact) {
    const Bytes data = RandomText(10000, 8);
    const Bytes packed = *Gzip::Compress(data);
    std::string error;
    EXPECT_EQ(Gzip::Decompress(packed, error, data.size()), data);
    EXPECT_EQ(Gzip::Decompress(packed, error, data.size() - 1), std::nullopt);
    EXPECT_NE(error.find("more than 9999 bytes"), std::string::npos) << error;
}

TEST(GzipTest, DecompressionBombStopsAtTheLimit) {
    std::string error;
    // A 3 MiB stream proves the builder first; otherwise the refusal below could come from a
    // malformed stream.
    std::optional<Bytes> small = Gzip::Decompress(ZeroBomb(3), error);
    ASSERT_TRUE(small.has_value()) << "the builder makes a valid stream: " << error;
    EXPECT_EQ(*small, Bytes(3 << 20, 0));

    const Bytes bomb = ZeroBomb(1024);  // 1 GiB of zeros
    EXPECT_LT(bomb.size(), 2u << 20);
    EXPECT_EQ(Gzip::Decompress(bomb, error, 16 << 20), std::nullopt);
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
}

}  // namespace
