/*
 * Keeps typed settings in memory and stores them as one JSON file in a chosen folder. Open resets
 * the state, tidies stray temporary files and loads the file through FileReader, which keeps the
 * sound entries and lists the rest. Getters and setters then touch only memory, and Save writes
 * the whole set through AtomicFile. They share the single Store, whose flags carry what went wrong
 * at load over to the save, so that a save refuses rather than overwrite data that was neither
 * loaded nor set aside.
 */
#include "engine/prefs/StoredSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/base/Utf8.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/CheckedFiles.h"
#include "engine/prefs/DataFolderLock.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Value = StoredSettings::Value;
using Entries = StoredSettings::Entries;

// The state behind the static functions. Close replaces it with a fresh one, so a new field is
// reset by having a default here.
struct Store {
    // Set by Open even when the folder turns out unusable, which lets a save tell a store never
    // opened from one whose folder failed.
    bool opened = false;
    bool usable = false;  // the folder exists and can be searched
    fs::path folder;
    Entries entries;
    // Set by changes to the entries and by a load that left something out. While the store stays
    // open, only a complete write clears it, so a failed save is tried again in full.
    bool dirty = false;
    // A bad file still sits at the real name because moving it aside failed; saving would destroy it.
    bool badFilePending = false;
    // The file exists but could not be read (permissions): saving would replace data never loaded.
    bool unreadFile = false;
    // The bytes of a file some of whose entries were left out, while its copy aside is still to be made.
    std::optional<std::string> originalToCopy;
    std::string badFileReason;
    // Counted so the quit path can tell whether a quit handler saved this very state already.
    uint64_t changes = 0;
    uint64_t saveAttempts = 0;
    uint64_t changesAtLastSave = 0;
    bool lastSaveOk = false;
};

// Built on first use, so values may be set before Open, though Open then discards them. Nothing
// here takes a lock: callers must not use the store from several threads at once.
Store& TheStore() {
    static Store s_store;
    return s_store;
}

std::string Reason(int error) {
    return std::strerror(error);
}

// JSON text of `text`, for messages (keys may hold quotes or control characters) and for the file.
std::string Quote(std::string_view text) {
    // The replace handler turns bytes that are not UTF-8 into U+FFFD where the default one would
    // throw, so a message can quote any key. Text bound for the file was checked earlier and is
    // not altered.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Decides whether a set is a real change. A different type counts as one even when the numbers
// agree, as with int 1 and float 1.0.
bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Bits, not ==: -0 and 0 are different values to keep.
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// Guards the setters: Quote would write bad bytes as U+FFFD, and the key would come back from the
// file under another name. Getters need no such test, since a key that was never stored is just
// not found.
bool CheckKey(const std::string& key, const char* operation) {
    if (IsValidUtf8(key)) return true;
    Debug::LogError(
        fmt::format("StoredSettings.{}: the key is not valid UTF-8 text; nothing was stored.", operation));
    return false;
}

// Marks the store dirty only when something changed. Setting an int 3 to 3 again leaves the change
// counter alone, so the quit path sees no new state; setting it to 3.0f replaces the int and
// counts.
void Put(const std::string& key, Value value) {
    Store& s = TheStore();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        s.entries.emplace(key, std::move(value));
    } else {
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    }
    s.dirty = true;
    ++s.changes;
}

// ---- Reading the file ----

