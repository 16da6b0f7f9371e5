#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

// An RGBA8 image on the CPU, rows bottom first (as GL samples them). Loaded through Resources from
// "<path>.png" (stb_image); the GPU copy belongs to the render world.
class Texture2D final : public Object {
public:
    // `rgba` must hold width x height x 4 bytes: more are cut, missing ones are transparent black,
    // and sides outside 0..MAX_SIDE give one white pixel (each with an error).
    Texture2D(int width, int height, std::vector<uint8_t> rgba);
    ~Texture2D() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    // For textures drawn into at run time (a glyph atlas): change the pixels in place, then Apply
    // so the render world uploads them again before the next draw.
    uint8_t* EditPixels() { return m_pixels.data(); }
    void Apply();

    // Null with the reason in `error` when the file is not a PNG image stb_image reads, is larger
    // than MAX_SIDE pixels on a side or MAX_PIXELS in all, or than Resources::MAX_FILE_BYTES.
    static std::unique_ptr<Texture2D> ReadFile(const std::filesystem::path& file, const std::string& origin,
                                               std::string& error);
    static void RegisterLoader();

    static constexpr int MAX_SIDE = 8192;
    // 64 MiB of pixels: what an image file may ask for.
    static constexpr uint64_t MAX_PIXELS = uint64_t{4096} * 4096;

protected:
    void DestroyNow() override {}

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

}  // namespace engine
