/*
 * Shows a player's stored settings on the command line: it lists, dumps and verifies the bucket
 * entries of a data folder, and converts a single record to JSON and back. Run parses the
 * arguments and hands over to one command method, whose exit status it returns unless the output
 * stream has failed. The folder commands share one path: ReadStore loads the entries,
 * NoteFolderState prints notes to the error stream, and Collect turns the entries into ordered
 * BucketEntry values. Decode and Encode take their text through ReadInput instead. Fail reports a
 * data problem and yields its exit status in one step.
 */
#include "save/SaveInspector.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "core/savedata/BucketAudio.h"
#include "core/savedata/BucketBase.h"
#include "core/savedata/BucketDebug.h"
#include "core/savedata/BucketDevice.h"
#include "core/savedata/BucketHaptic.h"
#include "core/savedata/BucketRecord.h"
#include "core/savedata/BucketUseStats.h"
#include "core/savedata/JsonSerializer.h"
#include "engine/app/Application.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/base/Utf8.h"
#include "engine/prefs/CheckedFiles.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/StoredSettings.h"
#include "game/ProjectSaveDataInterface.h"

namespace tools {

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;
using TSCore::SaveData::BucketBase;
using TSCore::SaveData::BucketRecord;
using TSCore::SaveData::JsonObject;
using TSCore::SaveData::JsonSerializer;
using TSCore::SaveData::JsonValue;

// Doubles as the prefix of the tool's messages and as the program name when Run gets no arguments.
constexpr const char* kProgram = "tessel-save";
// Records and tables are small; input this large is not one, and reading on would only use memory.
constexpr size_t kMaxInputBytes = size_t{256} << 20;

// Names and reasons come from a player's file: control characters and bytes that are not UTF-8 are
// shown as \xNN so that a crafted entry cannot drive the terminal.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        // A negative code marks bytes that do not decode; otherwise `length` is the size of the
        // character in bytes.
        const int32_t code = engine::DecodeUtf8(text, i, length);
        const bool valid = code >= 0;
        const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
        if (!valid || control) {
            out += fmt::format("\\x{:02x}", byte);
            // Moving on by one byte, not by `length`, escapes a multi-byte control character piece
            // by piece: U+0085, stored as C2 85, gives \xc2, and the 85 left alone no longer
            // decodes and gives \x85.
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// Columns are lined up by characters, not bytes.
size_t Width(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é", two bytes long,
    // counts as 1. Wide or combining characters also count as 1 each.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string PadRight(const std::string& text, size_t width) {
    // The min keeps the unsigned subtraction from wrapping round when the text is already wider
    // than the column; such text is returned unpadded and uncut.
    return text + std::string(width - std::min(width, Width(text)), ' ');
}

std::string PadLeft(const std::string& text, size_t width) {
    return std::string(width - std::min(width, Width(text)), ' ') + text;
}

// Worded to complete Encode's message "a table is a JSON object, this is ...". Types without a
// case of their own are reported as numbers.
const char* KindOf(const JsonValue& value) {
    switch (value.type()) {
        case JsonValue::Type::Null:
            return "null";
        case JsonValue::Type::Bool:
            return "true or false";
        case JsonValue::Type::String:
            return "a string";
        case JsonValue::Type::Array:
            return "an array";
        case JsonValue::Type::Object:
            return "an object";
        default:
            return "a number";
    }
}

// An entry the store kept aside when it could not read a bucket: "<bucket>.unreadable", then
// "<bucket>.unreadable-2", "-3" and so on for later ones.
struct KeptAsideName {
    std::string bucket;
    long number;  // 1 for the first
};

// Splits a key at the last marker, so "A.unreadable-12" gives bucket "A" and number 12, and
// "A.unreadable" gives number 1. Keys that do not match the scheme exactly give nullopt, and
// Collect then does not treat them as kept-aside entries.
std::optional<KeptAsideName> ParseKeptAside(std::string_view key) {
    const std::string marker = BucketBase::UnreadableEntryKey("");
    const size_t at = key.rfind(marker);
    // A marker at position 0 would leave an empty bucket name.
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    std::string_view rest = key.substr(at + marker.size());
    long number = 1;
    if (!rest.empty()) {
        // The suffix is a hyphen and one to nine digits without a leading zero. Nine digits reach
        // at most 999999999, which fits even a 32-bit long, so the sum below cannot overflow.
        if (rest.size() < 2 || rest.size() > 10 || rest[0] != '-' || rest[1] == '0') return std::nullopt;
        number = 0;
        for (char c : rest.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        // "-1" is refused because the first kept-aside entry carries no number; accepting it would
        // give two keys the same number.
        if (number < 2) return std::nullopt;
    }
    return KeptAsideName{std::string(key.substr(0, at)), number};
}

// Adds to the two forms BucketRecord reports the two cases that are settled here: an empty entry
// and one that cannot be decoded.
enum class Form { Compressed, Plain, Empty, Unreadable };

const char* FormName(Form form) {
    switch (form) {
        case Form::Compressed:
            return "compressed";
        case Form::Plain:
            return "plain";
        case Form::Empty:
            return "empty";
        case Form::Unreadable:
            return "unreadable";
    }
    // Reached if the value matches no case; the function has to return something on that path too.
    return "?";
}

// One bucket entry of the file, decoded as the store would at start-up.
struct BucketEntry {
    std::string name;
    bool keptAside = false;
    // Starting as Unreadable lets Inspect return early on failure after setting just the reason.
    Form form = Form::Unreadable;
    std::optional<size_t> bytes;  // of the entry's text; none when the entry is not text
    JsonObject table;
    std::string reason;  // why it is unreadable
};

// Decodes one stored value and does not fail itself: a value that is not text or does not decode
// comes back as an Unreadable entry with a reason, so one bad bucket does not hide the others.
BucketEntry Inspect(const std::string& name, bool keptAside, const StoredSettings::Value& value) {
    BucketEntry entry;
    entry.name = name;
    entry.keptAside = keptAside;
    const std::string* text = std::get_if<std::string>(&value);
    if (!text) {
        entry.reason = std::holds_alternative<int>(value) ? "the entry is a whole number, not text"
                                                          : "the entry is a float, not text";
        return entry;
    }
    // Set before decoding, so that a text entry shows its stored size even when it turns out to be
    // unreadable.
    entry.bytes = text->size();
    if (text->empty()) {
        entry.form = Form::Empty;  // the store starts such a bucket with an empty table
        return entry;
    }
    BucketRecord::Form form = BucketRecord::Form::Plain;
    std::optional<JsonObject> table = BucketRecord::Decode(*text, entry.reason, &form);
    // Decode has put its explanation into entry.reason, and the form is still Unreadable.
    if (!table) return entry;
    entry.form = form == BucketRecord::Form::Compressed ? Form::Compressed : Form::Plain;
    entry.table = std::move(*table);
    return entry;
}

// The game's buckets found in the file in creation order, each followed by its kept-aside entries;
// kept-aside entries of buckets this game does not create come last, by name.
std::vector<BucketEntry> Collect(const StoredSettings::Entries& entries) {
    // Maps a bucket name to the numbers and full keys of its kept-aside entries. Being an ordered
    // map, it also yields the leftover buckets by name at the end.
    std::map<std::string, std::vector<std::pair<long, std::string>>> aside;
    for (const auto& [key, value] : entries) {
        if (std::optional<KeptAsideName> kept = ParseKeptAside(key))
            aside[kept->bucket].emplace_back(kept->number, key);
    }
    std::vector<BucketEntry> found;
    auto addAside = [&](const std::string& bucket) {
        auto it = aside.find(bucket);
        if (it == aside.end()) return;
        // Pairs compare by number first, so "-10" comes after "-2", which sorting the keys as text
        // would reverse.
        std::sort(it->second.begin(), it->second.end());
        // The key was taken from `entries` in the first loop, so the lookup finds it.
        for (const auto& [number, key] : it->second)
            found.push_back(Inspect(key, true, entries.find(key)->second));
        // Erasing keeps a bucket from being listed twice and is what ends the final loop. That
        // loop passes in the map's own key, so `bucket` must not be used after this line.
        aside.erase(it);
    };
    for (const std::string& name : SaveInspector::BucketNames()) {
        auto it = entries.find(name);
        // A bucket the file lacks is passed over without complaint, but its kept-aside entries are
        // still added.
        if (it != entries.end()) found.push_back(Inspect(name, false, it->second));
        addAside(name);
    }
    while (!aside.empty()) addAside(aside.begin()->first);
    return found;
}

// The file of `dataDir`, read without changing anything; nullopt with the reason otherwise. `leftOut`
// describes the entries the game will leave out at its next start.
std::optional<StoredSettings::Entries> ReadStore(const fs::path& dataDir, std::string& error,
                                                 std::vector<std::string>& leftOut) {
    // The error_code overloads report through `ec` instead of throwing, so a failure becomes a
    // message here.
    std::error_code ec;
    const fs::file_status folder = fs::status(dataDir, ec);
    // "Not found" is an answer; any other failure (a parent that may not be searched) is not.
    if (ec && folder.type() != fs::file_type::not_found) {
        error = fmt::format("data folder {} cannot be read: {}", Printable(dataDir.native()), ec.message());
        return std::nullopt;
    }
    if (!fs::exists(folder)) {
        error = fmt::format("data folder {} does not exist", Printable(dataDir.native()));
        return std::nullopt;
    }
    if (!fs::is_directory(folder)) {
        error = fmt::format("{} is not a folder", Printable(dataDir.native()));
        return std::nullopt;
    }
    const fs::path file = dataDir / StoredSettings::kFileName;
    // symlink_status looks at the link itself, so a link with a missing target is not reported as
    // "nothing has been saved"; ReadFile gets to explain it.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec && status.type() != fs::file_type::not_found) {
        error = fmt::format("{} cannot be read: {}", Printable(file.native()), ec.message());
        // The usual cause is a folder without search permission, which the system's message about
        // the file does not make plain.
        if (::access(dataDir.c_str(), X_OK) != 0)
            error += fmt::format(" (the folder {} may not be searched)", Printable(dataDir.native()));
        return std::nullopt;
    }
    if (!fs::exists(status)) {
        error = fmt::format("there is no {} in {}: nothing has been saved there", StoredSettings::kFileName,
                            Printable(dataDir.native()));
        return std::nullopt;
    }
    std::string reason;
    // `leftOut` can be filled although reading succeeds: entries that will be dropped do not make
    // the whole file fail.
    std::optional<StoredSettings::Entries> entries = StoredSettings::ReadFile(file, reason, &leftOut);
    if (!entries) error = fmt::format("{} cannot be read: {}", Printable(file.native()), Printable(reason));
    return entries;
}

// Reads to the end of the stream in blocks. On failure `error` completes a message that the caller
// starts with the name of the source.
bool ReadStream(std::istream& in, std::string& text, std::string& error) {
    text.clear();
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last block is usually short and puts the stream into a failed state, yet gcount
        // still tells how many bytes arrived, so they have to be appended before the loop tests
        // the stream again.
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each block, so memory use passes the limit by at most one buffer.
        if (text.size() > kMaxInputBytes) {
            error = fmt::format("it is larger than {} MiB", kMaxInputBytes >> 20);
            return false;
        }
    }
    // Reaching the end sets the eof and fail bits, which is normal here; just badbit means a real
    // read error.
    if (in.bad()) {
        error = "it could not be read";
        return false;
    }
    // An editor's byte order mark is not part of the JSON.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return true;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Engine messages (a project settings file that cannot be read) reach the error stream as the
// tool's own do, instead of the process's stderr.
class ConsoleToStream {
public:
    // Keeps a reference to `err` in the handler, so the stream must outlive this object. Plain log
    // messages are dropped; the other types are written with the tool's prefix.
    explicit ConsoleToStream(std::ostream& err) : m_wasEnabled(engine::Debug::StderrEnabled()) {
        m_forward = [&err](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Log) return;
            err << kProgram << ": " << Printable(message) << '\n';
        };
        engine::Debug::SetStderrEnabled(false);
        engine::Debug::logMessageReceived().Subscribe(m_forward);
    }
    ~ConsoleToStream() {
        // The same delegate object that was subscribed is handed back, which is why it is kept as
        // a member. Leaving it subscribed would leave a handler that refers to a stream that may
        // be gone.
        engine::Debug::logMessageReceived().Unsubscribe(m_forward);
        engine::Debug::SetStderrEnabled(m_wasEnabled);
    }
    ConsoleToStream(const ConsoleToStream&) = delete;
    ConsoleToStream& operator=(const ConsoleToStream&) = delete;

private:
    // The setting found at construction, put back on destruction so that a caller who had already
    // switched stderr off keeps it off.
    bool m_wasEnabled;
    engine::Delegate<engine::Debug::LogMessageHandler> m_forward;
};

// Stored-settings files the game could not read, or read only in part, and set aside
// ("stored_settings.json.corrupt-…"), by name. They hold a player's older data, so support wants to know they
// are there.
std::vector<std::string> MovedAsideFiles(const fs::path& dataDir) {
    const std::string prefix = std::string(StoredSettings::kFileName) + ".corrupt-";
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list rather than an exception.
    for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        if (name.rfind(prefix, 0) == 0) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The streams are held by reference, not copied, and must outlive the inspector.
SaveInspector::SaveInspector(std::istream& in, std::ostream& out, std::ostream& err)
    : m_in(in), m_out(out), m_err(err) {}

// Builds the names without opening a data folder. Their order is the order in which Collect, and
// so list, dump and verify, present the buckets.
std::vector<std::string> SaveInspector::BucketNames() {
    using namespace TSCore::SaveData;
    // The framework's buckets in the order SaveDataManager::CreateBuckets adds them, then the game's.
    std::vector<std::string> names = {BucketDevice::BUCKET_KEY, BucketUseStats::BUCKET_KEY,
                                      BucketDebug::BUCKET_KEY, BucketAudio::BUCKET_KEY,
                                      BucketHaptic::BUCKET_KEY};
    BucketList game;
    ProjectSaveDataInterface().CreateProjectBuckets(game);
    for (const auto& bucket : game) names.push_back(bucket->GetBucketKey());
    return names;
}

// Takes the arguments as main gets them: args[0] is the program name and the command is looked for
// at args[1]. Returns kExitOk, kExitDataProblem or kExitUsage.
int SaveInspector::Run(const std::vector<std::string>& args) {
    // Stays in place until Run returns, so that messages logged by a command, such as a settings
    // file that fails to load in Encode, are caught as well.
    ConsoleToStream console(m_err);

    CLI::App app{
        "Shows a player's saved data: the buckets in the stored settings of a data folder.\n"
        "It only reads; nothing in the folder is ever changed.",
        kProgram};
    // Exactly one command per call; the chain of parsed() tests below relies on it.
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 when all is well, 1 for a data problem (an unreadable bucket, a missing or bad\n"
        "file, input that is not a record or a table), 2 for a usage error.\n"
        "Entries the game kept aside (\"<bucket>.unreadable\") are listed and can be dumped by name;\n"
        "they do not fail verify, since the game started that bucket afresh.");
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return fmt::format("{}: {} (see {} --help)\n", kProgram, e.what(), kProgram);
    });