// Reads the whole file through SAX so float values keep their text: converting that text straight to a
// float rounds once, where going through a double could round twice.
class FileReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    // Adds to `out` as each entry closes, so a file that proves unreadable later leaves it partly
    // filled; ParseFile passes a scratch container for this reason.
    explicit FileReader(Entries& out) : m_out(out) {}

    // The first problem that makes the whole file unreadable, "" when its form is sound.
    std::string Problem() const {
        // Syntax comes first, since a file cut short may also seem to lack members. The format
        // comes before the rest, so a file of a newer format is reported as that and not by what
        // else differs in it.
        if (!m_syntaxProblem.empty()) return m_syntaxProblem;
        if (!m_formatProblem.empty()) return m_formatProblem;
        if (!m_problem.empty()) return m_problem;
        if (!m_seenFormat) return "there is no \"format\" member";
        if (!m_seenEntries) return "there is no \"entries\" member";
        return {};
    }
    // Entries and members of a sound file that were left out, the first few described.
    const std::vector<std::string>& Dropped() const { return m_dropped; }
    size_t DroppedCount() const { return m_droppedCount; }

    bool null() override { return OnScalar({Token::Other, 0, 0, 0, "null"}); }
    bool boolean(bool) override { return OnScalar({Token::Other, 0, 0, 0, "true or false"}); }
    // The parser reports numbers with a minus sign here and those without as unsigned; a fraction,
    // an exponent or too many digits for 64 bits makes a number a float.
    bool number_integer(number_integer_t value) override { return OnScalar({Token::Int, value, 0, 0, {}}); }
    bool number_unsigned(number_unsigned_t value) override {
        return OnScalar({Token::Unsigned, 0, value, 0, {}});
    }
    bool number_float(number_float_t value, const string_t& text) override {
        return OnScalar({Token::Float, 0, 0, value, text});
    }
    bool string(string_t& value) override { return OnScalar({Token::String, 0, 0, 0, std::move(value)}); }
    bool binary(binary_t&) override { return false; }  // JSON text has no binary values

    bool start_object(std::size_t) override { return OnOpen(true); }
    bool start_array(std::size_t) override { return OnOpen(false); }
    // No array is ever entered: OnOpen either stops the parse at one or starts a skip, so m_skip
    // is at least 1 here.
    bool end_array() override {
        --m_skip;
        return true;
    }
    // Closes a skipped object or steps one level out, from InEntry to InEntries, then InTop, then
    // Done.
    bool end_object() override {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        if (m_level == Level::InEntry) {
            FinishEntry();
            m_level = Level::InEntries;
        } else if (m_level == Level::InEntries) {
            m_level = Level::InTop;
        } else {
            m_level = Level::Done;
        }
        return true;
    }

    // Notes what the next value belongs to; OnScalar and OnOpen go by m_member or m_entryKey when
    // it arrives.
    bool key(string_t& name) override {
        if (m_skip > 0) return true;
        m_member = Member::Unknown;
        if (m_level == Level::InTop) {
            if (name == "format")
                m_member = Member::Format;
            else if (name == "entries")
                m_member = Member::Entries;
            else
                Drop(fmt::format("unknown member {} at the top level", Quote(name)));
            // With an unknown member the reference lands on m_seenEntries, so both uses below must
            // rule out Unknown first.
            bool& seen = m_member == Member::Format ? m_seenFormat : m_seenEntries;
            if (m_member != Member::Unknown && seen) {
                // A repeated top-level member spoils the whole file, while an unknown one is only
                // left out.
                Note(fmt::format("{} appears twice", Quote(name)));
                m_member = Member::Unknown;
            }
            if (m_member != Member::Unknown) seen = true;
        } else if (m_level == Level::InEntries) {
            m_entryKey = std::move(name);
            // Which of two values was meant cannot be known: neither is kept.
            m_entryRepeated = m_rejectedKeys.count(m_entryKey) != 0;
            // With a key given three times, the first entry is already in m_out when the second
            // arrives: it is erased and reported. The third finds the key only in m_rejectedKeys
            // and is passed over without another message, as is a repeat of an entry rejected for
            // a bad value.
            if (auto earlier = m_out.find(m_entryKey); earlier != m_out.end()) {
                m_out.erase(earlier);
                Reject(m_entryKey, "appears more than once");
                m_entryRepeated = true;
            }
        } else if (m_level == Level::InEntry) {
            if (name == "type")
                m_member = Member::Type;
            else if (name == "value")
                m_member = Member::Value;
            else
                EntryProblem(fmt::format("unknown member {}", Quote(name)));
            bool& seen = m_member == Member::Type ? m_hasType : m_hasValue;
            if (m_member != Member::Unknown && seen) {
                EntryProblem(fmt::format("{} appears twice", Quote(name)));
                m_member = Member::Unknown;
            }
            if (m_member != Member::Unknown) seen = true;
        }
        return true;
    }

    // The parser calls this for malformed text, but not when a handler returns false, which is why
    // OnOpen and OnScalar call Note before they stop the parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        std::string_view text = error.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (!text.empty() && text.front() == '[') {
            size_t close = text.find("] ");
            if (close != std::string_view::npos) text.remove_prefix(close + 2);
        }
        m_syntaxProblem = fmt::format("not valid JSON: {}", text);
        return false;
    }

