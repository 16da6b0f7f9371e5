#include "engine/render/Screenshot.h"

#include <cstdio>
#include <vector>

#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/base/Debug.h"
#include "engine/render/RenderWorld.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct Request {
    std::filesystem::path path;
    double at;
};
std::vector<Request>& Pending() {
    static std::vector<Request> pending;
    return pending;
}
std::vector<uint8_t>& Pixels() {
    static std::vector<uint8_t> pixels;
    return pixels;
}

void TakeDue() {
    auto& pending = Pending();
    if (pending.empty()) return;
    const double now = Time::unscaledTimeAsDouble();
    for (size_t i = 0; i < pending.size();) {
        if (pending[i].at <= now + 1e-9) {
            const std::filesystem::path path = pending[i].path;
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            Screenshot::CaptureNow(path);
        } else {
            ++i;
        }
    }
}
}  // namespace

void Screenshot::Install() {
    RenderWorld::SetFrameListener(&TakeDue);
}

void Screenshot::Capture(const std::filesystem::path& path) {
    CaptureAt(path, -1.0);
}

void Screenshot::CaptureAt(const std::filesystem::path& path, double seconds) {
    Install();
    Pending().push_back({path, seconds});
}

size_t Screenshot::pendingCount() {
    return Pending().size();
}

void Screenshot::CancelAll() {
    Pending().clear();
}

bool Screenshot::CaptureNow(const std::filesystem::path& path) {
    RenderBackend* backend = RenderWorld::backend();
    if (!backend || !backend->HasPixels()) {
        Debug::LogError(fmt::format("Screenshot {}: nothing is rendered (no GL back end).", path.string()));
        return false;
    }
    int width = 0, height = 0;
    auto& pixels = Pixels();
    if (!backend->ReadPixels(pixels, width, height)) {
        Debug::LogError(fmt::format("Screenshot {}: the frame could not be read back.", path.string()));
        return false;
    }
    std::string error;
    if (!WritePng(path, width, height, pixels.data(), error)) {
        Debug::LogError(error);
        return false;
    }
    return true;
}

bool Screenshot::WritePng(const std::filesystem::path& path, int width, int height, const unsigned char* rgba,
                          std::string& error) {
    // Written next to the target and renamed over it, so a failed write leaves no half image.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    stbi_flip_vertically_on_write(1);  // GL rows come bottom first
    if (!stbi_write_png(temporary.c_str(), width, height, 4, rgba, width * 4)) {
        std::remove(temporary.c_str());
        error = fmt::format("Screenshot {}: the file cannot be written.", path.string());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        error = fmt::format("Screenshot {}: {}", path.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
