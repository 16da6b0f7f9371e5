/*
 * Filters log messages by system and severity and sends them to a log file, the engine console or
 * both. Init opens the file, then fills the system table, then applies the settings to it; the
 * convenience calls and the table printers all end in the Log overload that takes a severity,
 * which looks up the system's record and decides on each destination separately. Faults of the log
 * core itself go straight to the engine console, so they do not depend on the table or the file.
 * All state is static and shared, and ResetForTests is what allows a second Init.
 */
#include "core/debugging/Debugger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "core/debugging/AssertManager.h"
#include "core/debugging/DebuggerSettingsScriptable.h"
#include "core/debugging/SharedSystems.h"
#include "core/savedata/JsonSerializer.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeBuilder.h"
#include "engine/content/TypeRegistry.h"
#include "engine/prefs/CheckedFiles.h"
#include "engine/scene/GameObject.h"

namespace TSCore {

using SaveData::JsonObject;
using SaveData::JsonSerializer;
using SaveData::JsonValue;

namespace {

constexpr char QUOTE = '"';

// Only the three single severities have a name. A combination such as 17 (MESSAGE and WARNING)
// gives null, and WriteLine then prints the number.
const char* SeverityName(int severity) {
    switch (severity) {
        case Debugger::MESSAGE:
            return "MESSAGE";
        case Debugger::WARNING:
            return "WARNING";
        case Debugger::ERROR:
            return "ERROR";
        default:
            return nullptr;
    }
}

int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A scalar as the save codec writes it; numbers the codec refuses keep a readable form.
std::string ScalarText(const JsonValue& value) {
    if (auto text = JsonSerializer::JsonEncode(value)) return *text;
    const double d = value.NumberAsDouble();
    // Tested first, because NaN fails every comparison and would come out as "-Infinity" below.
    if (std::isnan(d)) return "NaN";
    return d > 0 ? "Infinity" : "-Infinity";
}

// Declared ahead because arrays and objects call each other for nested values.
void AppendServerObject(std::string& out, const JsonObject& table, int level);

// Writes the part after an array member's key. Every element is followed by a comma, the last one
// too, so [1, "a"] reads as : [ 1, "a", and then the bracket on its own line. Strings go out as
// they are, without escapes: the text is for reading, not for a parser. `tabs` must hold `level`
// tabs.
void AppendArray(std::string& out, const SaveData::JsonArray& array, int level, const std::string& tabs) {
    out += ": [";
    for (const JsonValue& element : array) {
        if (element.IsObject()) {
            AppendServerObject(out, element.AsObject(), level + 1);
            out += ',';
        } else if (element.IsString()) {
            out += ' ';
            out += QUOTE;
            out += element.AsString();
            out += QUOTE;
            out += ',';
        } else if (element.IsNull()) {
            out += " null,";
        } else if (element.IsArray()) {
            // Nested lists have no form of their own; they read as a list inside the list.
            out += ' ';
            AppendArray(out, element.AsArray(), level + 1, tabs + '\t');
            out += ',';
        } else {
            out += ' ';
            out += ScalarText(element);
            out += ',';
        }
    }
    // One tab more than the enclosing object's brace, which puts the bracket under the member's
    // key.
    out += "\n\t";
    out += tabs;
    out += ']';
}

// Starts with a line break, so the brace stands on its own line below the key or name before it.
// At level 0 a table with a = 1 gives a line break, "{", a tab and "a" : 1 on the next line, then
// "}". Each nested object goes one tab deeper.
void AppendServerObject(std::string& out, const JsonObject& table, int level) {
    const std::string tabs(static_cast<size_t>(level), '\t');
    out += '\n';
    out += tabs;
    out += '{';
    size_t index = 0;
    for (const auto& [key, value] : table) {
        out += '\n';
        out += tabs;
        out += '\t';
        out += QUOTE;
        out += key;
        out += QUOTE;
        if (value.IsNull()) {
            out += " : null";
        } else if (value.IsString()) {
            out += " : ";
            out += QUOTE;
            out += value.AsString();
            out += QUOTE;
        } else if (value.IsObject()) {
            out += " : ";
            AppendServerObject(out, value.AsObject(), level + 1);
        } else if (value.IsArray()) {
            AppendArray(out, value.AsArray(), level, tabs);
        } else {
            out += " : ";
            out += ScalarText(value);
        }
        // Counted by hand so that the comma falls between members and not after the last.
        if (++index < table.size()) out += ',';
    }
    out += '\n';
    out += tabs;
    out += '}';
}

}  // namespace

int Debugger::s_loggingLevel = Debugger::DEFAULT_LOGGING_LEVEL;
Debugger::System Debugger::s_defaultSystem;
std::vector<Debugger::System> Debugger::s_systems;
std::set<std::string> Debugger::s_ignoreDebug;
std::FILE* Debugger::s_logStream = nullptr;
engine::Ref<AssertManager> Debugger::s_assertManager;
bool Debugger::s_initialised = false;

bool Debugger::Init(std::span<const std::string_view> gameSystems) {
    if (s_initialised) {
        engine::Debug::LogWarning("Debugger::Init: the log core is set up already; nothing changed");
        return false;
    }
    // Set before the work starts and kept even if the log file fails, so a later Init does not try
    // the file again.
    s_initialised = true;

    const bool fileStarted = StartLogFile();

    // The framework's systems without their end marker, then the game's without its own.
    const std::span<const std::string_view> framework = SharedSystems::Names();
    s_systems.clear();
    // The last name is the end marker and is left out: 5 names add 4 systems. An empty span is
    // tested apart, since 0 - 1 would wrap to a huge count. The game's system i ends up at index
    // MAX_SYSTEMS + i.
    const size_t gameCount = gameSystems.empty() ? 0 : gameSystems.size() - 1;
    s_systems.reserve(SharedSystems::MAX_SYSTEMS + gameCount);
    for (int i = 0; i < SharedSystems::MAX_SYSTEMS; ++i)
        s_systems.push_back(System{std::string(framework[static_cast<size_t>(i)]), false});
    for (size_t i = 0; i < gameCount; ++i) s_systems.push_back(System{std::string(gameSystems[i]), false});

    engine::GameObject* holder = engine::GameObject::Create("AssertManager");
    engine::Object::DontDestroyOnLoad(holder);
    s_assertManager = holder->AddComponent<AssertManager>();

    // A missing asset is no error: every system stays off.
    engine::TypeRegistry::Register<DebuggerSettingsScriptable>();
    // Comes after the table is filled, because SetLoggingEnabled refuses an index that is not in
    // it yet.
    if (engine::Resources::Exists(DEBUGGER_SETTINGS_RESOURCES_PATH)) {
        if (auto* settings =
                engine::Resources::Load<DebuggerSettingsScriptable>(DEBUGGER_SETTINGS_RESOURCES_PATH))
            for (const DebuggerSetting& entry : settings->DebuggerSettings())
                SetLoggingEnabled(entry.IsEnabled(), static_cast<int>(entry.DebugSystem()));
    }
    return fileStarted;
}

// Moves the last run's file aside, then opens the log and checks what was really opened. True
// needs both steps: if only the move fails, logging still works by appending, but the answer is
// false. On the other failures s_logStream stays null and Log skips the file.
bool Debugger::StartLogFile() {
    const std::filesystem::path folder = engine::Application::persistentDataPath();
    std::string reason;
    if (!engine::CheckedFiles::CreatePrivateFolder(folder, reason)) {
        engine::Debug::LogError(fmt::format("Debugger: no log file: {}", reason));
        return false;
    }
    const std::filesystem::path path = LogFilePath();
    bool rotated = true;
    std::error_code ec;
    // A symlink (even a dangling one) is rotated as a name; the log is never written through it.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        // A rename replaces the older previous file and never leaves the last run's lines nowhere.
        std::filesystem::rename(path, PreviousLogFilePath(), ec);
        if (ec) {
            rotated = false;
            engine::Debug::LogError(
                fmt::format("Debugger: cannot keep the last log {} as {}: {}; appending to it", path.string(),
                            PREVIOUS_SAVE_FILE, ec.message()));
        }
    }
    // The log may carry saved data: only the player's own account reads it. O_NONBLOCK: a pipe in
    // the log's place would otherwise hold start-up until something reads it.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        // Saved at once, because building the message below may change errno.
        const int error = errno;
        engine::Debug::LogError(
            fmt::format("Debugger: cannot open the log file {}: {}", path.string(),
                        error == ENXIO ? "it is not a regular file" : std::strerror(error)));
        return false;
    }
    struct stat info {};
    // Checked on the open descriptor, so the answer is about the very file that will be written. A
    // pipe that already has a reader passes the open above and is turned away here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        engine::Debug::LogError(
            fmt::format("Debugger: cannot open the log file {}: it is not a regular file", path.string()));
        ::close(fd);
        return false;
    }
    // An old file appended to, since it could not be kept aside, becomes private too.
    if ((info.st_mode & 077) != 0) ::fchmod(fd, 0600);
    // From here the stream owns the descriptor, and fclose closes both. If fdopen fails, ownership
    // has not passed on, hence the close below.
    s_logStream = ::fdopen(fd, "a");
    if (!s_logStream) {
        engine::Debug::LogError(
            fmt::format("Debugger: cannot open the log file {}: {}", path.string(), std::strerror(errno)));
        ::close(fd);
        return false;
    }
    return rotated;
}

