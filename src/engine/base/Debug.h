#pragma once
#include <string>
#include <string_view>

#include "engine/base/Event.h"

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

const char* LogTypeName(LogType type);

// The engine console: every message goes to stderr and to the log-message event.
class Debug {
public:
    using LogMessageHandler = void(const std::string& message, const std::string& stackTrace, LogType type);

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogMessage(LogType type, std::string_view message);

    // Raised for every message, after it was written to stderr.
    static Event<LogMessageHandler>& logMessageReceived();

    // Tests and tools that check output through the event can keep stderr quiet.
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();
};

// Stack of the calling code as text, one frame per line.
std::string CurrentStackTrace(int skipFrames = 1);

}  // namespace engine