    // CLI11 keeps references to these variables and fills them during parse, so they have to live
    // as long as `app`. Three commands can share dataDir because just one of them runs.
    std::string dataDir;
    const char* dataDirHelp = "The player's data folder (holding stored_settings.json)";
    CLI::App* list =
        app.add_subcommand("list", "One line per bucket entry: name, form, number of keys, bytes stored");
    list->add_option("--data-dir", dataDir, dataDirHelp)->required()->type_name("DIR");

    bool json = false;
    std::vector<std::string> buckets;
    CLI::App* dump = app.add_subcommand("dump", "Every bucket's table (or only the named ones)");
    dump->add_option("--data-dir", dataDir, dataDirHelp)->required()->type_name("DIR");
    dump->add_flag("--json", json,
                   "One compact JSON object {\"<bucket>\": <table>, ...} instead of readable text");
    dump->add_option("BUCKET", buckets, "Bucket entry to show, as list names it")->type_name("");

    std::string file;
    CLI::App* decode = app.add_subcommand("decode", "Print the table of one stored record as compact JSON");
    decode
        ->add_option("FILE", file,
                     "The record's text, or the quoted string copied from the file (default: standard input)")
        ->type_name("");

    // Used when --assets is not given; capture_default_str puts this value into the help text.
    std::string assetsDir = engine::Application::dataPath().string();
    CLI::App* encode =
        app.add_subcommand("encode", "Print the compressed stored record of a table (a JSON object)");
    encode->add_option("FILE", file, "The table (default: standard input)")->type_name("");
    encode
        ->add_option("--assets", assetsDir,
                     "The game's content folder, whose ProjectSettings.json gives the version")
        ->type_name("DIR")
        ->capture_default_str();