private:
    // Where the parser stands outside skipped parts. The outer brace leads from Start to InTop,
    // and each entry goes from InEntries to InEntry and back.
    enum class Level { Start, InTop, InEntries, InEntry, Done };
    enum class Member { Unknown, Format, Entries, Type, Value };
    struct Token {
        enum Kind { Int, Unsigned, Float, String, Other } kind;
        int64_t i;
        uint64_t u;
        double d;
        std::string text;  // the string, the float's literal text, or what an Other is
    };

    // A problem of the file as a whole.
    void Note(std::string problem) {
        if (m_problem.empty()) m_problem = std::move(problem);
    }
    // A problem of one entry or member, which is left out while the rest loads.
    void Drop(std::string problem) {
        if (m_dropped.size() < kMaxDescribed) m_dropped.push_back(std::move(problem));
        ++m_droppedCount;
    }
    // Remembering the key keeps a later entry of the same name from being stored as if it were the
    // only one.
    void Reject(const std::string& key, std::string_view problem) {
        m_rejectedKeys.insert(key);
        Drop(fmt::format("entry {}: {}", Quote(key), problem));
    }
    // One such problem costs the whole entry, even if its type and value are sound. The first is
    // kept, and FinishEntry reports it when the entry closes.
    void EntryProblem(const std::string& problem) {
        if (!m_entryProblem) m_entryProblem = problem;
    }

    // Enters the objects the format expects and starts a skip at other objects and arrays. False
    // ends the parse at once, which happens only for a top-level array; after other misfits the
    // rest is still read.
    bool OnOpen(bool object) {
        if (m_skip > 0) {
            // Counts the depth of the skipped part: for an unknown member holding [[1]], m_skip
            // goes 1, 2, then back to 1 and 0 as the brackets close, and normal reading resumes.
            ++m_skip;
            return true;
        }
        const char* what = object ? "an object" : "an array";
        switch (m_level) {
            case Level::Start:
                if (!object) {
                    Note("the top level is an array, not an object");
                    return false;
                }
                m_level = Level::InTop;
                return true;
            case Level::InTop:
                if (m_member == Member::Entries && object) {
                    m_level = Level::InEntries;
                    return true;
                }
                if (m_member == Member::Format)
                    FormatProblem(fmt::format("\"format\" is {}, not a number", what));
                if (m_member == Member::Entries) Note("\"entries\" is an array, not an object");
                break;
            case Level::InEntries:
                if (object) {
                    m_level = Level::InEntry;
                    m_hasType = m_hasValue = false;
                    m_entryProblem.reset();
                    m_type.clear();
                    m_value = Token{Token::Other, 0, 0, 0, what};
                    return true;
                }
                if (!m_entryRepeated) Reject(m_entryKey, "it is an array, not an object");
                break;
            case Level::InEntry:
                if (m_member == Member::Type) EntryProblem(fmt::format("\"type\" is {}, not text", what));
                // Not a problem yet: ConvertValue words the reason once the type is known, "not a
                // number" or "not text".
                if (m_member == Member::Value) m_value = Token{Token::Other, 0, 0, 0, what};
                break;
            case Level::Done:
                break;
        }
        m_skip = 1;  // look no further inside
        return true;
    }

    bool OnScalar(Token value) {
        if (m_skip > 0) return true;
        switch (m_level) {
            case Level::Start:
                Note("the top level is not an object");
                return false;
            case Level::InTop:
                if (m_member == Member::Format)
                    ReadFormat(value);
                else if (m_member == Member::Entries)
                    Note("\"entries\" is not an object");
                break;
            case Level::InEntries:
                if (!m_entryRepeated) Reject(m_entryKey, "it is not an object");
                break;
            case Level::InEntry:
                if (m_member == Member::Type) {
                    if (value.kind == Token::String)
                        m_type = std::move(value.text);
                    else
                        EntryProblem("\"type\" is not text");
                } else if (m_member == Member::Value) {
                    m_value = std::move(value);
                }
                break;
            case Level::Done:
                break;
        }
        return true;
    }

    void FormatProblem(std::string problem) {
        if (m_formatProblem.empty()) m_formatProblem = std::move(problem);
    }

    // Only a plain integer equal to kFormat passes; 1.0 arrives as a float and is refused. The
    // parse goes on after a problem, so a syntax error further down still takes precedence in
    // Problem.
    void ReadFormat(const Token& value) {
        if (value.kind == Token::Unsigned && value.u == static_cast<uint64_t>(StoredSettings::kFormat))
            return;
        if (value.kind == Token::Unsigned && value.u > static_cast<uint64_t>(StoredSettings::kFormat)) {
            FormatProblem(fmt::format("it is of format {}, newer than this version reads ({})", value.u,
                                      StoredSettings::kFormat));
        } else if (value.kind == Token::Unsigned || value.kind == Token::Int) {
            FormatProblem(fmt::format("format {} is unknown", value.kind == Token::Int ? value.i : 0));
        } else {
            FormatProblem("\"format\" is not a whole number");
        }
    }

    // The declared type decides, not the look of the number: 5 under "float" gives 5.0f, and 5.0
    // under "int" gives 5. Returns nothing, with `problem` set, when the two do not fit.
    std::optional<Value> ConvertValue(std::string& problem) {
        auto fail = [&](std::string why) -> std::optional<Value> {
            problem = std::move(why);
            return std::nullopt;
        };
        const Token& v = m_value;
        bool number = v.kind == Token::Int || v.kind == Token::Unsigned || v.kind == Token::Float;
        if (m_type == "int") {
            if (!number) return fail("\"value\" is not a number");
            // 5.0 or 5e0 is still the whole number 5.
            if (v.kind == Token::Float && (!std::isfinite(v.d) || std::trunc(v.d) != v.d))
                return fail("\"value\" is not a whole number");
            // Each kind is compared in its own type before it is narrowed. 2147483647 passes,
            // while 2147483648 arrives as unsigned and fails; 2147483648.0 fails too, as a double
            // holds both limits exactly.
            bool inRange = v.kind == Token::Int        ? v.i >= INT_MIN && v.i <= INT_MAX
                           : v.kind == Token::Unsigned ? v.u <= static_cast<uint64_t>(INT_MAX)
                                                       : v.d >= INT_MIN && v.d <= INT_MAX;
            if (!inRange) return fail("\"value\" is outside the 32-bit integer range");
            if (v.kind == Token::Int) return Value(static_cast<int>(v.i));
            if (v.kind == Token::Unsigned) return Value(static_cast<int>(v.u));
            return Value(static_cast<int>(v.d));
        }
        if (m_type == "float") {
            if (!number) return fail("\"value\" is not a number");
            if (v.kind == Token::Int) return Value(static_cast<float>(v.i));
            if (v.kind == Token::Unsigned) return Value(static_cast<float>(v.u));
            float f = 0;
            auto [end, error] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), f);
            if (end != v.text.data() + v.text.size()) return fail("\"value\" is not a number");
            // from_chars leaves `f` unset on a range error, so the double tells the two cases
            // apart: 1e39 is refused, 1e-60 becomes 0 and -1e-60 becomes -0.
            if (error == std::errc::result_out_of_range) {
                // Too small to tell from zero is zero; too large has no float.
                if (std::fabs(v.d) >= 1) return fail("\"value\" is outside the float range");
                f = std::copysign(0.0f, static_cast<float>(v.d));
            } else if (error != std::errc()) {
                return fail("\"value\" is not a number");
            }
            return Value(f);
        }
        if (m_type == "string") {
            if (v.kind != Token::String) return fail("\"value\" is not text");
            return Value(v.text);
        }
        return fail(fmt::format("unknown type {}", Quote(m_type)));
    }

    // Judges an entry only when its object closes, because "value" may come before "type" and
    // cannot be converted without it. A problem found at a member outranks a missing one.
    void FinishEntry() {
        if (m_entryRepeated) return;  // already left out, and said so
        std::string problem;
        std::optional<Value> value;
        if (m_entryProblem)
            problem = *m_entryProblem;
        else if (!m_hasType)
            problem = "there is no \"type\"";
        else if (!m_hasValue)
            problem = "there is no \"value\"";
        else
            value = ConvertValue(problem);
        if (!value) {
            Reject(m_entryKey, problem);
            return;
        }
        m_out.emplace(m_entryKey, std::move(*value));
    }

    static constexpr size_t kMaxDescribed = 20;

    Entries& m_out;
    Level m_level = Level::Start;
    Member m_member = Member::Unknown;
    int m_skip = 0;
    bool m_seenFormat = false;
    bool m_seenEntries = false;
    std::string m_syntaxProblem;
    std::string m_formatProblem;
    std::string m_problem;
    std::vector<std::string> m_dropped;
    size_t m_droppedCount = 0;

    std::string m_entryKey;
    bool m_entryRepeated = false;
    std::set<std::string, std::less<>> m_rejectedKeys;
    bool m_hasType = false;
    bool m_hasValue = false;
    std::optional<std::string> m_entryProblem;
    std::string m_type;
    Token m_value{Token::Other, 0, 0, 0, {}};
};

