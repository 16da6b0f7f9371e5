/*
 * Runs the save inspector inside the test process, with string streams for its input, output and
 * errors, and compares exit status and text. Status 0 means success, 1 means data that is missing
 * or cannot be read, and 2 a wrong command line. Data folders are written through StoredSettings,
 * as the game does, or as raw bytes where the file has to be broken or hold what the store would
 * not write. The store is shared by the process, so it is closed before the inspector reads the
 * folder. Snapshots taken before and after a command show that looking changes nothing.
 */
#include "save/SaveInspector.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/savedata/BucketRecord.h"
#include "core/savedata/JsonSerializer.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/app/ProjectSettings.h"
#include "engine/base/Debug.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/StoredSettings.h"
#include "game/ProjectSaveDataInterface.h"

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using tools::SaveInspector;
using TSCore::SaveData::BucketRecord;
using TSCore::SaveData::JsonObject;
using TSCore::SaveData::JsonSerializer;
using TSCore::SaveData::JsonValue;

using Entries = std::vector<std::pair<std::string, StoredSettings::Value>>;

// What one run gave back. RunAsUser leaves `out` empty and uses status -1 when its child could not
// be started or did not exit normally.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Parses a table the tests rely on. On bad text it records a failure and returns an empty table;
// ADD_FAILURE is used because the ASSERT macros cannot return a value.
JsonObject Table(std::string_view json) {
    std::string error;
    std::optional<JsonValue> value = JsonSerializer::JsonDecode(json, &error);
    if (!value || !value->IsObject()) {
        ADD_FAILURE() << "not a table: " << json << " " << error;
        return {};
    }
    return value->AsObject();
}

// Passes the text through the decoder and encoder, so expected output has the serializer's spacing
// and number format whatever the literal looks like. If encoding fails, the marker text makes the
// comparison fail visibly.
std::string Compact(std::string_view json) {
    return JsonSerializer::JsonEncode(Table(json)).value_or("<not encodable>");
}

// Gives the compressed record form. The version is the one the encode test expects from the
// project settings.
std::string Compressed(std::string_view json) {
    return BucketRecord::Encode(Table(json), "0.0.1.0").value_or("<not encodable>");
}

// Gives the uncompressed record form, which is encoded without a version.
std::string Plain(std::string_view json) {
    return BucketRecord::EncodePlain(Table(json)).value_or("<not encodable>");
}

// Returns an empty string for a file that cannot be opened, so a caller cannot tell that from an
// empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the whole file. The folder must exist already, and the stream is closed on return, so
// the inspector sees all the bytes.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file and folder below `folder`: permission bits, then the bytes of files.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Keyed by relative path, so two snapshots compare equal whatever order the folder is walked
    // in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // lstat describes a link itself and not its target.
        struct stat info {};
        EXPECT_EQ(::lstat(entry.path().c_str(), &info), 0);
        // The mode includes the file type: a regular file with rights 644 starts with "100644:".
        // Times are not recorded, so rewriting a file with the same bytes and mode would go
        // unnoticed.
        std::string state = fmt::format("{:o}:", info.st_mode);
        if (entry.is_regular_file()) state += ReadBytes(entry.path());
        files[fs::relative(entry.path(), folder).string()] = state;
    }
    return files;
}

// The time values are strings, not numbers, so a dump must give them back with their quotes.
const std::string kUseStats =
    R"({"stats_boot_count":3, "stats_install_time":"1766000000000", "accumulative_session_time":"125000"})";
const std::string kAudio = R"({"MUSIC_ENABLED":1, "SFX_ENABLED":0})";
// Mixes a whole number, a fraction and a string that itself holds JSON, whose inner quotes must
// stay escaped in a dump.
const std::string kSubmodule =
    R"({"best_score0":120, "progress_reward_current_progress0":0.5, "unlocked_items0":"{\"savedList\":[\"hat\"]}"})";
// Well-formed JSON with all the fields of a compressed record, so reading gets past the parser and
// fails at the Base64 step.
const std::string kBadBase64 = R"({"version":"0.0.1.0", "compressed":true, "data":"not Base64!"})";

