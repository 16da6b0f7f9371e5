/*
 * Prints log messages to stderr, raises them to the subscribers of one shared event, and breaks
 * debug shapes into line segments for an installed sink. Log, LogWarning and LogError go through
 * LogMessage, which prints first and builds a stack trace only when the event has listeners. The
 * Draw methods end in AddLine, which drops the line while no sink is installed.
 */
#include "engine/base/Debug.h"

// Android's C library has backtrace only from API level 33; below it there is no stack trace.
#if (!defined(__ANDROID__) || __ANDROID_API__ >= 33) && __has_include(<execinfo.h>)
#define TESSEL_HAS_BACKTRACE 1
#include <execinfo.h>
#else
#define TESSEL_HAS_BACKTRACE 0
#endif

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Mathf.h"

namespace engine {

namespace {
std::atomic<bool> s_stderrEnabled{true};
Debug::LineSink s_lineSink;

// A sink without an `enabled` callback counts as on. The sphere and box ask this before computing
// points; AddLine itself checks only that a sink exists.
bool LinesWanted() {
    return s_lineSink.addLine && (!s_lineSink.enabled || s_lineSink.enabled());
}
void AddLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest) {
    if (s_lineSink.addLine) s_lineSink.addLine(start, end, color, duration, depthTest);
}
}  // namespace

void Debug::InstallLineSink(const LineSink& sink) {
    s_lineSink = sink;
}

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Log";
}

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                     bool depthTest) {
    AddLine(start, end, color, duration, depthTest);
}

void Debug::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration,
                    bool depthTest) {
    // The direction is not normalised, so its length is the length drawn: (1, 0, 0) with direction
    // (0, 0, 5) ends at (1, 0, 5).
    AddLine(start, start + direction, color, duration, depthTest);
}

void Debug::DrawWireSphere(const Vector3& center, float radius, const Color& color, float duration,
                           bool depthTest) {
    if (!LinesWanted()) return;
    constexpr int SEGMENTS = 24;
    const Vector3 axes[3][2] = {{Vector3::right(), Vector3::up()},
                                {Vector3::up(), Vector3::forward()},
                                {Vector3::forward(), Vector3::right()}};
    for (const auto& plane : axes) {
        Vector3 previous = center + plane[0] * radius;
        for (int i = 1; i <= SEGMENTS; ++i) {
            // Each step is 15 degrees: i = 6 lands on plane[1] * radius, and i = 24 completes the
            // turn and closes the circle.
            const float a = 2.0f * Mathf::PI * static_cast<float>(i) / SEGMENTS;
            const Vector3 next = center + (plane[0] * std::cos(a) + plane[1] * std::sin(a)) * radius;
            AddLine(previous, next, color, duration, depthTest);
            previous = next;
        }
    }
}

void Debug::DrawWireBox(const Vector3& center, const Vector3& size, const Color& color, float duration,
                        const Quaternion& rotation, bool depthTest) {
    if (!LinesWanted()) return;
    const Vector3 h = size * 0.5f;
    Vector3 corner[8];
    // Bits 0, 1 and 2 of the index pick the sign on x, y and z: corner 5 (binary 101) is (h.x,
    // -h.y, h.z) before rotation.
    for (int i = 0; i < 8; ++i)
        corner[i] = center + rotation * Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    // Corners that differ in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) AddLine(corner[i], corner[i | bit], color, duration, depthTest);
}

Event<Debug::LogMessageHandler>& Debug::logMessageReceived() {
    // Built on the first call, so code running during static initialisation can already subscribe.
    static Event<LogMessageHandler> s_event;
    return s_event;
}

void Debug::SetStderrEnabled(bool enabled) {
    s_stderrEnabled = enabled;
}
bool Debug::StderrEnabled() {
    return s_stderrEnabled;
}

void Debug::Log(std::string_view message) {
    LogMessage(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    LogMessage(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    LogMessage(LogType::Error, message);
}

void Debug::LogMessage(LogType type, std::string_view message) {
    if (s_stderrEnabled) {
        // Assert and Exception share the "error: " prefix with Error.
        const char* prefix = type == LogType::Log ? "" : type == LogType::Warning ? "warning: " : "error: ";
        // A string_view need not end in a null character, so the length is passed as the
        // precision, which must be an int.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    auto& event = logMessageReceived();
    if (!event.HasListeners()) return;
    // The trace is only worth its cost when someone listens.
    std::string text(message);
    // Skips the frames of CurrentStackTrace and LogMessage, provided neither was inlined.
    std::string trace = CurrentStackTrace(2);
    event.Raise(text, trace, type);
}

std::string CurrentStackTrace(int skipFrames) {
#if !TESSEL_HAS_BACKTRACE
    (void)skipFrames;
    return {};
#else
    void* frames[48];
    // Frames beyond the 48th are cut off; a skipFrames of at least `count` yields an empty string.
    int count = backtrace(frames, 48);
    std::string result;
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols) return result;
    for (int i = skipFrames; i < count; ++i) {
        result += symbols[i];
        result += '\n';
    }
    // The symbol strings live inside this one block, so it is freed once, after they are copied.
    std::free(symbols);
    return result;
#endif
}

}  // namespace engine
