/*
 * Queues screenshot requests and writes the due ones as PNG files when the render world reports
 * the end of a frame. Capture() and CaptureAt() check and queue a request, TakeDue() picks those
 * whose time has come, CaptureNow() reads the pixels back and WritePng() encodes them into a
 * temporary file that replaces the target. The queue and the pixel buffer are statics shared by
 * all calls without a lock, so requests belong on the thread that renders.
 */
#include "engine/render/Screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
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
// Writes stb's encoded bytes to a file descriptor, noting a failure.
struct FileSink {
    int fd;
    bool ok = true;
};
// stb's callback returns nothing, so a failure is kept in the sink and WritePng() looks at it
// afterwards. A write may take only part of the data: of 1000 bytes, 600 may go first and the
// other 400 on the next pass.
void WriteToFile(void* context, void* data, int size) {
    auto& sink = *static_cast<FileSink*>(context);
    const auto* bytes = static_cast<const char*>(data);
    auto left = static_cast<size_t>(size > 0 ? size : 0);
    while (sink.ok && left > 0) {
        const ssize_t n = ::write(sink.fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written counts as a failure too, otherwise the loop could spin forever
        // without progress.
        if (n <= 0) {
            sink.ok = false;
            break;
        }
        bytes += n;
        left -= static_cast<size_t>(n);
    }
}

// Kept between captures so that the buffer's capacity can be reused.
std::vector<uint8_t>& Pixels() {
    static std::vector<uint8_t> pixels;
    return pixels;
}

void TakeDue() {
    auto& pending = Pending();
    if (pending.empty()) return;
    const double now = Time::unscaledTimeAsDouble();
    for (size_t i = 0; i < pending.size();) {
        // The small tolerance absorbs rounding in the clock: a request for 2.0 s is due when the
        // clock reads 1.9999999995.
        if (pending[i].at <= now + 1e-9) {
            // The path is copied because erase destroys the request. Erasing first also means one
            // try per request, even if the capture fails, and the index stays put because the next
            // request slides into it.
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
    // A moment already past makes the request due at the next end of frame.
    CaptureAt(path, -1.0);
}

void Screenshot::CaptureAt(const std::filesystem::path& path, double seconds) {
    // Refused now, where the caller can be found, rather than at the frame.
    if (path.empty()) {
        Debug::LogError("Screenshot: no file name was given; nothing is captured.");
        return;
    }
    // Minus infinity passes this test and is simply due at once.
    if (std::isnan(seconds) || seconds == INFINITY) {
        Debug::LogError(
            fmt::format("Screenshot {}: {} s is no moment; nothing is captured.", path.string(), seconds));
        return;
    }
    if (Pending().size() >= MAX_PENDING) {
        Debug::LogError(fmt::format("Screenshot {}: {} captures are waiting already; this one is not taken.",
                                    path.string(), MAX_PENDING));
        return;
    }
    // Runs for each accepted request, so callers need not install the listener themselves.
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
    if (path.empty()) {
        error = "Screenshot: no file name was given.";
        return false;
    }
    // The row stride passed to stb is width * 4 as an int, so a width above INT_MAX / 4 would
    // overflow it.
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 || !rgba) {
        error =
            fmt::format("Screenshot {}: no picture to write ({}x{} pixels).", path.string(), width, height);
        return false;
    }
    // A new file of our own next to the target, renamed over it, so a failed write leaves no half
    // image. Never a fixed name: one that already exists could be a link to somebody else's file.
    std::string temporary = path.string() + ".XXXXXX";
    // mkstemp replaces the six X characters inside the string itself, so from here on it holds the
    // real name. It creates the file readable by the owner only, hence the wider mode set below.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = fmt::format("Screenshot {}: the file cannot be written ({}).", path.string(),
                            std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    // This is a global stb setting and stays on after the call. Callers of WritePng() must
    // therefore pass the bottom row first.
    stbi_flip_vertically_on_write(1);  // GL rows come bottom first
    FileSink sink{fd};
    const bool encoded = stbi_write_png_to_func(&WriteToFile, &sink, width, height, 4, rgba, width * 4) != 0;
    // Closed before the results are judged, so no path leaks the descriptor. Some file systems
    // report a failed write only at close.
    const bool closed = ::close(fd) == 0;
    if (!encoded || !sink.ok || !closed) {
        ::unlink(temporary.c_str());
        error = fmt::format("Screenshot {}: the file cannot be written.", path.string());
        return false;
    }
    std::error_code ec;
    // Source and target share a folder, so the rename stays within one file system and replaces an
    // existing file in one step.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        ::unlink(temporary.c_str());
        error = fmt::format("Screenshot {}: {}", path.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