    CLI::App* verify =
        app.add_subcommand("verify", "Exit status 0 when every bucket decodes, 1 otherwise, with why");
    verify->add_option("--data-dir", dataDir, dataDirHelp)->required()->type_name("DIR");

    // CLI11 would call a mistyped command a missing one.
    auto isCommand = [&](const std::string& name) {
        // With a filter, get_subcommands goes through all the defined commands; without one it
        // would return those already parsed, and nothing has been parsed yet.
        std::vector<CLI::App*> all = app.get_subcommands([](CLI::App*) { return true; });
        return std::any_of(all.begin(), all.end(),
                           [&](CLI::App* command) { return command->check_name(name); });
    };
    // Arguments that start with a hyphen, such as --help, are left to CLI11.
    if (args.size() > 1 && !args[1].starts_with("-") && !isCommand(args[1])) {
        m_err << fmt::format("{}: \"{}\" is not a command (see {} --help)\n", kProgram, Printable(args[1]),
                             kProgram);
        return kExitUsage;
    }
    std::vector<const char*> argv;
    // The pointers refer to the strings in `args`, which must not change until parsing is done.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    if (argv.empty()) argv.push_back(kProgram);
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help, with exit code 0 and its text sent to m_out. Its various
        // error codes are folded into the single usage status.
        return app.exit(e, m_out, m_err) == 0 ? kExitOk : kExitUsage;
    }

    int status = kExitUsage;
    if (list->parsed())
        status = List(dataDir);
    else if (dump->parsed())
        status = Dump(dataDir, buckets, json);
    else if (verify->parsed())
        status = Verify(dataDir);
    else if (decode->parsed())
        status = Decode(file);
    else if (encode->parsed())
        status = Encode(file, assetsDir);
    // Output may still sit in a buffer, so a full disk may show up just at the flush. A failed
    // stream overrides the command's own status: a cut-off dump must not exit with 0.
    m_out.flush();
    if (!m_out) return Fail("the output could not be written");
    return status;
}