// Gives each test its own root folder. The data folder m_dir below it is not made here: Store
// creates it, and tests that write files directly must create it first. This lets a test begin
// with no data folder at all.
class SaveInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "tessel-save-XXXXXX").string();
        // mkdtemp replaces the X's in place and creates the folder, so it needs the string's own
        // writable buffer.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_dir = m_root / "data";
        engine::Debug::SetStderrEnabled(false);
    }

    // The store is closed before its folder is deleted. Project settings are reset because running
    // encode can load others into the process.
    void TearDown() override {
        engine::Debug::SetStderrEnabled(true);
        StoredSettings::Close();
        engine::ProjectSettings::ResetToDefaults();
        // With an error code, a failed clean-up is ignored instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Writes the entries through the store, as the game does, and closes it again.
    void Store(const Entries& entries) {
        // An ASSERT in a helper returns only from the helper: the test goes on, with the failure
        // recorded.
        ASSERT_TRUE(StoredSettings::Open(m_dir));
        for (const auto& [key, value] : entries) {
            // Tries the whole number, then the float. What remains is taken as a string, and
            // std::get would throw if it were anything else.
            if (auto* i = std::get_if<int>(&value))
                StoredSettings::SetInt(key, *i);
            else if (auto* f = std::get_if<float>(&value))
                StoredSettings::SetFloat(key, *f);
            else
                StoredSettings::SetString(key, std::get<std::string>(value));
        }
        ASSERT_TRUE(StoredSettings::Save());
        // The inspector must find the data on disk, and nothing may still hold the folder open.
        StoredSettings::Close();
    }

    // A player's folder: readable buckets of both forms, a broken one, entries kept aside by the game
    // (one of a bucket this game does not have, one with a name meant to upset a terminal) and
    // entries that are not buckets.
    void StorePlayerFolder() {
        // "-10" is stored before "-2" on purpose: neither storage order nor plain text order gives
        // the numeric order the tests expect. BUCKET_BANK looks like a bucket by its name but is
        // not one the game has, so it must be treated like music_volume.
        Store({{"BUCKET_USE_STATS", Compressed(kUseStats)},
               {"Audio", Plain(kAudio)},
               {"BUCKET_GAMEPLAYSUBMODULE", Compressed(kSubmodule)},
               {"BUCKET_GAMEPLAY", kBadBase64},
               {"BUCKET_GAMEPLAY.unreadable", "garbage"},
               {"BUCKET_GAMEPLAY.unreadable-10", "ten"},
               {"BUCKET_GAMEPLAY.unreadable-2", "two"},
               {"OLD_BUCKET.unreadable", "{"},
               {"X\x1b[2J.unreadable", "x"},
               {"BUCKET_BANK", Compressed("{}")},
               {"music_volume", 3}});
    }

    // Takes the arguments without the program name and puts that in front, as main would receive
    // them. Each call uses a new inspector and new streams, so nothing carries over between runs.
    Result Run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        args.insert(args.begin(), "tessel-save");
        const int status = SaveInspector(in, out, err).Run(args);
        return {status, out.str(), err.str()};
    }

    std::string Dir() const { return m_dir.string(); }

    fs::path m_root;
    fs::path m_dir;
};

// A final newline ends the last line and does not add an empty one, so size() is the number of
// lines printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits at runs of blanks and so drops the column padding. It works because no name in these
// tests contains a blank.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

TEST_F(SaveInspectorTest, ListShowsEachBucketEntryWithFormKeysAndSizeInAlignedColumns) {
    StorePlayerFolder();
    const Result r = Run({"list", "--data-dir", Dir()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");

    auto size = [](const std::string& text) { return std::to_string(text.size()); };
    // Known buckets come first in creation order, then the kept-aside entries with "-2" before
    // "-10". BYTES is the length of the stored text, 7 for "garbage", and an unreadable entry has
    // "-" for its keys. The escape character is printed as the four characters \x1b, so it cannot
    // act on a terminal.
    const std::vector<std::vector<std::string>> expected = {
        {"BUCKET", "FORM", "KEYS", "BYTES"},
        {"BUCKET_USE_STATS", "compressed", "3", size(Compressed(kUseStats))},
        {"Audio", "plain", "2", size(Plain(kAudio))},
        {"BUCKET_GAMEPLAYSUBMODULE", "compressed", "3", size(Compressed(kSubmodule))},
        {"BUCKET_GAMEPLAY", "unreadable", "-", size(kBadBase64)},
        {"BUCKET_GAMEPLAY.unreadable", "unreadable", "-", "7"},
        {"BUCKET_GAMEPLAY.unreadable-2", "unreadable", "-", "3"},
        {"BUCKET_GAMEPLAY.unreadable-10", "unreadable", "-", "3"},
        {"OLD_BUCKET.unreadable", "unreadable", "-", "1"},
        {"X\\x1b[2J.unreadable", "unreadable", "-", "1"},
    };
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), expected.size()) << r.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(Fields(lines[i]), expected[i]);
        // Names and forms start in one column each, counts and sizes end in one.
        EXPECT_EQ(lines[i].size(), lines[0].size());
        // The search starts behind the name, because names such as BUCKET_GAMEPLAY.unreadable
        // contain the word that also stands in the FORM column.
        EXPECT_EQ(lines[i].find(expected[i][1], expected[i][0].size()), lines[0].find("FORM"));
        // The last blank stands just before the byte count. Searching backwards from there finds
        // the key count and not an equal digit in the size. Its end must match the end of the
        // four-letter heading KEYS.
        EXPECT_EQ(lines[i].rfind(expected[i][2], lines[i].rfind(' ')) + expected[i][2].size(),
                  lines[0].find("KEYS") + 4);
    }
}