bool Debugger::SetLoggingEnabled(bool enabled, int system) {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (system < 0 || static_cast<size_t>(system) >= s_systems.size()) {
        engine::Debug::LogError(
            fmt::format("Debugger::SetLoggingEnabled: log system {} is out of range (0 to {})", system,
                        static_cast<int>(s_systems.size()) - 1));
        return false;
    }
    s_systems[static_cast<size_t>(system)].enableLogging = enabled;
    return true;
}

void Debugger::EnableAllSystems(bool enable) {
    for (System& system : s_systems) system.enableLogging = enable;
}

void Debugger::SetLoggingLevel(int level) {
    s_loggingLevel = level;
}

void Debugger::IgnoreStackTrace(const std::string& stackTrace) {
    // The text is matched by IsIgnoredTrace from its end. Adding the same trace twice has no
    // effect, as this is a set.
    s_ignoreDebug.insert(stackTrace);
}

void Debugger::CloseFileStream() {
    if (!s_logStream) return;
    // fclose also writes out what is still buffered. With the pointer null afterwards, a second
    // close or a Flush does nothing, and later messages can reach only the console.
    std::fclose(s_logStream);
    s_logStream = nullptr;
}

void Debugger::Flush() {
    if (s_logStream) std::fflush(s_logStream);
}