void SaveInspector::NoteFolderState(const fs::path& dataDir, const std::vector<std::string>& leftOut) {
    // Notes go to the error stream, so that a dump's output stays what it is; they fail nothing.
    if (engine::DataFolderLock::IsInUse(dataDir)) {
        m_err << kProgram << ": note: a running game holds " << Printable(dataDir.native())
              << "; it may save again while you look\n";
    }
    // The game keeps the rest and copies the file aside before it saves without these.
    for (const std::string& entry : leftOut) {
        m_err << kProgram << ": note: " << StoredSettings::kFileName << ": the game will leave out "
              << Printable(entry) << '\n';
    }
}

// Returns the exit status so that callers can write `return Fail(...)`. The message is printed as
// it is, so text taken from a player's file has to pass through Printable first.
int SaveInspector::Fail(const std::string& message) {
    m_err << kProgram << ": " << message << '\n';
    return kExitDataProblem;
}

// Reports its own failures, so a caller that gets false just returns the data-problem status.
// `source` is already printable and serves as the prefix of the caller's later messages.
bool SaveInspector::ReadInput(const std::string& file, std::string& text, std::string& source) {
    std::string error;
    // No name and "-" both mean standard input, read from m_in so that another stream can stand in
    // for it.
    if (file.empty() || file == "-") {
        source = "standard input";
        if (ReadStream(m_in, text, error)) return true;
        Fail(fmt::format("{}: {}", source, error));
        return false;
    }
    source = Printable(file);
    // Only a regular file: a pipe would block and a device never end.
    switch (engine::CheckedFiles::Read(file, text, error, kMaxInputBytes)) {
        case engine::CheckedFiles::ReadOutcome::Read:
            break;
        case engine::CheckedFiles::ReadOutcome::Missing:
            Fail(fmt::format("{}: {}", source, std::strerror(ENOENT)));
            return false;
        default:
            Fail(fmt::format("{}: {}", source, error));
            return false;
    }
    // An editor's byte order mark is not part of the JSON.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return true;
}