TEST_F(SaveInspectorTest, ListOfAFolderWithoutBucketsSaysSo) {
    Store({{"music_volume", 3}});
    // An entry that is not a bucket does not count, and finding none is still a success.
    const Result r = Run({"list", "--data-dir", Dir()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, fmt::format("no saved-data buckets in {}\n", (m_dir / "stored_settings.json").string()));
}

TEST_F(SaveInspectorTest, DumpJsonIsOneCompactObjectOfTheReadableTablesInCreationOrder) {
    StorePlayerFolder();
    Result r = Run({"dump", "--data-dir", Dir(), "--json"});
    EXPECT_EQ(r.status, 1) << "a bucket is unreadable";
    // The order is that of the game's buckets, and entries that are not buckets are missing
    // without a word.
    EXPECT_EQ(r.out,
              R"({"BUCKET_USE_STATS":{"stats_boot_count":3, "stats_install_time":"1766000000000", )"
              R"("accumulative_session_time":"125000"}, "Audio":{"MUSIC_ENABLED":1, "SFX_ENABLED":0}, )"
              R"("BUCKET_GAMEPLAYSUBMODULE":{"best_score0":120, "progress_reward_current_progress0":0.5, )"
              R"("unlocked_items0":"{\"savedList\":[\"hat\"]}"}})"
              "\n");
    // With --json the reason goes to the error stream, so the output remains one valid JSON
    // object.
    EXPECT_EQ(r.err,
              "tessel-save: left out BUCKET_GAMEPLAY: it is unreadable (\"data\" is not valid Base64)\n");

    // The names are given in reverse, yet the output keeps creation order. The status is 0 because
    // the unreadable bucket was not asked for.
    r = Run({"dump", "--json", "--data-dir", Dir(), "Audio", "BUCKET_USE_STATS"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "{\"BUCKET_USE_STATS\":" + Compact(kUseStats) + ", \"Audio\":" + Compact(kAudio) + "}\n");
    EXPECT_EQ(r.err, "");

    // A kept-aside entry is dumped only by name, and counts as asked for.
    r = Run({"dump", "--json", "--data-dir", Dir(), "BUCKET_GAMEPLAY.unreadable"});
    EXPECT_EQ(r.status, 1);
    // With nothing readable the output is still an object, so a script can parse it.
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_THAT(r.err,
                StartsWith("tessel-save: left out BUCKET_GAMEPLAY.unreadable: it is unreadable (not JSON"));
}

