/*
 * Keeps an image's pixels in memory and decodes image files into them. ReadFile checks the size in
 * the header, decodes with the rows flipped, and hands the pixels to the constructor, which makes
 * the vector match the stated size. The render world knows a texture by its instance id, and both
 * Apply and the destructor tell it to forget that id. The bodies of stb_image's functions are
 * compiled here, so no other source file should define STB_IMAGE_IMPLEMENTATION.
 */
#include "engine/render/Texture2D.h"

#include <cstring>

#include <fmt/format.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include "engine/base/Debug.h"
#include "engine/content/Resources.h"
#include "engine/render/RenderWorld.h"

namespace engine {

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
    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // This reads only the header, so an image with too large sides is refused before memory for
    // its pixels is allocated.
    if (!stbi_info_from_memory(encoded, length, &w, &h, &channels)) {
        error = fmt::format("{}: not an image that can be read ({})", origin, stbi_failure_reason());
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
        error = fmt::format("{}: {}x{} pixels is outside 1..{} on a side", origin, w, h, MAX_SIDE);
        return nullptr;
    }
    // stb_image gives the top row first, while this class stores the bottom row first. The setting
    // belongs to the library, not to this call, and stays on afterwards.
    stbi_set_flip_vertically_on_load(1);
    // The last argument forces four channels per pixel whatever the file has; `channels` still
    // receives the file's own count.
    unsigned char* data = stbi_load_from_memory(encoded, length, &w, &h, &channels, 4);
    if (!data) {
        error = fmt::format("{}: not an image that can be read ({})", origin, stbi_failure_reason());
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    std::memcpy(pixels.data(), data, pixels.size());
    // The buffer is stb_image's own and must go back through its free function, which is why the
    // pixels are copied into a vector.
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