// Prints an aligned table and succeeds even when some entries are unreadable; judging them is left
// to Verify.
int SaveInspector::List(const fs::path& dataDir) {
    std::string error;
    std::vector<std::string> leftOut;
    std::optional<StoredSettings::Entries> entries = ReadStore(dataDir, error, leftOut);
    if (!entries) return Fail(error);
    NoteFolderState(dataDir, leftOut);
    const std::vector<BucketEntry> found = Collect(*entries);
    if (found.empty()) {
        m_out << "no saved-data buckets in " << Printable((dataDir / StoredSettings::kFileName).native())
              << '\n';
        // With no buckets in the current file, a file set aside earlier may be the one place the
        // player's data still is.
        ListMovedAsideFiles(dataDir);
        return kExitOk;
    }

    struct Line {
        std::string name, form, keys, bytes;
    };
    // The heading is an ordinary line, so it takes part in the column widths.
    std::vector<Line> lines = {{"BUCKET", "FORM", "KEYS", "BYTES"}};
    for (const BucketEntry& entry : found) {
        // A dash means "not known" as opposed to zero: an empty entry shows 0 keys and 0 bytes, an
        // unreadable text entry shows "-" keys with its size, and an entry that is not text shows
        // a dash for both.
        lines.push_back({Printable(entry.name), FormName(entry.form),
                         entry.form == Form::Unreadable ? "-" : std::to_string(entry.table.size()),
                         entry.bytes ? std::to_string(*entry.bytes) : "-"});
    }
    size_t name = 0, form = 0, keys = 0, bytes = 0;
    for (const Line& line : lines) {
        name = std::max(name, Width(line.name));
        form = std::max(form, Width(line.form));
        keys = std::max(keys, Width(line.keys));
        bytes = std::max(bytes, Width(line.bytes));
    }
    for (const Line& line : lines) {
        m_out << PadRight(line.name, name) << "  " << PadRight(line.form, form) << "  "
              << PadLeft(line.keys, keys) << "  " << PadLeft(line.bytes, bytes) << '\n';
    }
    ListMovedAsideFiles(dataDir);
    return kExitOk;
}