// ---- Files ----

// Renames `from` to `to` unless `to` exists. False with errno EEXIST when it does.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    // Android's C library has renameat2 only from API level 30.
#if defined(RENAME_NOREPLACE) && (!defined(__ANDROID__) || __ANDROID_API__ >= 30)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These three mean the call or its flag is unsupported here, so the fallback below is tried.
    // Other errors, EEXIST for a taken name among them, are the answer.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    // No atomic form on this system or file system; the store is single-threaded, so check then rename.
    struct stat info {};
    // lstat and not stat: a symlink whose target is gone still occupies the name, and rename would
    // replace it.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    // ENOENT alone shows the name to be free; after another error, renaming could replace
    // something unseen.
    if (errno != ENOENT) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Writes `bytes` to `to` unless `to` exists (errno EEXIST then), synced so that the copy survives a
// power loss before the cleaned file replaces the original.
bool CopyNoReplace(std::string_view bytes, const fs::path& to) {
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) ok = false;
        if (ok) bytes.remove_prefix(static_cast<size_t>(written));
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // The error of the failed step is kept, as close and unlink can overwrite errno and SetAside
    // decides by it.
    int saved = errno;
    if (::close(fd) != 0 && ok && errno != EINTR) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(to.c_str());
        // EEXIST would read as "take the next name": a failed write is no clash.
        errno = saved == EEXIST ? EIO : saved;
    }
    return ok;
}

