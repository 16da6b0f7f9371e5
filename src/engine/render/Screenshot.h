#pragma once
#include <filesystem>
#include <string>

namespace engine {

// PNG captures of the rendered frame (stb_image_write). A capture is taken at the end of a
// rendered frame, before it is shown, so it holds exactly what the player sees. Folders are not
// created; a file that cannot be written is reported with an error and leaves nothing behind.
// Without pixels (the null back end) a capture is refused with an error.
class Screenshot {
public:
    // At most this many captures wait at a time; more are refused with an error.
    static constexpr size_t MAX_PENDING = 1024;

    // At the end of the current frame's rendering (or the next one, when called after it). An empty
    // path is refused with an error at once.
    static void Capture(const std::filesystem::path& path);
    // At the end of the first frame rendered once the unscaled game clock reached `seconds`; a
    // moment that never comes (NaN, +infinity) is refused with an error.
    static void CaptureAt(const std::filesystem::path& path, double seconds);
    // The frame rendered last, now; false (error logged) when it cannot be read or written.
    static bool CaptureNow(const std::filesystem::path& path);
    // Captures not yet taken.
    static size_t pendingCount();
    static void CancelAll();
    // Connects to the render world's end of frame; done by the first request.
    static void Install();

    static bool WritePng(const std::filesystem::path& path, int width, int height, const unsigned char* rgba,
                         std::string& error);
};

}  // namespace engine