void SaveInspector::ListMovedAsideFiles(const fs::path& dataDir) {
    for (const std::string& name : MovedAsideFiles(dataDir))
        m_out << Printable(name)
              << ": a stored-settings file the game could not read in full and set aside\n";
}

// Writes the chosen tables as one JSON object or as headed sections. A wrong name stops it before
// any output, while an unreadable bucket is reported and the rest still shown.
int SaveInspector::Dump(const fs::path& dataDir, const std::vector<std::string>& wanted, bool json) {
    std::string error;
    std::vector<std::string> leftOut;
    std::optional<StoredSettings::Entries> entries = ReadStore(dataDir, error, leftOut);
    if (!entries) return Fail(error);
    NoteFolderState(dataDir, leftOut);
    std::vector<BucketEntry> found = Collect(*entries);

    // Without names: the live buckets. Kept-aside entries only when asked for by name.
    std::vector<const BucketEntry*> shown;
    std::vector<std::string> notShown;
    if (wanted.empty()) {
        for (const BucketEntry& entry : found) {
            if (entry.keptAside)
                notShown.push_back(Printable(entry.name));
            else
                shown.push_back(&entry);
        }
    } else {
        // The set drops repeated names. The output follows the order of `found`, not the order on
        // the command line.
        const std::set<std::string> names(wanted.begin(), wanted.end());
        for (const std::string& name : names) {
            if (std::any_of(found.begin(), found.end(), [&](const BucketEntry& e) { return e.name == name; }))
                continue;
            // Telling the two cases apart saves the user from searching for a typing error when
            // the name exists as some other setting.
            if (entries->count(name))
                return Fail(
                    fmt::format("\"{}\" is an entry of the stored settings but not a bucket (see {} list)",
                                Printable(name), kProgram));
            return Fail(fmt::format("there is no bucket \"{}\" in {} (see {} list)", Printable(name),
                                    Printable((dataDir / StoredSettings::kFileName).native()), kProgram));
        }
        for (const BucketEntry& entry : found)
            if (names.count(entry.name)) shown.push_back(&entry);
    }

    bool anyUnreadable = false;
    if (json) {
        JsonObject all;
        for (const BucketEntry* entry : shown) {
            if (entry->form == Form::Unreadable) {
                anyUnreadable = true;
                // Called for its message alone; the returned status is dropped so that the
                // readable buckets are still written, and anyUnreadable carries the failure to the
                // end.
                Fail(fmt::format("left out {}: it is unreadable ({})", Printable(entry->name),
                                 Printable(entry->reason)));
                continue;
            }
            all.Set(entry->name, JsonValue(entry->table));
        }
        // False asks for the compact form, which keeps the object on one line; the readable branch
        // below passes true.
        std::optional<std::string> text = JsonSerializer::JsonEncode(all, false, &error);
        if (!text) return Fail(fmt::format("the tables cannot be written as JSON: {}", Printable(error)));
        m_out << *text << '\n';
        return anyUnreadable ? kExitDataProblem : kExitOk;
    }

    if (shown.empty())
        m_out << "no saved-data buckets in " << Printable((dataDir / StoredSettings::kFileName).native())
              << '\n';
    // Empty before the first section and a newline afterwards, so blank lines appear between
    // sections but not at the top.
    const char* separator = "";
    for (const BucketEntry* entry : shown) {
        m_out << separator << "== " << Printable(entry->name) << " ==\n";
        separator = "\n";
        std::optional<std::string> text;
        // An empty entry is encoded like the others and shows an empty table. `text` stays unset
        // both for an unreadable entry and for a table that cannot be encoded, and the else branch
        // picks the matching reason.
        if (entry->form != Form::Unreadable) text = JsonSerializer::JsonEncode(entry->table, true, &error);
        if (text) {
            m_out << *text << '\n';
        } else {
            anyUnreadable = true;
            m_out << "unreadable: " << Printable(entry->form == Form::Unreadable ? entry->reason : error)
                  << '\n';
        }
    }
    // Filled just when no names were given, so a dump by name does not end with this line.
    if (!notShown.empty()) {
        m_out << fmt::format("\nAlso kept aside by the game (dump them by name): {}\n",
                             fmt::join(notShown, ", "));
    }
    return anyUnreadable ? kExitDataProblem : kExitOk;
}