// Puts a file that is not ours to read, or a copy of it when `copy` holds its bytes, at the first free
// `<name>.corrupt-<seconds>[-N]`.
bool SetAside(const fs::path& path, const std::string* copy, fs::path& setTo, std::string& reason) {
    // For a path x at second 1000 the names tried are x.corrupt-1000, x.corrupt-1000-2,
    // x.corrupt-1000-3 and so on. They lie beside the original, so a rename stays in its folder.
    const std::string base =
        fmt::format("{}.corrupt-{}", path.native(), static_cast<long long>(std::time(nullptr)));
    for (int attempt = 1; attempt <= 10000; ++attempt) {
        fs::path candidate = attempt == 1 ? base : fmt::format("{}-{}", base, attempt);
        if (copy ? CopyNoReplace(*copy, candidate) : RenameNoReplace(path, candidate)) {
            setTo = std::move(candidate);
            return true;
        }
        // Only a taken name is worth another attempt; a full disk or a missing permission would
        // fail for the next name as well.
        if (errno != EEXIST) {
            reason = fmt::format("{}: {}", candidate.native(), Reason(errno));
            return false;
        }
    }
    reason = fmt::format("every name up to {}-10000 is taken", base);
    return false;
}

bool MoveAside(const fs::path& path, fs::path& movedTo, std::string& reason) {
    return SetAside(path, nullptr, movedTo, reason);
}

std::string FloatText(float value) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // A float must read back as a float: "-0" or "16777216" alone would be read as integers.
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

// Writes what FileReader accepts, one entry to a line, such as "volume": {"type": "int", "value":
// 3}. The separator goes before each entry, first a bare newline and then a comma with one, so no
// comma trails the last.
std::string Serialize(const Entries& entries) {
    std::string text = fmt::format("{{\n    \"format\": {},\n    \"entries\": {{", StoredSettings::kFormat);
    const char* separator = "\n";
    for (const auto& [key, value] : entries) {
        text += separator;
        separator = ",\n";
        text += fmt::format("        {}: {{\"type\": ", Quote(key));
        if (auto* i = std::get_if<int>(&value))
            text += fmt::format("\"int\", \"value\": {}}}", *i);
        else if (auto* f = std::get_if<float>(&value))
            text += fmt::format("\"float\", \"value\": {}}}", FloatText(*f));
        else
            text += fmt::format("\"string\", \"value\": {}}}", Quote(std::get<std::string>(value)));
    }
    text += entries.empty() ? "}\n}\n" : "\n    }\n}\n";
    return text;
}

struct Parsed {
    std::string problem;               // why the whole file is unreadable; "" when its form is sound
    std::vector<std::string> dropped;  // the first few entries left out, described
    size_t droppedCount = 0;
};

