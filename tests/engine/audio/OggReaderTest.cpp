// Ogg Vorbis files, real and damaged: tone.ogg is a 0.1 s sine made with
//   sox -n -r 22050 -c 1 -C 0 tone.ogg synth 0.1 sine 440 fade 0 0.1 0.02 vol 0.5
// and the damaged ones are built from its pages here (stb_vorbis checks no page checksums).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AudioFixture.h"

namespace audiotest {
namespace {

using engine::AudioClip;
using ::testing::HasSubstr;

std::string ReadTone() {
    std::ifstream in(std::string(TESSEL_TEST_DATA_DIR) + "/audio/tone.ogg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutU32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Pages of a stream: each packet laced into one page after the first (any size), no checksums.
std::string Page(const std::string& body, const std::vector<size_t>& packetSizes, uint8_t flags) {
    std::string lacing;
    for (size_t size : packetSizes) {
        lacing.append(size / 255, '\xff');
        lacing.push_back(static_cast<char>(size % 255));
    }
    std::string page = "OggS";
    page.push_back(0);
    page.push_back(static_cast<char>(flags));
    page.append(20, '\0');  // granule, serial, sequence, checksum
    page.push_back(static_cast<char>(lacing.size()));
    return page + lacing + body;
}

// Vorbis fields, least significant bit first.
class BitWriter {
public:
    BitWriter& Put(uint64_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++m_at) {
            if (m_at % 8 == 0) m_bytes.push_back(0);
            if ((value >> i) & 1) m_bytes.back() = static_cast<char>(m_bytes.back() | (1 << (m_at % 8)));
        }
        return *this;
    }
    std::string bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    int m_at = 0;
};

const std::string kComment =
    std::string("\x03vorbis", 7) + std::string("\x04\0\0\0test", 8) + std::string("\0\0\0\0\x01", 5);

// A file with tone.ogg's identification header and the given comment and set-up packets.
std::string OggWith(const std::string& comment, const std::string& setup) {
    const std::string tone = ReadTone();
    return tone.substr(0, 58) + Page(comment + setup, {comment.size(), setup.size()}, 0);
}

// A set-up header of one codebook (no floors or the rest: the books are read first).
std::string OneBook(int dimensions, int entries, bool sparse, const std::vector<int>& lengths, int lookup) {
    BitWriter w;
    for (char c : std::string("\x05vorbis", 7)) w.Put(static_cast<unsigned char>(c), 8);
    w.Put(0, 8)
        .Put(0x564342, 24)
        .Put(static_cast<uint64_t>(dimensions), 16)
        .Put(static_cast<uint64_t>(entries), 24);
    w.Put(0, 1).Put(sparse ? 1 : 0, 1);
    for (int length : lengths) {
        if (sparse) w.Put(length > 0 ? 1 : 0, 1);
        if (length > 0) w.Put(static_cast<uint64_t>(length - 1), 5);
    }
    w.Put(static_cast<uint64_t>(lookup), 4);
    if (lookup) w.Put(0x60000000, 32).Put(0x60000000, 32).Put(0, 4).Put(0, 1).Put(0, 8);
    return w.bytes() + std::string(16, '\0');
}

class OggReaderTest : public AudioTest {};

TEST_F(OggReaderTest, ASoxFileReadsAsFloats) {
    const std::string tone = ReadTone();
    ASSERT_GT(tone.size(), 3000u);
    auto clip = AudioClip::FromOgg(tone, "Audio/Tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(m_log.empty()) << m_log.front();
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->samples(), 2205, 1);
    std::vector<float> data(static_cast<size_t>(clip->samples()));
    ASSERT_TRUE(clip->GetData(data, 0));
    float peak = 0;
    for (float v : data) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5f, 0.05f);
}

// Each of these crashed, hung for seconds or allocated gigabytes inside stb_vorbis, or was
// undefined behaviour there: all are refused, with the reason, before it sees them.
TEST_F(OggReaderTest, DamagedHeadersAreRefusedWithTheReason) {
    const std::string tone = ReadTone();
    // The comment packet starts after the first page (58 bytes) and the second page's header.
    const size_t comment = 58 + 27 + static_cast<unsigned char>(tone[58 + 26]);
    const uint32_t vendor = static_cast<unsigned char>(tone[comment + 7]);
    const size_t count = comment + 11 + vendor;
    auto patched = [&](size_t at, uint32_t v, size_t keep = std::string::npos) {
        std::string bytes = tone.substr(0, keep);
        PutU32(bytes, at, v);
        return bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        // Freed pointers it never set, for every count from 3 up.
        {"more comments than it holds", patched(count, 3),
         "it claims 3 comments, but its comment header holds 1"},
        {"a billion comments", patched(count, 1000000000), "it claims 1000000000 comments"},
        // 1.6 GB allocated, then read a byte at a time past the packet: the smallest file is its
        // first two pages.
        {"a comment longer than the file",
         tone.substr(0, 58) + Page(patched(count + 4, 0x60000000).substr(comment, 96), {96}, 0),
         "comment 1 claims 1610612736 bytes, but only"},
        {"a vendor string longer than the file", patched(comment + 7, 0xfffffff0),
         "its vendor string claims 4294967280 bytes"},
        {"headers cut short", tone.substr(0, comment + 40), "its headers are cut short"},
        {"no Ogg page", "RIFF" + tone.substr(4), "does not start with an Ogg page"},
        // "inf is outside the range of representable values of type 'int'" in lookup1_values.
        {"a codebook of 2000 dimensions", OggWith(kComment, OneBook(2000, 1, false, {1}, 1)),
         "codebook 0 has a value table that does not fit its entries"},
        // 4 x 16385 x 65535 bytes of expanded values, computed in an int.
        {"a codebook whose values overflow an int",
         OggWith(kComment, OneBook(65535, 16385, false, std::vector<int>(16385, 15), 1)),
         "codebook 0 has 16385 entries of 65535 dimensions"},
        {"a codebook whose entries are not in the file", OggWith(kComment, OneBook(1, 1 << 20, false, {}, 0)),
         "its set-up header is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        EXPECT_EQ(AudioClip::FromOgg(c.bytes, "Audio/Bad"), nullptr);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_THAT(m_log[0], HasSubstr("Audio/Bad: "));
        EXPECT_THAT(m_log[0], HasSubstr(c.error));
    }
}

// Found by fuzzing: a book of at most 8 entries with a 31-bit code, which stb_vorbis decoded with
// a signed overflow ("-2147483648 - 1 cannot be represented in type 'int'").
TEST_F(OggReaderTest, AShortBookWithA31BitCodeIsRefused) {
    std::ifstream in(std::string(TESSEL_TEST_DATA_DIR) + "/audio/short-book-31-bit-code.ogg",
                     std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(AudioClip::FromOgg(bytes, "Audio/Bad"), nullptr);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("-bit code among"));
    m_log.clear();
    // Built here: the same in its smallest form.
    EXPECT_EQ(AudioClip::FromOgg(OggWith(kComment, OneBook(1, 2, false, {1, 31}, 0)), "Audio/Bad"), nullptr);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_THAT(m_log[0], HasSubstr("codebook 0 has a 31-bit code among 2 entries"));
}

// A set-up that stb_vorbis itself refuses: a sparse codebook whose code lengths cannot make a
// code. Its temporary lengths buffer used to leak (up to 16 MB a file); the leak checker of the
// test run sees it.
TEST_F(OggReaderTest, ASetUpStbVorbisRefusesLeavesNothingBehind) {
    std::vector<int> lengths(4096, 0);
    lengths[0] = lengths[1] = lengths[2] = 1;  // three codes of one bit
    const std::string bytes = OggWith(kComment, OneBook(1, 4096, true, lengths, 0));
    for (int i = 0; i < 3; ++i) {
        m_log.clear();
        EXPECT_EQ(AudioClip::FromOgg(bytes, "Audio/Bad"), nullptr);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_THAT(m_log[0], HasSubstr("its set-up header is damaged"));
    }
}

}  // namespace
}  // namespace audiotest