TEST_F(SaveInspectorTest, ReadableDumpShowsThePrettyTablesAndWhyABucketIsUnreadable) {
    StorePlayerFolder();
    auto pretty = [](const std::string& json) {
        // The second argument asks for the indented form.
        return JsonSerializer::JsonEncode(Table(json), true).value_or("");
    };

    Result r = Run({"dump", "--data-dir", Dir(), "BUCKET_GAMEPLAY", "Audio"});
    EXPECT_EQ(r.status, 1);
    // In the readable form the reason takes the place of the table in the output and the error
    // stream stays empty, but the status is still 1.
    EXPECT_EQ(r.out, "== Audio ==\n" + pretty(kAudio) +
                         "\n\n== BUCKET_GAMEPLAY ==\nunreadable: \"data\" is not valid Base64\n");
    EXPECT_EQ(r.err, "");

    r = Run({"dump", "--data-dir", Dir()});
    EXPECT_EQ(r.status, 1);
    // Without names, kept-aside entries are only listed at the end, in the same order as in the
    // list command and with the same escaping.
    EXPECT_EQ(r.out,
              "== BUCKET_USE_STATS ==\n" + pretty(kUseStats) + "\n\n== Audio ==\n" + pretty(kAudio) +
                  "\n\n== BUCKET_GAMEPLAYSUBMODULE ==\n" + pretty(kSubmodule) +
                  "\n\n== BUCKET_GAMEPLAY ==\nunreadable: \"data\" is not valid Base64\n"
                  "\nAlso kept aside by the game (dump them by name): BUCKET_GAMEPLAY.unreadable, "
                  "BUCKET_GAMEPLAY.unreadable-2, BUCKET_GAMEPLAY.unreadable-10, OLD_BUCKET.unreadable, "
                  "X\\x1b[2J.unreadable\n");

    r = Run({"dump", "--data-dir", Dir(), "BUCKET_USE_STATS"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "== BUCKET_USE_STATS ==\n" + pretty(kUseStats) + "\n");
}

TEST_F(SaveInspectorTest, DumpOfANameThatIsNotABucketEntryFails) {
    StorePlayerFolder();
    const std::string file = (m_dir / "stored_settings.json").string();
    struct Case {
        const char* name;
        std::string message;
    };
    // The first two names are not stored at all; the last two are stored but are not buckets, and
    // the message tells these cases apart.
    const std::vector<Case> cases = {
        {"BUCKET_DEVICE",
         fmt::format("there is no bucket \"BUCKET_DEVICE\" in {} (see tessel-save list)", file)},
        {"nonsense", fmt::format("there is no bucket \"nonsense\" in {} (see tessel-save list)", file)},
        {"music_volume",
         "\"music_volume\" is an entry of the stored settings but not a bucket (see tessel-save list)"},
        {"BUCKET_BANK",
         "\"BUCKET_BANK\" is an entry of the stored settings but not a bucket (see tessel-save list)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool json : {false, true}) {
            // A good name comes before the bad one. As the output must stay empty, all names have
            // to be checked before anything is printed.
            std::vector<std::string> args = {"dump", "--data-dir", Dir(), "Audio", c.name};
            if (json) args.push_back("--json");
            const Result r = Run(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "tessel-save: " + c.message + "\n");
        }
    }
}

TEST_F(SaveInspectorTest, VerifyFailsOnlyForAnUnreadableBucketAndSaysWhy) {
    struct Case {
        const char* name;
        Entries entries;
        int status;
        std::string out;
    };
    // Each row gives the stored entries with the exact status and report. In the third row,
    // BUCKET_DEVICE holds an array and Audio a number, while the last entry counts as readable,
    // hence 2 of 3. Kept-aside entries are mentioned but never raise the status.
    const std::vector<Case> cases = {
        {"all readable",
         {{"BUCKET_USE_STATS", Compressed(kUseStats)}, {"Audio", Plain(kAudio)}},
         0,
         "2 buckets readable\n"},
        {"bad Base64",
         {{"BUCKET_USE_STATS", Compressed(kUseStats)},
          {"Audio", Plain(kAudio)},
          {"BUCKET_GAMEPLAY", kBadBase64}},
         1,
         "BUCKET_GAMEPLAY: \"data\" is not valid Base64\n1 of 3 buckets unreadable\n"},
        {"not an object and not text",
         {{"BUCKET_DEVICE", "[1]"}, {"Audio", 5}, {"BUCKET_DEBUG", ""}},
         1,
         "BUCKET_DEVICE: the record is not a JSON object\nAudio: the entry is a whole number, not text\n"
         "2 of 3 buckets unreadable\n"},
        {"kept aside only",
         {{"Audio", Plain(kAudio)}, {"Audio.unreadable", "garbage"}},
         0,
         "Audio.unreadable: kept aside by the game when it could not read Audio; not counted\n"
         "1 bucket readable, 1 kept-aside entry\n"},
        {"no buckets", {{"music_volume", 3}}, 0, "no buckets stored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row needs a folder of its own making; the store has to let go of the old one
        // before it is deleted.
        StoredSettings::Close();
        fs::remove_all(m_dir);
        Store(c.entries);
        const Result r = Run({"verify", "--data-dir", Dir()});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(SaveInspectorTest, EncodeThenDecodeGivesBackTheTable) {
    // Covers the values most easily damaged on the way: negative and large whole numbers, small
    // fractions, escapes, a surrogate pair, null and JSON inside a string. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so it travels as text.
    const std::vector<std::string> tables = {
        "{}",
        R"({"i":-7, "whole":2, "f":0.100000001490116, "tiny":1.5E-07, "big":"9007199254740993", "l":12345678901234})",
        R"({"s":"tab\tquote\" \u00e9 \ud83d\ude00", "n":null, "list":"{\"savedList\":[1, 2]}", "b":1})",
    };
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        const Result encoded = Run({"encode"}, table);
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        ASSERT_THAT(encoded.out, testing::EndsWith("\n"));
        // Drops the newline that the check above has just proved is there, leaving the bare
        // record.
        const std::string record = encoded.out.substr(0, encoded.out.size() - 1);

        // What the game would store: compressed, with the application version of the project.
        std::string error;
        // Starts as the other form, so the check below passes only if Decode really sets it.
        BucketRecord::Form form = BucketRecord::Form::Plain;
        std::optional<JsonObject> stored = BucketRecord::Decode(record, error, &form);
        ASSERT_TRUE(stored) << error;
        EXPECT_EQ(form, BucketRecord::Form::Compressed);
        EXPECT_EQ(*stored, Table(table));
        // Table parses only the outer record here, which is where the version stands; the game's
        // table is inside its data.
        EXPECT_EQ(Table(record).Find("version")->AsString(), "0.0.1.0");

        const Result decoded = Run({"decode"}, record);
        EXPECT_EQ(decoded.status, 0) << decoded.err;
        EXPECT_EQ(decoded.out, Compact(table) + "\n");
    }
}

TEST_F(SaveInspectorTest, DecodeTakesAFilePlainRecordsAndTextCopiedWithItsQuotes) {
    const std::string record = Compressed(kAudio);
    // Encodes the record a second time as a JSON string, which is how it looks when copied out of
    // the settings file. The next check makes sure its inner quotes really are escaped.
    const std::string quoted = JsonSerializer::JsonEncode(JsonValue(record)).value();
    ASSERT_THAT(quoted, StartsWith("\"{\\\"version\\\""));
    fs::create_directories(m_dir);
    WriteBytes(m_dir / "record.txt", record);

    // No argument and "-" both mean standard input. The last row passes empty input, so its record
    // can only come from the file.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"decode"}, Plain(kAudio)},
        {{"decode"}, "  " + quoted + "\n"},
        {{"decode", "-"}, record},
        {{"decode", (m_dir / "record.txt").string()}, ""},
    };
    for (const auto& [args, input] : cases) {
        SCOPED_TRACE(input);
        const Result r = Run(args, input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, Compact(kAudio) + "\n");
    }
}