// Changes `out` only when the form of the file is sound; otherwise the scratch entries are thrown
// away, so a damaged file does not leave half its values loaded.
Parsed ParseFile(std::string_view bytes, Entries& out) {
    Parsed parsed;
    if (bytes.empty()) {
        parsed.problem = "the file is empty";
        return parsed;
    }
    Entries entries;
    FileReader reader(entries);
    // The result is ignored because Problem covers both ways to stop: a syntax error from the
    // parser and a handler that noted why it returned false.
    nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader);
    parsed.problem = reader.Problem();
    if (!parsed.problem.empty()) return parsed;
    parsed.dropped = reader.Dropped();
    parsed.droppedCount = reader.DroppedCount();
    out = std::move(entries);
    return parsed;
}

// With 25 problems counted this gives 20 descriptions and "and 5 more".
std::vector<std::string> DescribeDropped(const Parsed& parsed) {
    std::vector<std::string> lines = parsed.dropped;
    if (parsed.droppedCount > lines.size())
        lines.push_back(fmt::format("and {} more", parsed.droppedCount - lines.size()));
    return lines;
}

// Copies the original of a file whose bad entries were left out; until that is done, saving would lose
// them for good, so Save tries again and refuses while it fails.
bool CopyOriginalAside(Store& s, const fs::path& path) {
    fs::path copiedTo;
    std::string reason;
    if (SetAside(path, &*s.originalToCopy, copiedTo, reason)) {
        Debug::LogWarning(
            fmt::format("Stored settings file {}: the original, with the entries left out, "
                        "was copied to {}.",
                        path.native(), copiedTo.native()));
        s.originalToCopy.reset();
        return true;
    }
    s.badFileReason = reason;
    return false;
}

// Fills the freshly reset store and sets the flags that SaveEntries checks. A missing file is a
// normal first start. One that cannot be opened stays and blocks saving, a damaged or oversized
// one is moved aside, and one with a few bad entries loads the others and is copied aside.
void Load(Store& s) {
    const fs::path path = s.folder / StoredSettings::kFileName;
    std::string bytes, problem;
    switch (CheckedFiles::Read(path, bytes, problem)) {
        case CheckedFiles::ReadOutcome::Missing:
            return;
        case CheckedFiles::ReadOutcome::Failed:
            // Not corrupt, only out of reach: leave it where it is.
            s.unreadFile = true;
            s.badFileReason = problem;
            Debug::LogError(
                fmt::format("Stored settings file {} could not be opened ({}); started empty, left the "
                            "file in place and will not save over it.",
                            path.native(), problem));
            return;
        case CheckedFiles::ReadOutcome::TooLarge:
            break;  // no settings file is that large: damage, moved aside like any other
        case CheckedFiles::ReadOutcome::Read: {
            const Parsed parsed = ParseFile(bytes, s.entries);
            problem = parsed.problem;
            if (!problem.empty()) break;
            if (parsed.droppedCount == 0) return;
            // The next save writes the file without them, so they are not reported again at every start.
            s.dirty = true;
            ++s.changes;
            // The raw bytes are kept because the left-out entries exist only there. The original
            // also stays at its own name until a save replaces it.
            s.originalToCopy = std::move(bytes);
            fs::path copiedTo;
            std::string copyReason;
            std::string outcome;
            if (SetAside(path, &*s.originalToCopy, copiedTo, copyReason)) {
                s.originalToCopy.reset();
                outcome = fmt::format("copied the original to {}", copiedTo.native());
            } else {
                s.badFileReason = copyReason;
                outcome = fmt::format(
                    "the original could not be copied aside ({}), so it will not be saved "
                    "over",
                    copyReason);
            }
            Debug::LogError(fmt::format("Stored settings file {}: left out {}; kept {} other {} and {}.",
                                        path.native(), fmt::join(DescribeDropped(parsed), "; "),
                                        s.entries.size(), s.entries.size() == 1 ? "entry" : "entries",
                                        outcome));
            return;
        }
    }

    fs::path movedTo;
    std::string moveReason;
    if (MoveAside(path, movedTo, moveReason)) {
        Debug::LogError(
            fmt::format("Stored settings file {} could not be read ({}); moved it to {} and started empty.",
                        path.native(), problem, movedTo.native()));
        return;
    }
    s.badFilePending = true;
    s.badFileReason = problem;
    Debug::LogError(
        fmt::format("Stored settings file {} could not be read ({}) nor moved aside ({}); started empty "
                    "and will not save over it.",
                    path.native(), problem, moveReason));
}

}  // namespace

