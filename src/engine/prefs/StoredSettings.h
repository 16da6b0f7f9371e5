#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The process-wide store of small named values (ints, floats, text) kept in one file,
// `<folder>/stored_settings.json`. Main thread only. Writes change memory; Save writes the file
// crash-safely, so the file always holds one complete earlier or later state.
//
// Keys are any valid UTF-8 text, the empty key included. Setting a key of another type replaces its
// type; a getter of a key stored under another type returns its default. Text that is not valid UTF-8
// and non-finite floats cannot be stored: such a Set logs an error and changes nothing.
//
// File: {"format": 1, "entries": {"<key>": {"type": "int"|"float"|"string", "value": ...}}}, one entry
// a line, keys in byte order, floats in the shortest text that reads back to the same bits. A file that
// is not JSON, not of this outer form, of a newer format or larger than 64 MiB is moved aside to
// `stored_settings.json.corrupt-<unix seconds>[-N]`, never deleted, and the store starts empty. In a
// file of sound form, an entry that is not well-formed (bad value, unknown type, a key given twice) or
// an unknown top-level member is left out with an error naming it, the rest loads, and the original is
// copied to that name; the next save writes the file without them.
// Readers of hand-made files also take an int spelled 5.0 or 5e0, a float spelled as an integer,
// any member order and a leading byte order mark.
class StoredSettings {
public:
    StoredSettings() = delete;

    static constexpr const char* kFileName = "stored_settings.json";
    static constexpr int kFormat = 1;

    // One stored value and every value of a file, as tools see them.
    using Value = std::variant<int, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    // Reads a stored-settings file for tools that must not change it: the checks of Open, but the
    // store in memory is left as it is and nothing on disk is moved, removed or written. nullopt with
    // one line in `error` when the file is missing, cannot be read or is not of the form above. Entries
    // Open would leave out are left out here too, and described in `leftOut` (empty when none).
    static std::optional<Entries> ReadFile(const std::filesystem::path& file, std::string& error,
                                           std::vector<std::string>* leftOut = nullptr);

    // Makes `folder` the store's home, creating it (and missing parents) with mode 0700, and loads
    // the file in it. Memory held from an earlier Open is discarded unsaved. False when the folder
    // cannot be created or used; the store then works in memory only and Save fails. Temporary files
    // of killed saves are removed, unless another process holds the folder's DataFolderLock: they may
    // be that running game's save in progress.
    static bool Open(const std::filesystem::path& folder);
    // Forgets the folder and every value in memory, without saving.
    static void Close();
    // True after an Open that succeeded, until Close or the next Open.
    static bool IsOpen();
    static std::filesystem::path FilePath();

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, std::string value);
    static std::string GetString(const std::string& key, std::string defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // True when memory differs from what was last loaded or saved.
    static bool IsDirty();
    // Writes memory to the file. An unchanged store is only written when the file is missing.
    // On failure logs one error, keeps memory (still dirty) and the old file, and returns false.
    static bool Save();
    // Saves tried since the store was opened, and the last one's result while nothing changed after
    // it (nullopt once something did): the quit path uses them not to try, and report, a second time
    // what a quit handler just saved.
    static uint64_t SaveAttempts();
    static std::optional<bool> LastSaveResultIfUnchanged();
};

}  // namespace engine
