#pragma once
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"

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

    // Run-time debug drawing: shown by the renderer only while debug drawing is on (DebugDraw, a
    // developer setting), otherwise these store nothing. `duration` in unscaled seconds; 0 is one frame.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::white(),
                         float duration = 0.0f, bool depthTest = true);
    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color = Color::white(),
                        float duration = 0.0f, bool depthTest = true);
    // Three great circles of 24 segments each.
    static void DrawWireSphere(const Vector3& center, float radius, const Color& color = Color::white(),
                               float duration = 0.0f, bool depthTest = true);
    // The twelve edges of a box of `size`, turned by `rotation` about its centre.
    static void DrawWireBox(const Vector3& center, const Vector3& size, const Color& color = Color::white(),
                            float duration = 0.0f, const Quaternion& rotation = Quaternion::identity(),
                            bool depthTest = true);
    // Where the lines go: the renderer's debug drawing, above this folder, installs itself when
    // it is linked in (render/DebugDraw.cpp); without it the lines are dropped.
    struct LineSink {
        bool (*enabled)() = nullptr;
        void (*addLine)(const Vector3& start, const Vector3& end, const Color& color, float duration,
                        bool depthTest) = nullptr;
    };
    static void InstallLineSink(const LineSink& sink);

    // Tests and tools that check output through the event can keep stderr quiet.
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();
};

// Stack of the calling code as text, one frame per line.
std::string CurrentStackTrace(int skipFrames = 1);

}  // namespace engine