// Starts over with the given folder and drops the values held before, unsaved ones too. False
// means the folder is unusable, yet setters and getters still work in memory. True does not
// promise that the file was read: Load logs its own problems.
bool StoredSettings::Open(const std::filesystem::path& folder) {
    Close();
    Store& s = TheStore();
    s.opened = true;
    if (folder.empty()) {
        Debug::LogError(
            "Stored settings could not be opened: the folder path is empty; keeping values in memory only.");
        return false;
    }
    std::error_code error;
    s.folder = fs::absolute(folder, error);  // later changes of the working folder must not move the store
    if (error) s.folder = folder;

    std::string reason;
    if (!CheckedFiles::CreatePrivateFolder(s.folder, reason)) {
        Debug::LogError(
            fmt::format("Stored settings folder {} could not be created ({}); keeping values in memory "
                        "only.",
                        s.folder.native(), reason));
        return false;
    }
    if (::access(s.folder.c_str(), X_OK) != 0) {
        Debug::LogError(
            fmt::format("Stored settings folder {} cannot be used ({}); keeping values in memory only.",
                        s.folder.native(), Reason(errno)));
        return false;
    }
    s.usable = true;
    // A temporary file may be another running game's save in progress: tidy only a folder this process
    // holds, or one nobody holds (the game always takes the lock before opening the store).
    if (DataFolderLock::IsHeldHere(s.folder) || !DataFolderLock::IsInUse(s.folder))
        AtomicFile::RemoveLeftovers(s.folder / kFileName);
    Load(s);
    return true;
}

// Reads a settings file without touching the Store, and moves or copies nothing aside. Left-out
// entries are no failure: the others are returned, and `leftOut` is written only then.
std::optional<StoredSettings::Entries> StoredSettings::ReadFile(const std::filesystem::path& file,
                                                                std::string& error,
                                                                std::vector<std::string>* leftOut) {
    std::string bytes;
    switch (CheckedFiles::Read(file, bytes, error)) {
        case CheckedFiles::ReadOutcome::Missing:
            error = "there is no such file";
            return std::nullopt;
        case CheckedFiles::ReadOutcome::Failed:
        case CheckedFiles::ReadOutcome::TooLarge:
            return std::nullopt;
        case CheckedFiles::ReadOutcome::Read:
            break;
    }
    Entries entries;
    const Parsed parsed = ParseFile(bytes, entries);
    if (!parsed.problem.empty()) {
        error = parsed.problem;
        return std::nullopt;
    }
    if (leftOut) *leftOut = DescribeDropped(parsed);
    return entries;
}

// Drops the values without saving them, so call Save first to keep them. The save and change
// counters go back to 0 as well.
void StoredSettings::Close() {
    TheStore() = Store();
}

bool StoredSettings::IsOpen() {
    return TheStore().usable;
}

// Empty until Open gets a folder. After an Open that found the folder unusable it still names the
// file, which the refusals in SaveEntries quote.
std::filesystem::path StoredSettings::FilePath() {
    const Store& s = TheStore();
    return s.folder.empty() ? fs::path() : s.folder / kFileName;
}

void StoredSettings::SetInt(const std::string& key, int value) {
    if (CheckKey(key, "SetInt")) Put(key, value);
}

