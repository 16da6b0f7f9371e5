#pragma once
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/savedata/JsonValue.h"
#include "engine/base/Ref.h"

namespace TSCore {

class AssertManager;

// The framework's log core. Every message is filed under a log system (an index into the table
// Init builds; -1 is the default system, which is never switched on) and carries a severity.
//
// Where a message goes:
// - the file "tovrin_log.txt" in the persistent data folder, one line
//   "<ms since the Unix epoch> :: <SEVERITY> :: <system> :: <text>", when every bit of the severity
//   is in the level mask and the system is switched on. Errors are written whatever their system's
//   switch (an error given without a system would otherwise be lost), and each error line is
//   flushed to the operating system at once, so a crash right after it keeps it. Other lines are
//   buffered until Flush (start-up calls it on pause and quit) or CloseFileStream.
// - the engine console: messages of a switched-on system as information, warnings always, errors
//   always unless their stack trace was registered with IgnoreStackTrace.
// Before Init every message uses the default system and nothing is written to a file.
//
// Main thread only; nothing here is synchronised.
class Debugger {
public:
    Debugger() = delete;

    // Bit values. A combination of them is an int, which the overloads below take as a system
    // index: pass combinations through static_cast<Severity>.
    enum Severity : int { MESSAGE = 1, WARNING = 16, ERROR = 256 };

    struct System {
        std::string name = "DEFAULT";
        bool enableLogging = false;
    };

    static constexpr const char* SAVE_FILE = "tovrin_log.txt";
    static constexpr const char* PREVIOUS_SAVE_FILE = "previous_tovrin_log.txt";
    static constexpr const char* DEBUGGER_SETTINGS_RESOURCES_PATH = "DebuggerSettings/DebuggerSettings";
    static constexpr int DEFAULT_LOGGING_LEVEL = MESSAGE | WARNING | ERROR;

    // Start-up's first step. `gameSystems` is the game's enumeration of log systems as its member
    // names in value order, end marker last (this game passes SharedSystems::Names()). Builds the
    // table (the 46 framework systems, then the game's members but its last), turns an existing
    // log file into "previous_tovrin_log.txt" (replacing an older one) and opens a new one, makes
    // the kept "AssertManager" object and applies the settings asset when there is one.
    // False when the log file could not be started (the reason is on the console; the old file is
    // then kept and, when it can be opened, appended to); everything else is set up regardless.
    // A second call changes nothing and answers false.
    static bool Init(std::span<const std::string_view> gameSystems);
    static bool initialised() { return s_initialised; }

    // False, with an error on the console, for an index outside the table (-1 included: the
    // default system cannot be switched on).
    static bool SetLoggingEnabled(bool enabled, int system);
    static void EnableAllSystems(bool enable = true);
    static void SetLoggingLevel(int level);
    // Errors logged from the call path of `stackTrace` are no longer shown on the console (they
    // still reach the file). The text is a trace as the engine's log-message event reports it for
    // such an error, or the trace of the code that called Log.
    static void IgnoreStackTrace(const std::string& stackTrace);
    static void CloseFileStream();
    // Hands buffered lines to the operating system.
    static void Flush();

    // A system index outside the table (other than -1) is refused: an error on the console names
    // it and the message goes nowhere.
    static void Log(std::string_view log, Severity severity, int system = -1);
    static void Log(std::string_view log, int system);
    static void Warning(std::string_view log, int system = -1);
    static void Error(std::string_view log);
    static void Assert(bool condition, std::string_view message);

    using Hashtable = SaveData::JsonObject;
    using Dictionary = std::map<std::string, SaveData::JsonValue>;
    // "<message> :: <the table as compact JSON>", written by the save codec. A table the codec
    // cannot write (a number that is not finite, text that is not UTF-8) logs a warning with the
    // codec's reason instead.
    static void LogHashtableAsJson(std::string_view message, const Hashtable* hashtable, int system = -1);
    static void PrintHashTableAsServerObject(const Hashtable* hashtable, std::string_view name = "object",
                                             int system = -1);
    static void PrintDictionaryAsServerObject(const Dictionary* dictionary, std::string_view name = "object",
                                              int system = -1);
    static void PrintHashTableKeys(const Hashtable* hashtable, std::string_view name = "object",
                                   int system = -1);
    // An indented rendering of a nested table for reading; a null table logs "error" as an error and
    // answers empty text.
    static std::string ServerObjectAsString(const Hashtable* hashtable, int level = 0);

    // What the debug pages and tests read.
    static int LoggingLevel();
    static const std::vector<System>& Systems();
    static bool IsLoggingEnabled(int system);
    static bool IsFileOpen();
    static AssertManager* GetAssertManager();
    static std::filesystem::path LogFilePath();
    static std::filesystem::path PreviousLogFilePath();

    // Closes the file and forgets everything, as before Init.
    static void ResetForTests();

private:
    static bool StartLogFile();
    // The record a message is filed under; null for an index outside the table.
    static const System* RecordFor(int system);
    static bool IsSwitchedOff(int system);
    static void WriteLine(const System& record, int severity, std::string_view log);
    // The stack as text from the frame that returns to `returnAddress` outwards.
    static std::string CallerStackTrace(const void* returnAddress);
    // `trace` is the stack from Log's caller outwards.
    static bool IsIgnoredTrace(const std::string& trace);

    static int s_loggingLevel;
    static System s_defaultSystem;
    static std::vector<System> s_systems;
    static std::set<std::string> s_ignoreDebug;
    static std::FILE* s_logStream;
    static engine::Ref<AssertManager> s_assertManager;
    static bool s_initialised;
};

}  // namespace TSCore
