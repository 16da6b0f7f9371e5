#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <fmt/format.h>

// Only the decoders for the formats the engine loads: any other is reachable from a file that
// merely has the right name.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/base/Debug.h"
#include "engine/content/Resources.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {

constexpr char PNG_SIGNATURE[] = "\x89PNG\r\n\x1a\n";
// zlib expands a byte to at most 1032.
constexpr uint64_t DEFLATE_MAX_RATIO = 1032;

uint32_t ReadU32BigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// stb_image allocates for the size a header claims before it reads the pixels: the claim is
// checked against the pixel cap and against what the file's compressed data could hold.
// `bytes` loses its empty IDAT chunks: stb_image hands an empty first one to memcpy with a null
// buffer, and they hold nothing.
bool PngFits(std::string& bytes, const std::string& origin, std::string& error) {
    if (bytes.size() < 8 || bytes.compare(0, 8, PNG_SIGNATURE, 8) != 0) {
        error = fmt::format("{}: not an image that can be read (not a PNG file)", origin);
        return false;
    }
    if (bytes.size() < 33 || ReadU32BigEndian(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) {
        error = fmt::format("{}: not an image that can be read (no PNG header)", origin);
        return false;
    }
    const uint64_t w = ReadU32BigEndian(bytes, 16), h = ReadU32BigEndian(bytes, 20);
    if (w == 0 || h == 0 || w > Texture2D::MAX_SIDE || h > Texture2D::MAX_SIDE) {
        error = fmt::format("{}: {}x{} pixels is outside 1..{} on a side", origin, w, h, Texture2D::MAX_SIDE);
        return false;
    }
    if (w * h > Texture2D::MAX_PIXELS) {
        error = fmt::format("{}: {}x{} pixels is more than the {} pixels a texture may have", origin, w, h,
                            Texture2D::MAX_PIXELS);
        return false;
    }
    const unsigned depth = static_cast<unsigned char>(bytes[24]);
    const unsigned colour = static_cast<unsigned char>(bytes[25]);
    const unsigned channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    // Each row starts with its filter byte; an interlaced image has more of them, never fewer.
    const uint64_t raw = h * ((w * channels * depth + 7) / 8 + 1);
    uint64_t compressed = 0;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint64_t length = ReadU32BigEndian(bytes, at);
        // stb_image grows its buffer to what an image-data chunk claims before it reads it.
        if (length > bytes.size() - at - 8) {
            error = fmt::format(
                "{}: not an image that can be read (its \"{}\" chunk claims {} bytes, but only {} follow)",
                origin, bytes.substr(at + 4, 4), length, bytes.size() - at - 8);
            return false;
        }
        if (bytes.compare(at + 4, 4, "IEND") == 0) break;  // stb reads no further
        if (bytes.compare(at + 4, 4, "IDAT") == 0) {
            if (length == 0) {
                bytes.erase(at, std::min<size_t>(12, bytes.size() - at));
                continue;
            }
            compressed += length;
        }
        at += 12 + static_cast<size_t>(length);
    }
    if (compressed * DEFLATE_MAX_RATIO + 64 < raw) {
        error =
            fmt::format("{}: not an image that can be read ({}x{} pixels cannot come from {} bytes of data)",
                        origin, w, h, compressed);
        return false;
    }
    return true;
}

}  // namespace

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba)
    : m_width(width), m_height(height), m_pixels(std::move(rgba)) {
    // The GPU upload reads width x height x 4 bytes whatever the vector holds.
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE) {
        Debug::LogError(fmt::format("Texture2D of {}x{} pixels: sides run 0..{}; it is one white pixel.",
                                    width, height, MAX_SIDE));
        m_width = m_height = 1;
        m_pixels.assign(4, 255);
        return;
    }
    // A side of 0 passes the check above and needs 0 bytes; the largest texture, 8192x8192, needs
    // 268435456.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (m_pixels.size() != bytes) {
        Debug::LogError(fmt::format("Texture2D of {}x{} pixels needs {} bytes, was given {}; the rest is {}.",
                                    width, height, bytes, m_pixels.size(),
                                    m_pixels.size() < bytes ? "transparent black" : "left out"));
        m_pixels.resize(bytes, 0);
    }
}

Texture2D::~Texture2D() {
    RenderWorld::ForgetTexture(GetInstanceID());
}

void Texture2D::Apply() {
    RenderWorld::ForgetTexture(GetInstanceID());
}

std::unique_ptr<Texture2D> Texture2D::ReadFile(const std::filesystem::path& file, const std::string& origin,
                                               std::string& error) {
    // Read once, with a size cap: stb keeps every compressed chunk in memory.
    std::string bytes;
    if (!Resources::ReadAssetFile(file, origin, bytes, error)) return nullptr;
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png") {
        error = fmt::format("{}: only PNG images are read, not \"{}\" files", origin, extension);
        return nullptr;
    }
    if (!PngFits(bytes, origin, error)) return nullptr;
    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(encoded, length, &w, &h, &channels)) {
        error = fmt::format("{}: not an image that can be read ({})", origin, stbi_failure_reason());
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
        error = fmt::format("{}: {}x{} pixels is outside 1..{} on a side", origin, w, h, MAX_SIDE);
        return nullptr;
    }
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load_from_memory(encoded, length, &w, &h, &channels, 4);
    if (!data) {
        error = fmt::format("{}: not an image that can be read ({})", origin, stbi_failure_reason());
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    std::memcpy(pixels.data(), data, pixels.size());
    stbi_image_free(data);
    auto texture = std::make_unique<Texture2D>(w, h, std::move(pixels));
    return texture;
}

void Texture2D::RegisterLoader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader(".png", [](const std::filesystem::path& file, const std::string& display) {
        std::string error;
        std::unique_ptr<Texture2D> texture = ReadFile(file, display, error);
        if (!texture) Debug::LogError(error);
        // Ownership passes to a base class pointer; after a failed read this is null and the
        // reason has been logged.
        return std::unique_ptr<Object>(texture.release());
    });
}

}  // namespace engine