TEST_F(SaveInspectorTest, EncodeUsesTheVersionOfTheProjectSettingsItIsPointedAt) {
    fs::create_directories(m_root / "assets");
    WriteBytes(m_root / "assets" / "ProjectSettings.json", R"({"version": "9.8.7.6"})");
    const Result r = Run({"encode", "--assets", (m_root / "assets").string()}, kAudio);
    ASSERT_EQ(r.status, 0) << r.err;
    // A version that differs from the default shows that the number is read from the given folder
    // and not built in.
    EXPECT_EQ(Table(r.out).Find("version")->AsString(), "9.8.7.6");
}

TEST_F(SaveInspectorTest, DecodeAndEncodeRefuseWhatIsNotARecordOrATable) {
    const fs::path missing = m_root / "missing.txt";
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string message;  // the start of the one error line
    };
    // Each message begins with where the text came from, either standard input or the path. In the
    // last row the folder exists but holds no ProjectSettings.json, and encode must refuse rather
    // than write a record with some other version.
    const std::vector<Case> cases = {
        {{"decode"}, kBadBase64, "standard input: \"data\" is not valid Base64"},
        {{"decode"}, "[1]", "standard input: the record is not a JSON object"},
        {{"decode"}, " \n", "standard input: there is no record to read"},
        {{"decode"}, "\"unterminated", "standard input: not a JSON string"},
        {{"decode", missing.string()}, "", missing.string() + ": No such file or directory"},
        {{"decode", m_root.string()}, "", m_root.string() + ": it is a folder"},
        {{"encode"}, "[1, 2]", "standard input: a table is a JSON object, this is an array"},
        {{"encode"}, "{\"a\":", "standard input: not JSON"},
        {{"encode"}, "", "standard input: there is no table to read"},
        {{"encode", "--assets", m_root.string()},
         kAudio,
         "Project settings " + (m_root / "ProjectSettings.json").string() + " not loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = Run(c.args, c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, StartsWith("tessel-save: " + c.message));
        // Errors from the parser must not spread over several lines either.
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    }
}