// Prints a line for each unreadable or kept-aside entry and then a summary. The exit status
// depends on unreadable live buckets alone, so a file without buckets passes.
int SaveInspector::Verify(const fs::path& dataDir) {
    std::string error;
    std::vector<std::string> leftOut;
    std::optional<StoredSettings::Entries> entries = ReadStore(dataDir, error, leftOut);
    if (!entries) return Fail(error);
    NoteFolderState(dataDir, leftOut);
    size_t buckets = 0, unreadable = 0, keptAside = 0;
    for (const BucketEntry& entry : Collect(*entries)) {
        if (entry.keptAside) {
            // The game already started that bucket afresh; the entry only keeps the old text for people.
            ++keptAside;
            // The name parses again here because Collect marks an entry as kept aside only after
            // ParseKeptAside accepted its key.
            m_out << Printable(entry.name) << ": kept aside by the game when it could not read "
                  << Printable(ParseKeptAside(entry.name)->bucket) << "; not counted\n";
            continue;
        }
        // Counts empty entries too: they are not unreadable, so they pass as readable buckets.
        ++buckets;
        if (entry.form != Form::Unreadable) continue;
        ++unreadable;
        m_out << Printable(entry.name) << ": " << Printable(entry.reason) << '\n';
    }
    auto count = [](size_t n, const char* one, const char* many) {
        return fmt::format("{} {}", n, n == 1 ? one : many);
    };
    // Three buckets with one unreadable and one kept-aside entry give "1 of 3 buckets unreadable,
    // 1 kept-aside entry".
    std::string summary = buckets == 0      ? std::string("no buckets stored")
                          : unreadable == 0 ? count(buckets, "bucket", "buckets") + " readable"
                                            : fmt::format("{} of {} unreadable", unreadable,
                                                          count(buckets, "bucket", "buckets"));
    if (keptAside > 0) summary += ", " + count(keptAside, "kept-aside entry", "kept-aside entries");
    // Like kept-aside entries, moved-aside files are reported but do not fail: the game went on afresh.
    const size_t movedAside = MovedAsideFiles(dataDir).size();
    ListMovedAsideFiles(dataDir);
    if (movedAside > 0) summary += ", " + count(movedAside, "moved-aside file", "moved-aside files");
    m_out << summary << '\n';
    return unreadable == 0 ? kExitOk : kExitDataProblem;
}