// Before Init the table is empty and every index, even a wrong one, gets the default record.
// Afterwards only -1 does, and others outside the table get null. The pointer may aim into
// s_systems, so use it before the table is rebuilt.
const Debugger::System* Debugger::RecordFor(int system) {
    if (system == -1 || s_systems.empty()) return &s_defaultSystem;
    if (system < 0 || static_cast<size_t>(system) >= s_systems.size()) return nullptr;
    return &s_systems[static_cast<size_t>(system)];
}

bool Debugger::IsLoggingEnabled(int system) {
    const System* record = RecordFor(system);
    return record && record->enableLogging;
}

bool Debugger::IsSwitchedOff(int system) {
    // An index outside the table is not "off": Log reports it.
    const System* record = RecordFor(system);
    // The default system never counts as off here, although its switch is false. The printers
    // therefore go on to Log for it, and Log applies the switch.
    return system != -1 && record && !record->enableLogging;
}

// s_logStream must be open; Log tests that first. The time is taken when the line is written.
void Debugger::WriteLine(const System& record, int severity, std::string_view log) {
    const char* name = SeverityName(severity);
    const std::string line =
        fmt::format("{} :: {} :: {} :: {}\n", NowMilliseconds(),
                    name ? std::string(name) : std::to_string(severity), record.name, log);
    std::fwrite(line.data(), 1, line.size(), s_logStream);
    if (severity == ERROR) std::fflush(s_logStream);
}

