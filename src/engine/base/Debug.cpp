#include "engine/base/Debug.h"

// Android's C library has backtrace only from API level 33; below it there is no stack trace.
#if (!defined(__ANDROID__) || __ANDROID_API__ >= 33) && __has_include(<execinfo.h>)
#define TESSEL_HAS_BACKTRACE 1
#include <execinfo.h>
#else
#define TESSEL_HAS_BACKTRACE 0
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
std::atomic<bool> s_stderrEnabled{true};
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
    return "Log";
}

Event<Debug::LogMessageHandler>& Debug::logMessageReceived() {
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
        const char* prefix = type == LogType::Log ? "" : type == LogType::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    auto& event = logMessageReceived();
    if (!event.HasListeners()) return;
    // The trace is only worth its cost when someone listens.
    std::string text(message);
    std::string trace = CurrentStackTrace(2);
    event.Raise(text, trace, type);
}

std::string CurrentStackTrace(int skipFrames) {
#if !TESSEL_HAS_BACKTRACE
    (void)skipFrames;
    return {};
#else
    void* frames[48];
    int count = backtrace(frames, 48);
    std::string result;
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols) return result;
    for (int i = skipFrames; i < count; ++i) {
        result += symbols[i];
        result += '\n';
    }
    std::free(symbols);
    return result;
#endif
}

}  // namespace engine