TEST_F(SaveInspectorTest, MissingFolderOrFileIsAClearError) {
    fs::create_directories(m_dir);
    WriteBytes(m_root / "plain-file", "x");
    // Three different causes with three messages: no folder, a file where the folder should be,
    // and a folder without a settings file.
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {m_root / "absent", fmt::format("data folder {} does not exist", (m_root / "absent").string())},
        {m_root / "plain-file", fmt::format("{} is not a folder", (m_root / "plain-file").string())},
        {m_dir, fmt::format("there is no stored_settings.json in {}: nothing has been saved there", Dir())},
    };
    for (const auto& [folder, message] : cases) {
        for (const char* command : {"list", "dump", "verify"}) {
            SCOPED_TRACE(fmt::format("{} {}", command, folder.string()));
            const Result r = Run({command, "--data-dir", folder.string()});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "tessel-save: " + message + "\n");
        }
    }
    // m_dir was made empty above, so one new file from any of the nine runs would show here.
    EXPECT_EQ(Snapshot(m_dir).size(), 0u) << "nothing was created";
}

TEST_F(SaveInspectorTest, NoCommandChangesTheFolderEvenWhenOpeningItWould) {
    const fs::path file = m_dir / "stored_settings.json";
    const std::string leftover = "stored_settings.json.tmp-Ab12Cd";
    // Makes sure the store takes this name for one of its own temporary files. Otherwise opening
    // the store would leave it alone and the last check of the loop would prove nothing.
    ASSERT_TRUE(engine::AtomicFile::IsTemporaryName(file, leftover));
    struct State {
        const char* name;
        std::string file;     // "" keeps what StorePlayerFolder wrote
        const char* problem;  // "" when the file is readable
    };
    // The second state is cut off in the middle of a key. The third is valid JSON but names a
    // format newer than 1, which must be refused and left as it is.
    const std::vector<State> states = {
        {"readable, with a killed save's leftover", "", ""},
        {"truncated", "{\"format\": 1, \"entr", "cannot be read: not valid JSON"},
        {"newer format", R"({"format": 2, "entries": {}})", "cannot be read: it is of format 2"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"list", "--data-dir", Dir()},           {"dump", "--data-dir", Dir()},
        {"dump", "--json", "--data-dir", Dir()}, {"dump", "--data-dir", Dir(), "Audio"},
        {"verify", "--data-dir", Dir()},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        StoredSettings::Close();
        fs::remove_all(m_dir);
        StorePlayerFolder();
        // Written after the store is closed, so the store has no chance to tidy it away before the
        // snapshot.
        WriteBytes(m_dir / leftover, "{\"format\": 1, \"ent");
        if (!state.file.empty()) WriteBytes(file, state.file);
        const std::map<std::string, std::string> before = Snapshot(m_dir);

        for (const auto& command : commands) {
            SCOPED_TRACE(command[0]);
            const Result r = Run(command);
            // True when the text is not empty. For the readable state the status is left
            // unchecked, because it differs by command: the fixture's broken bucket makes verify
            // and a full dump return 1, but not list.
            if (*state.problem) {
                EXPECT_EQ(r.status, 1);
                EXPECT_THAT(r.err,
                            StartsWith(fmt::format("tessel-save: {} {}", file.string(), state.problem)));
            }
            // Compared after each command and not once at the end, so the trace names the command
            // that changed something.
            EXPECT_EQ(Snapshot(m_dir), before);
        }

        // The store itself would have tidied up: the fixture holds what an inspector must not touch.
        ASSERT_TRUE(StoredSettings::Open(m_dir));
        StoredSettings::Close();
        EXPECT_NE(Snapshot(m_dir), before);
    }
}

TEST_F(SaveInspectorTest, UsageErrorsExitWithTwoAndOneLine) {
    // In turn: no command, a misspelt one, a missing folder, an option without its value, a
    // surplus argument, an unknown option, two files for decode, and an option where a command
    // belongs.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"lsit"},
        {"list"},
        {"verify", "--data-dir"},
        {"list", "--data-dir", Dir(), "extra"},
        {"dump", "--data-dir", Dir(), "--bogus"},
        {"decode", "a", "b"},
        {"--version"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(args, " ")));
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, StartsWith("tessel-save: "));
        // A wrong call gets a pointer to the help instead of the whole help text, so the message
        // fits on one line.
        EXPECT_THAT(r.err, HasSubstr("--help"));
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    }
}