// Decides file and console independently. The level mask limits the file only, so a warning masked
// out there still shows on the console. A combined severity can reach the file but matches no
// console case.
void Debugger::Log(std::string_view log, Severity severity, int system) {
    const System* record = RecordFor(system);
    if (!record) {
        engine::Debug::LogError(
            fmt::format("Debugger::Log: log system {} is out of range (-1 to {}); not logged", system,
                        static_cast<int>(s_systems.size()) - 1));
        return;
    }
    const int value = static_cast<int>(severity);
    // No bit of the severity may lie outside the mask. With the mask at 272 (WARNING and ERROR),
    // 16 passes, while 17 leaves bit 1 over and is kept out.
    const bool inMask = (value & ~s_loggingLevel) == 0;
    if (inMask && s_logStream && (record->enableLogging || value == ERROR)) WriteLine(*record, value, log);

    switch (value) {
        case MESSAGE:
            if (record->enableLogging) engine::Debug::Log(fmt::format("\n{} :: {}", record->name, log));
            break;
        case WARNING:
            engine::Debug::LogWarning(fmt::format("\n{} :: {}", record->name, log));
            break;
        case ERROR:
            // The return address has to be read here, in Log itself; inside CallerStackTrace it
            // would point back into Log instead of to Log's caller.
            if (!IsIgnoredTrace(CallerStackTrace(__builtin_return_address(0))))
                engine::Debug::LogError(fmt::format("\nERROR :: {}", log));
            break;
        default:
            break;
    }
}

std::string Debugger::CallerStackTrace(const void* returnAddress) {
    // Cut at the caller's own frame, found by its address: how many frames lie above it here
    // (sanitizer interceptors, inlining) differs between builds.
    std::string trace = engine::CurrentStackTrace(1);
    const std::string mark = fmt::format("[{}]", returnAddress);
    const size_t at = trace.find(mark);
    if (at == std::string::npos) return trace;
    // Steps back to the start of the line that holds the mark, so that frame is kept whole. With
    // no line break before it the frame is the first line, and the cut is at 0.
    const size_t lineStart = trace.rfind('\n', at);
    return trace.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
}

bool Debugger::IsIgnoredTrace(const std::string& trace) {
    // No trace on this platform: ignoring one would silence every error.
    if (trace.empty()) return false;
    // A trace taken deeper in the same call (the console's, which the debug logger shows) ends with
    // this one, line for line.
    for (const std::string& ignored : s_ignoreDebug) {
        if (!ignored.ends_with(trace)) continue;
        // The match must begin at a line start. For a stored "x", "y", "z" on three lines, the
        // trace "y", "z" starts at 2, right after a line break, and counts; a match that begins
        // inside a line does not.
        const size_t start = ignored.size() - trace.size();
        if (start == 0 || ignored[start - 1] == '\n') return true;
    }
    return false;
}

void Debugger::Log(std::string_view log, int system) {
    // MESSAGE has the type Severity and three arguments fit only that overload, so this does not
    // call itself.
    Log(log, MESSAGE, system);
}

void Debugger::Warning(std::string_view log, int system) {
    Log(log, WARNING, system);
}

void Debugger::Error(std::string_view log) {
    // Filed under the default system, whose switch is off. Log lets errors into the file
    // regardless of the switch, so only the level mask can keep this one out.
    Log(log, ERROR, -1);
}