// Accepts a bare record or one in JSON quotes and prints its table on one line, a form that Encode
// takes as input.
int SaveInspector::Decode(const std::string& file) {
    std::string text, source, error;
    if (!ReadInput(file, text, source)) return kExitDataProblem;
    if (IsBlank(text)) return Fail(fmt::format("{}: there is no record to read", source));
    // A record copied out of stored_settings.json still wears its JSON quotes: read the text inside.
    if (text[text.find_first_not_of(" \t\r\n")] == '"') {
        std::optional<JsonValue> quoted = JsonSerializer::JsonDecode(text, &error);
        if (!quoted || !quoted->IsString())
            return Fail(fmt::format("{}: not a JSON string: {}", source, Printable(error)));
        // Decoding the JSON string also resolves its escapes, which the record decoder would
        // otherwise meet as raw backslashes.
        text = quoted->AsString();
    }
    std::optional<JsonObject> table = BucketRecord::Decode(text, error);
    if (!table) return Fail(fmt::format("{}: {}", source, Printable(error)));
    std::optional<std::string> json = JsonSerializer::JsonEncode(*table, false, &error);
    if (!json)
        return Fail(fmt::format("{}: the table cannot be written as JSON: {}", source, Printable(error)));
    m_out << *json << '\n';
    return kExitOk;
}

// The reverse of Decode: checks that the input is a JSON object and prints the record made from
// it.
int SaveInspector::Encode(const std::string& file, const fs::path& assetsDir) {
    // The record carries the application version, as the game's own records do; a failure was logged.
    if (!engine::ProjectSettings::Load(assetsDir / "ProjectSettings.json")) return kExitDataProblem;
    std::string text, source, error;
    if (!ReadInput(file, text, source)) return kExitDataProblem;
    if (IsBlank(text)) return Fail(fmt::format("{}: there is no table to read", source));
    std::optional<JsonValue> value = JsonSerializer::JsonDecode(text, &error);
    if (!value) return Fail(fmt::format("{}: not JSON: {}", source, Printable(error)));
    // Valid JSON is not enough: an array or a bare value has no keys to store, and AsObject below
    // expects an object.
    if (!value->IsObject())
        return Fail(fmt::format("{}: a table is a JSON object, this is {}", source, KindOf(*value)));
    std::optional<std::string> record =
        BucketRecord::Encode(value->AsObject(), engine::ProjectSettings::version(), &error);
    if (!record) return Fail(fmt::format("{}: the table cannot be stored: {}", source, Printable(error)));
    m_out << *record << '\n';
    return kExitOk;
}

}  // namespace tools
