// Image files as Texture2D::ReadFile gets them: a real PNG, and the files that reached the wrong
// decoder or made stb_image allocate for a size the file cannot hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void PutU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

std::string Chunk(const std::string& type, const std::string& data) {
    std::string out;
    PutU32(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    PutU32(out, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return out;
}

// An 8-bit RGBA PNG claiming width x height, whose image data is `rows` deflated.
std::string Png(uint32_t width, uint32_t height, const std::string& rows) {
    std::string header;
    PutU32(header, width);
    PutU32(header, height);
    header += std::string("\x08\x06\0\0\0", 5);
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 9);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
           Chunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()), size)) + Chunk("IEND", "");
}

class TextureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessel-texture-file-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::unique_ptr<engine::Texture2D> Read(const std::string& name, const std::string& bytes,
                                            std::string& error) {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
        return engine::Texture2D::ReadFile(m_dir / name, name, error);
    }

    fs::path m_dir;
};

TEST_F(TextureFileTest, APngReadsBottomRowFirst) {
    // Two rows of two pixels, each row after its filter byte: red, green / blue, white.
    const std::string rows =
        std::string("\0\xff\0\0\xff\0\xff\0\xff", 9) + std::string("\0\0\0\xff\xff\xff\xff\xff\xff", 9);
    std::string error;
    auto texture = Read("Dots.png", Png(2, 2, rows), error);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
    const std::vector<uint8_t> bottomFirst = {0,   0, 255, 255, 255, 255, 255, 255,
                                              255, 0, 0,   255, 0,   255, 0,   255};
    EXPECT_EQ(texture->pixels(), bottomFirst);
    // An empty image-data chunk first holds nothing; stb_image copied it from a null buffer.
    std::string withEmpty = Png(2, 2, rows);
    withEmpty.insert(33, Chunk("IDAT", ""));
    auto again = Read("Empty.png", withEmpty, error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->pixels(), bottomFirst);
}

TEST_F(TextureFileTest, FilesOfOtherFormatsOrImpossibleSizesAreRefusedBeforeDecoding) {
    // A JPEG whose Huffman counts add up to 517: the JPEG decoder wrote past a 257-entry table.
    const std::string jpeg =
        std::string("\xff\xd8\xff\xc4\x00\x13\x00\xff\xff\x07", 10) + std::string(13, '\0');
    const std::string tiny = Png(1, 1, std::string(5, '\0'));
    const struct {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"Photo.png", jpeg, "Photo.png: not an image that can be read (not a PNG file)"},
        {"Tiny.jpg", tiny, "Tiny.jpg: only PNG images are read, not \".jpg\" files"},
        {"NoHeader.png", tiny.substr(0, 8) + Chunk("IEND", ""), "(no PNG header)"},
        // stb_image allocated the 256 MiB first, then found the data missing.
        {"Huge.png", Png(8192, 8192, std::string(4096, '\0')),
         "8192x8192 pixels is more than the 16777216 pixels"},
        {"Hollow.png", Png(4096, 4096, std::string(4096, '\0')), "4096x4096 pixels cannot come from"},
        // Found by fuzzing: stb_image grew its buffer to the 2 GiB an image-data chunk claimed.
        {"Claims.png", tiny.substr(0, 33) + std::string("\x7f\xff\xff\xf0IDATx", 9),
         "its \"IDAT\" chunk claims 2147483632 bytes, but only 1 follow"},
        {"Wide.png", Png(8193, 1, std::string(5, '\0')), "8193x1 pixels is outside 1..8192 on a side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Read(c.name, c.bytes, error), nullptr);
        EXPECT_THAT(error, HasSubstr(c.error));
    }
    // All one colour, packed as tightly as deflate can: still believed.
    std::string error;
    auto flat = Read("Flat.png", Png(2048, 2048, std::string(size_t{2048} * (2048 * 4 + 1), '\0')), error);
    ASSERT_NE(flat, nullptr) << error;
    EXPECT_EQ(flat->width(), 2048);
}

}  // namespace