void Debugger::Assert(bool condition, std::string_view message) {
    // A failed condition is logged and the caller carries on; nothing is thrown or stopped.
    if (!condition) Log(message, ERROR, -1);
}

void Debugger::LogHashtableAsJson(std::string_view message, const Hashtable* hashtable, int system) {
    // Leaves before encoding, which spares the work for a system that is off, but then the warning
    // about an unwritable table does not appear either. A null table is skipped silently, unlike
    // in PrintHashTableAsServerObject.
    if (!hashtable || IsSwitchedOff(system)) return;
    std::string reason;
    if (auto json = JsonSerializer::JsonEncode(*hashtable, false, &reason)) {
        Log(fmt::format("{} :: {}", message, *json), MESSAGE, system);
    } else {
        Log(fmt::format("{} :: the table cannot be written as JSON: {}", message, reason), WARNING, system);
    }
}

void Debugger::PrintHashTableAsServerObject(const Hashtable* hashtable, std::string_view name, int system) {
    // Checked before the argument below is built, since rendering a null table logs an error of
    // its own even when the message would be dropped.
    if (IsSwitchedOff(system)) return;
    Log(fmt::format("{}:{}", name, ServerObjectAsString(hashtable)), MESSAGE, system);
}

void Debugger::PrintDictionaryAsServerObject(const Dictionary* dictionary, std::string_view name,
                                             int system) {
    if (IsSwitchedOff(system)) return;
    if (!dictionary) {
        // Passed on as null, not as an empty table, so that it is reported as an error.
        PrintHashTableAsServerObject(nullptr, name, system);
        return;
    }
    JsonObject table;
    table.Reserve(dictionary->size());
    for (const auto& [key, value] : *dictionary) table.Set(key, value);
    PrintHashTableAsServerObject(&table, name, system);
}

void Debugger::PrintHashTableKeys(const Hashtable* hashtable, std::string_view name, int system) {
    if (IsSwitchedOff(system)) return;
    // Keys a and b give "object:[", "a,", "b," and "]" on four lines. A null table prints the same
    // as an empty one.
    std::string text = fmt::format("{}:[\n", name);
    if (hashtable)
        for (const auto& member : *hashtable) {
            text += member.first;
            text += ",\n";
        }
    text += "]\n";
    Log(text, MESSAGE, system);
}

std::string Debugger::ServerObjectAsString(const Hashtable* hashtable, int level) {
    if (!hashtable) {
        Log("error", ERROR, -1);
        return {};
    }
    std::string out;
    // A negative level is raised to 0, because it becomes a count of tabs and would turn into a
    // huge number as size_t.
    AppendServerObject(out, *hashtable, level < 0 ? 0 : level);
    return out;
}

int Debugger::LoggingLevel() {
    return s_loggingLevel;
}

const std::vector<Debugger::System>& Debugger::Systems() {
    return s_systems;
}

bool Debugger::IsFileOpen() {
    return s_logStream != nullptr;
}

AssertManager* Debugger::GetAssertManager() {
    return s_assertManager.Get();
}

std::filesystem::path Debugger::LogFilePath() {
    return engine::Application::persistentDataPath() / SAVE_FILE;
}

std::filesystem::path Debugger::PreviousLogFilePath() {
    return engine::Application::persistentDataPath() / PREVIOUS_SAVE_FILE;
}

void Debugger::ResetForTests() {
    CloseFileStream();
    s_loggingLevel = DEFAULT_LOGGING_LEVEL;
    s_systems.clear();
    s_ignoreDebug.clear();
    // Destroyed while the reference still leads to it. The object is kept across scene loads, so
    // without this the next Init would leave two of them.
    if (auto* manager = s_assertManager.Get()) engine::Object::DestroyImmediate(manager->gameObject());
    s_assertManager = nullptr;
    s_initialised = false;
}

}  // namespace TSCore