// Gives the default also when the key holds another type. Nothing is converted: an int 3 read with
// GetFloat yields the default.
int StoredSettings::GetInt(const std::string& key, int defaultValue) {
    const Entries& entries = TheStore().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

void StoredSettings::SetFloat(const std::string& key, float value) {
    if (!CheckKey(key, "SetFloat")) return;
    if (!std::isfinite(value)) {
        // The file holds JSON numbers, which have no infinity or NaN.
        Debug::LogError(
            fmt::format("StoredSettings.SetFloat: {} for key {} is not a finite number; nothing was "
                        "stored.",
                        value, Quote(key)));
        return;
    }
    Put(key, value);
}

float StoredSettings::GetFloat(const std::string& key, float defaultValue) {
    const Entries& entries = TheStore().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

void StoredSettings::SetString(const std::string& key, std::string value) {
    if (!CheckKey(key, "SetString")) return;
    if (!IsValidUtf8(value)) {
        Debug::LogError(
            fmt::format("StoredSettings.SetString: the text for key {} is not valid UTF-8; nothing was "
                        "stored.",
                        Quote(key)));
        return;
    }
    Put(key, std::move(value));
}

std::string StoredSettings::GetString(const std::string& key, std::string defaultValue) {
    const Entries& entries = TheStore().entries;
    auto it = entries.find(key);
    if (it == entries.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

bool StoredSettings::HasKey(const std::string& key) {
    return TheStore().entries.count(key) != 0;
}

// Deleting an absent key does not mark the store, so it causes no write.
void StoredSettings::DeleteKey(const std::string& key) {
    Store& s = TheStore();
    if (s.entries.erase(key) == 0) return;
    s.dirty = true;
    ++s.changes;
}

void StoredSettings::DeleteAll() {
    Store& s = TheStore();
    if (s.entries.empty()) return;
    s.entries.clear();
    s.dirty = true;
    ++s.changes;
}

bool StoredSettings::IsDirty() {
    return TheStore().dirty;
}

// The save itself; Save records its outcome.
static bool SaveEntries() {
    Store& s = TheStore();
    if (!s.opened) {
        Debug::LogError(
            "Stored settings could not be saved: no folder was opened; the values stay in memory.");
        return false;
    }
    const fs::path path = StoredSettings::FilePath();
    if (!s.usable) {
        Debug::LogError(
            fmt::format("Stored settings could not be saved to {}: its folder could not be used when the "
                        "store was opened; the values stay in memory.",
                        path.native()));
        return false;
    }
    if (s.unreadFile) {
        Debug::LogError(
            fmt::format("Stored settings could not be saved to {}: the file there could not be read when "
                        "the store was opened ({}), and saving would replace it; the values stay in memory.",
                        path.native(), s.badFileReason));
        return false;
    }
    if (s.badFilePending) {
        fs::path movedTo;
        std::string reason;
        if (!MoveAside(path, movedTo, reason)) {
            Debug::LogError(
                fmt::format("Stored settings could not be saved to {}: the unreadable file there ({}) "
                            "still cannot be moved aside ({}); the values stay in memory.",
                            path.native(), s.badFileReason, reason));
            return false;
        }
        // Must be cleared once the move is done, or the next save would move aside the good file
        // written by this one.
        s.badFilePending = false;
        Debug::LogWarning(fmt::format("Stored settings file {} that could not be read was moved to {}.",
                                      path.native(), movedTo.native()));
    }
    // The copy has to exist before the write below, which replaces the file that still holds the
    // left-out entries.
    if (s.originalToCopy && !CopyOriginalAside(s, path)) {
        Debug::LogError(
            fmt::format("Stored settings could not be saved to {}: the original file, some of whose entries "
                        "were left out, still cannot be copied aside ({}); the values stay in memory.",
                        path.native(), s.badFileReason));
        return false;
    }
    // Without changes the write is skipped only while something is at the name. If the file was
    // deleted or has just been moved aside, or a first start saves an empty store, it is written
    // although nothing is dirty.
    if (!s.dirty) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) return true;  // the file already holds this state
    }
    std::string text = Serialize(s.entries);
    // A file past the read cap would be moved aside at the next start, every value with it.
    if (text.size() > CheckedFiles::kDefaultMaxBytes) {
        Debug::LogError(
            fmt::format("Stored settings could not be saved to {}: the file would be {}, more than the {} "
                        "a start reads; the previous file stays and the values stay in memory.",
                        path.native(), CheckedFiles::SizeText(text.size()),
                        CheckedFiles::SizeText(CheckedFiles::kDefaultMaxBytes)));
        return false;
    }
    std::string reason;
    // False can also come after the rename, when only the folder sync failed. The store then stays
    // dirty, and the next save writes the same state again.
    if (!AtomicFile::Write(path, text, reason)) {
        Debug::LogError(
            fmt::format("Stored settings could not be saved to {} ({}); the values stay in memory.",
                        path.native(), reason));
        return false;
    }
    s.dirty = false;
    return true;
}

// Records the change counter whether or not the save worked, so that LastSaveResultIfUnchanged
// speaks of the state this call saw.
bool StoredSettings::Save() {
    Store& s = TheStore();
    ++s.saveAttempts;
    s.lastSaveOk = SaveEntries();
    s.changesAtLastSave = s.changes;
    return s.lastSaveOk;
}

uint64_t StoredSettings::SaveAttempts() {
    return TheStore().saveAttempts;
}

// Lets a caller avoid saving the same state twice. If `changes` was 3 when Save ran, its result is
// given until a set or delete makes it 4, even one that restores an old value; after that, and
// before a first Save, there is none.
std::optional<bool> StoredSettings::LastSaveResultIfUnchanged() {
    const Store& s = TheStore();
    if (s.saveAttempts == 0 || s.changes != s.changesAtLastSave) return std::nullopt;
    return s.lastSaveOk;
}

}  // namespace engine