TEST_F(SaveInspectorTest, HelpListsTheCommands) {
    const Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* command : {"list", "dump", "decode", "encode", "verify"})
        EXPECT_THAT(r.out, HasSubstr(command));

    // After a command, --help describes that command, here with its own option.
    const Result dump = Run({"dump", "--help"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_THAT(dump.out, HasSubstr("--json"));
}

TEST_F(SaveInspectorTest, BucketNamesFollowTheStoresCreationOrder) {
    ProjectSaveDataInterface game;
    TSCore::SaveData::SaveDataManager manager;
    // Builds the buckets with the game's own delegate, as the game would. If a bucket is added,
    // removed or moved there without the inspector following, the comparison below fails.
    manager.Initialise(&game);
    std::vector<std::string> created;
    for (const auto& bucket : manager.Buckets()) created.push_back(bucket->GetBucketKey());
    EXPECT_EQ(SaveInspector::BucketNames(), created);
}

}  // namespace

namespace {

TEST_F(SaveInspectorTest, FilesTheGameMovedAsideAreNamedButDoNotFailVerify) {
    Store({{"Audio", Plain(kAudio)}});
    // Both names carry the same number; the second has a further "-2", as when two files are set
    // aside at once. Their content does not matter, so even an empty one must be named.
    std::ofstream(m_dir / "stored_settings.json.corrupt-1766480000") << "{broken";
    std::ofstream(m_dir / "stored_settings.json.corrupt-1766480000-2") << "";
    const std::string note = ": a stored-settings file the game could not read in full and set aside";

    Result r = Run({"list", "--data-dir", Dir()});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 2u);
    // The notes follow the table of buckets, so they are looked up from the end.
    EXPECT_EQ(lines[lines.size() - 2], "stored_settings.json.corrupt-1766480000" + note);
    EXPECT_EQ(lines.back(), "stored_settings.json.corrupt-1766480000-2" + note);

    r = Run({"verify", "--data-dir", Dir()});
    EXPECT_EQ(r.status, 0) << r.out;
    // Searched for rather than compared whole, as verify may print more around this summary.
    EXPECT_NE(r.out.find("1 bucket readable, 2 moved-aside files"), std::string::npos) << r.out;
}

// Runs the inspector in a child process that has dropped to `uid`, so that permission bits hold even
// when the tests run as root.
Result RunAsUser(uid_t uid, const std::vector<std::string>& args) {
    // Carries the child's error text back to the parent; the exit status comes back through
    // waitpid. The child's normal output is not sent.
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return {-1, "", "no pipe"};
    pid_t pid = ::fork();
    // The child works on a copy of the test process. It leaves through _exit, so the test
    // program's exit handlers and buffered output are not run a second time.
    if (pid == 0) {
        ::close(pipeFd[0]);
        // Status and text that the parent sees if the change of user fails, so this cannot be
        // mistaken for an answer from the inspector.
        int status = 99;
        std::string err = "could not drop privileges";
        // The group goes first: once the user id is no longer root, the process may not change its
        // group any more.
        if (::setgid(uid) == 0 && ::setuid(uid) == 0) {
            std::istringstream in;
            std::ostringstream out, errStream;
            std::vector<std::string> all = {"tessel-save"};
            all.insert(all.end(), args.begin(), args.end());
            status = SaveInspector(in, out, errStream).Run(all);
            err = errStream.str();
        }
        (void)!::write(pipeFd[1], err.data(), err.size());
        ::_exit(status);
    }
    ::close(pipeFd[1]);
    Result r{-1, "", ""};
    char buffer[4096];
    // Reading ends when no write end is open, which is why the parent closed its own first. It
    // reads before waiting, so a child with much to write cannot block on a full pipe.
    for (ssize_t n; (n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0;)
        r.err.append(buffer, static_cast<size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST_F(SaveInspectorTest, AFolderThatMayNotBeSearchedIsNotCalledEmpty) {
    Store({{"Audio", Plain(kAudio)}});
    // Root passes every permission check, so as root the inspector runs as an ordinary user.
    auto runLimited = [&](const std::vector<std::string>& args) {
        constexpr uid_t kNobody = 65534;
        // Only root can switch to another user. Anyone else is already bound by the permission
        // bits and runs the inspector directly.
        return ::geteuid() == 0 ? RunAsUser(kNobody, args) : Run(args);
    };
    // The parent may be searched, the data folder may not.
    fs::permissions(m_root, fs::perms::owner_all | fs::perms::others_exec);
    // Without the execute bit a folder may be listed by its owner, but nothing in it can be looked
    // up. Other users get no rights at all. Either way the settings file exists but cannot be
    // reached, which must not read as "nothing saved".
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_write);
    const Result r = runLimited({"list", "--data-dir", Dir()});
    // Put back before the checks, so the folder can be deleted whatever they find.
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err,
              fmt::format("tessel-save: {}/stored_settings.json cannot be read: Permission denied (the "
                          "folder {} may not be searched)\n",
                          Dir(), Dir()));

    // A parent that may not be searched hides the data folder itself.
    fs::permissions(m_root, fs::perms::none);
    const Result hidden = runLimited({"verify", "--data-dir", Dir()});
    // Without this, TearDown could not enter the root folder to remove it.
    fs::permissions(m_root, fs::perms::owner_all);
    EXPECT_EQ(hidden.status, 1) << hidden.err;
    EXPECT_EQ(hidden.err,
              fmt::format("tessel-save: data folder {} cannot be read: Permission denied\n", Dir()));
}

TEST_F(SaveInspectorTest, AFolderARunningGameHoldsIsNotedAndNoLockFileIsMade) {
    Store({{"Audio", Plain(kAudio)}});
    // Taken with no lock held, to show that asking whether a game runs leaves no file behind.
    const auto before = Snapshot(m_dir);
    Result r = Run({"list", "--data-dir", Dir()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Snapshot(m_dir), before) << "looking made a lock file";

    // Plays the running game. It is a local, so it stays in place during all three commands below.
    engine::DataFolderLock game;
    std::string error;
    ASSERT_EQ(game.Acquire(m_dir, error), engine::DataFolderLock::Result::Acquired) << error;
    for (const char* command : {"list", "verify", "dump"}) {
        SCOPED_TRACE(command);
        r = Run({command, "--data-dir", Dir()});
        EXPECT_EQ(r.status, 0) << r.err;
        // The note goes to the error stream and the status stays 0, so a script reading the output
        // is not disturbed.
        EXPECT_EQ(r.err, fmt::format(
                             "tessel-save: note: a running game holds {}; it may save again while you look\n",
                             Dir()));
    }
}

TEST_F(SaveInspectorTest, EntriesTheGameWillLeaveOutAndHugeFilesAreReported) {
    fs::create_directories(m_dir);
    // Written as raw text because Store can only write whole numbers, floats and strings, and the
    // test needs an entry of type bool.
    WriteBytes(m_dir / "stored_settings.json",
               R"({"format": 1, "entries": {"Audio": {"type": "string", "value": "{}"}, )"
               R"("bad": {"type": "bool", "value": true}}})");
    Result r = Run({"verify", "--data-dir", Dir()});
    EXPECT_EQ(r.status, 0) << r.err;
    // A damaged entry that is not a bucket is worth a note but does not make verify fail.
    EXPECT_EQ(r.err,
              "tessel-save: note: stored_settings.json: the game will leave out entry \"bad\": unknown type "
              "\"bool\"\n");

    // Sparse, so the test costs no disk; read whole, it would take more memory than any record needs.
    const fs::path file = m_dir / "stored_settings.json";
    // 64 shifted left by 20 is 67108864 bytes, or 64 MiB; the extra byte makes this the smallest
    // size that is refused.
    fs::resize_file(file, (uintmax_t{64} << 20) + 1);
    r = Run({"list", "--data-dir", Dir()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              fmt::format("tessel-save: {} cannot be read: it is larger than 64 MiB\n", file.string()));
    // The refused file keeps its size: it was neither cut short nor replaced.
    EXPECT_EQ(fs::file_size(file), (uintmax_t{64} << 20) + 1);
}

TEST_F(SaveInspectorTest, DecodeReadsOnlyRegularFiles) {
    fs::create_directories(m_dir);
    const fs::path fifo = m_dir / "pipe";
    // Nothing ever writes to this pipe, so opening it for reading would wait forever, while
    // /dev/zero would never end. The inspector therefore has to check the kind of file before it
    // reads.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& file : {std::string("/dev/zero"), fifo.string()}) {
        const Result r = Run({"decode", file});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, fmt::format("tessel-save: {}: it is not a regular file\n", file));
    }
    // A folder is not a regular file either, but it gets its own message.
    EXPECT_EQ(Run({"decode", Dir()}).err, fmt::format("tessel-save: {}: it is a folder\n", Dir()));
}

}  // namespace
