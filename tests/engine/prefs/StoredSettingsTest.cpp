/*
 * Runs the settings store against real folders and files: values go in through the setters, Save
 * writes them as JSON, and a Close followed by Open reads them back as a restart would. The store
 * is shared by the whole process, so the fixture closes it after each test and gives each test a
 * folder of its own. Logged errors are gathered in m_errors, and the tests check their number and
 * wording beside the files on disk. Besides plain round trips, the tests damage the file, block
 * its reading or writing, and kill a child process while it saves.
 */
#include "engine/prefs/StoredSettings.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;
using namespace std::string_literals;

// Opens at the end so that tellg gives the size. If the file cannot be opened tellg gives -1,
// which max turns into 0, and the result is an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Replaces the whole file; the stream closes on return, so the bytes are there for whoever opens
// the file next.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A set compares without regard to listing order, and comparing it whole also catches a stray
// temporary or copy that a check for single names would miss.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The mask drops the file type and keeps the permission bits: a regular file's 0100600 becomes
// 0600.
unsigned Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Floats are compared by their bits where the sign of zero matters: 0.0f == -0.0f holds, but the
// bits are 0x00000000 and 0x80000000.
uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Checks that `doc` is exactly {"format": 1, "entries": {"<key>": {"type": ..., "value": ...}}}.
::testing::AssertionResult HasExactForm(const nlohmann::json& doc) {
    // Exactly two members, and the checks below require two given names, so nothing extra can hide
    // in the document.
    if (!doc.is_object() || doc.size() != 2)
        return ::testing::AssertionFailure() << "top level: " << doc.dump();
    // The type is checked as well because the JSON library finds 1.0 equal to 1. The contains test
    // has to come first: operator[] on a const document needs the key to exist.
    if (!doc.contains("format") || !doc["format"].is_number_unsigned() || doc["format"] != 1)
        return ::testing::AssertionFailure() << "format: " << doc.dump();
    if (!doc.contains("entries") || !doc["entries"].is_object())
        return ::testing::AssertionFailure() << "entries: " << doc.dump();
    for (const auto& [key, entry] : doc["entries"].items()) {
        if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") || !entry.contains("value"))
            return ::testing::AssertionFailure() << "entry " << key << ": " << entry.dump();
        const auto& type = entry["type"];
        const auto& value = entry["value"];
        // The kind of number must fit the stated type, so a float with a whole value has to be
        // written with a point or exponent: 3.0 passes as "float", 3 does not.
        bool ok = (type == "int" && value.is_number_integer()) ||
                  (type == "float" && value.is_number_float()) || (type == "string" && value.is_string());
        if (!ok) return ::testing::AssertionFailure() << "entry " << key << ": " << entry.dump();
    }
    return ::testing::AssertionSuccess();
}

// Gives each test a fresh root folder, collects logged errors and resets the shared store
// afterwards.
class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "stored-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // Not created here, so that Open has to make it. Tests that need a file in it beforehand
        // create the folder themselves.
        m_dir = m_root / "data";
        engine::Debug::SetStderrEnabled(false);
        m_listener = [this](const std::string& message, const std::string&, engine::LogType type) {
            // Only errors count, so that a test can demand exactly one or none.
            if (type == engine::LogType::Error) m_errors.push_back(message);
        };
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }

    // The listener goes first, as it captures `this` and must not be called once the fixture is
    // gone.
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        StoredSettings::Close();
        std::error_code ignored;
        // Some tests take permissions away. The owner's are put back before the removal, or a
        // folder left read-only by a test that stopped early could not be emptied. The folder may
        // not exist, so errors are ignored.
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root, ignored);
    }

    fs::path File() const { return m_dir / StoredSettings::kFileName; }

    // Forgets memory and loads what is on disk, as a restart would.
    void Reopen() {
        StoredSettings::Close();
        ASSERT_TRUE(StoredSettings::Open(m_dir));
    }

    // parse throws on text that is not JSON, which fails the calling test.
    nlohmann::json ReadJson() const { return nlohmann::json::parse(ReadBytes(File())); }

    fs::path m_root;
    fs::path m_dir;
    std::vector<std::string> m_errors;
    // Held for the length of the test because TearDown needs the same delegate to unsubscribe.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener;
};

// Writes the awkward values of each type, saves, reloads, and expects every one back exactly,
// floats to the bit.
TEST_F(StoredSettingsTest, ValuesSurviveSaveAndReopen) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    EXPECT_EQ(StoredSettings::FilePath(), m_dir / "stored_settings.json");

    const std::vector<int> ints = {0, 1, -1, INT_MIN, INT_MAX, 123456789};
    // Both zeros, values below FLT_MIN that have lost precision, and both ends of the range.
    // 16777217 is 2^24 + 1, which a float cannot hold, so that literal is already 16777216.0f.
    const std::vector<float> floats = {
        0.1f,        -0.0f,       0.0f,        std::numeric_limits<float>::denorm_min(),
        FLT_MIN / 3, FLT_MIN,     FLT_MAX,     -FLT_MAX,
        1e10f,       16777216.0f, 16777217.0f, -3.25e-38f,
        1.0f / 3.0f};
    // The text with a nul needs the `s` suffix, or it would end at the nul. One literal is split
    // before the "e" because that letter would otherwise be read as another digit of \x9f. The
    // last text looks like a settings file and must still come back as plain text.
    const std::vector<std::string> strings = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        "controls \x01\x02\n\r\t\x1f\x7f and a nul: \0 end"s,
        "Gr\xc3\xbc\xc3\x9f"
        "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
        "{\"format\": 2}",
    };
    for (size_t i = 0; i < ints.size(); ++i) StoredSettings::SetInt(fmt::format("int{}", i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) StoredSettings::SetFloat(fmt::format("float{}", i), floats[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        StoredSettings::SetString(fmt::format("string{}", i), strings[i]);
    // Keys are text like any other, the empty one included.
    StoredSettings::SetInt("", 5);
    // Quotes, a backslash and a newline in a key need the same escaping as in a value.
    StoredSettings::SetString("key \"with\" \\ \n and \xc3\xa9", "odd key");

    // A spread of arbitrary bit patterns checks the shortest-text writing for every exponent range.
    std::mt19937 rng(20240611);
    std::vector<float> random;
    // Infinities and NaNs are passed over, since the store refuses them; the loop runs until 3000
    // finite values are found. The fixed seed gives the same values on each run.
    while (random.size() < 3000) {
        float value = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (std::isfinite(value)) random.push_back(value);
    }
    for (size_t i = 0; i < random.size(); ++i) StoredSettings::SetFloat(fmt::format("r{}", i), random[i]);

    ASSERT_TRUE(StoredSettings::Save());
    Reopen();
    // Loading is not a change, so there is nothing to save yet.
    EXPECT_FALSE(StoredSettings::IsDirty());

    // The default 42 is in neither list, so a lost key cannot pass as a stored value.
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(StoredSettings::GetInt(fmt::format("int{}", i), 42), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) {
        EXPECT_EQ(Bits(StoredSettings::GetFloat(fmt::format("float{}", i), 42)), Bits(floats[i]))
            << floats[i];
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(StoredSettings::GetString(fmt::format("string{}", i), "missing"), strings[i]);
    }
    EXPECT_EQ(StoredSettings::GetInt("", 0), 5);
    EXPECT_EQ(StoredSettings::GetString("key \"with\" \\ \n and \xc3\xa9"), "odd key");
    // Stops at the first difference, where EXPECT could print thousands of them.
    for (size_t i = 0; i < random.size(); ++i) {
        ASSERT_EQ(Bits(StoredSettings::GetFloat(fmt::format("r{}", i))), Bits(random[i])) << random[i];
    }
    EXPECT_TRUE(m_errors.empty());
}

// A key holds one value of one type. Setting another type replaces it, and a getter of the wrong
// type gives its default instead of converting.
TEST_F(StoredSettingsTest, TypesReplaceEachOtherAndMismatchesGiveTheDefault) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    EXPECT_FALSE(StoredSettings::HasKey("k"));
    EXPECT_EQ(StoredSettings::GetInt("k"), 0);
    EXPECT_EQ(StoredSettings::GetInt("k", -7), -7);
    EXPECT_EQ(StoredSettings::GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(StoredSettings::GetString("k", "dflt"), "dflt");

    StoredSettings::SetInt("k", 3);
    // The stored int 3 does not become 3.0f.
    EXPECT_EQ(StoredSettings::GetFloat("k", 9.0f), 9.0f);
    EXPECT_EQ(StoredSettings::GetString("k", "dflt"), "dflt");
    StoredSettings::SetFloat("k", 1.5f);
    EXPECT_EQ(StoredSettings::GetInt("k", -1), -1);
    EXPECT_EQ(StoredSettings::GetFloat("k"), 1.5f);
    // Text that looks like a number stays text: GetInt below gives its default, not 3.
    StoredSettings::SetString("k", "3");
    EXPECT_EQ(StoredSettings::GetInt("k", -1), -1);
    EXPECT_EQ(StoredSettings::GetFloat("k", -1.0f), -1.0f);
    EXPECT_TRUE(StoredSettings::HasKey("k"));

    ASSERT_TRUE(StoredSettings::Save());
    // The type has to come back from the file too, not only from memory.
    Reopen();
    EXPECT_EQ(StoredSettings::GetString("k"), "3");
    EXPECT_EQ(StoredSettings::GetInt("k", -1), -1);
    EXPECT_EQ(ReadJson()["entries"]["k"]["type"], "string");
}

// A deleted key must disappear from the file as well, or it would return at the next start.
TEST_F(StoredSettingsTest, DeletionsAreSavedToo) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    StoredSettings::SetInt("a", 1);
    StoredSettings::SetFloat("b", 2);
    StoredSettings::SetString("c", "three");
    ASSERT_TRUE(StoredSettings::Save());

    StoredSettings::DeleteKey("b");
    // Deleting a key that is not there is no error and must not upset the save that follows.
    StoredSettings::DeleteKey("never there");
    ASSERT_TRUE(StoredSettings::Save());
    Reopen();
    EXPECT_TRUE(StoredSettings::HasKey("a"));
    EXPECT_FALSE(StoredSettings::HasKey("b"));
    EXPECT_EQ(StoredSettings::GetString("c"), "three");

    StoredSettings::DeleteAll();
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    ASSERT_TRUE(StoredSettings::Save());
    Reopen();
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_FALSE(StoredSettings::HasKey("c"));
    // An emptied store still writes "entries" as an empty object, because a file without it is
    // treated as damaged.
    EXPECT_EQ(ReadJson(), nlohmann::json::parse(R"({"format": 1, "entries": {}})"));
}

// Follows the dirty flag through changes and non-changes, then shows what Save does when the flag
// is clear.
TEST_F(StoredSettingsTest, DirtyOnlyWhenSomethingChanged) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    EXPECT_FALSE(StoredSettings::IsDirty());
    // Removing what is not there changes nothing, so neither call may mark an empty store dirty.
    StoredSettings::DeleteKey("absent");
    StoredSettings::DeleteAll();
    EXPECT_FALSE(StoredSettings::IsDirty());

    StoredSettings::SetFloat("f", 0.0f);
    EXPECT_TRUE(StoredSettings::IsDirty());
    ASSERT_TRUE(StoredSettings::Save());
    EXPECT_FALSE(StoredSettings::IsDirty());
    // Setting the value already held is not a change.
    StoredSettings::SetFloat("f", 0.0f);
    EXPECT_FALSE(StoredSettings::IsDirty());
    StoredSettings::SetFloat("f", -0.0f);  // equal by ==, but a different value to keep
    EXPECT_TRUE(StoredSettings::IsDirty());
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::SetInt("f", 0);  // same number, other type
    EXPECT_TRUE(StoredSettings::IsDirty());
    ASSERT_TRUE(StoredSettings::Save());

    // An unchanged store leaves an existing file alone...
    const std::string byHand = R"({"format": 1, "entries": {"other": {"type": "int", "value": 9}}})";
    // Changes the file behind the store's back, to tell whether the next Save writes.
    WriteBytes(File(), byHand);
    // Reports success without writing, as memory is unchanged since the last save.
    ASSERT_TRUE(StoredSettings::Save());
    EXPECT_EQ(ReadBytes(File()), byHand);
    // ...but writes one that has gone missing.
    fs::remove(File());
    ASSERT_TRUE(StoredSettings::Save());
    Reopen();
    // The new file was made from memory: "f" is the int set last, and "other", which was only ever
    // in the hand-made file, is gone.
    EXPECT_EQ(StoredSettings::GetInt("f", -1), 0);
    EXPECT_FALSE(StoredSettings::HasKey("other"));
}

// Checks the saved text itself, since other tools may read the file. The keys are set out of order
// so that the sorting has something to do.
TEST_F(StoredSettingsTest, FileHasTheDocumentedForm) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    StoredSettings::SetString("zeta", "last");
    StoredSettings::SetInt("alpha", -12);
    StoredSettings::SetFloat("beta", 0.1f);
    StoredSettings::SetFloat("gamma", -0.0f);
    // A whole number stored as a float has to stay recognisable as one, which the check on "delta"
    // below looks for.
    StoredSettings::SetFloat("delta", 16777216.0f);
    StoredSettings::SetString("\xc3\xa9t\xc3\xa9", "non-ASCII key");
    ASSERT_TRUE(StoredSettings::Save());

    const std::string text = ReadBytes(File());
    nlohmann::json doc = nlohmann::json::parse(text);
    EXPECT_TRUE(HasExactForm(doc));
    EXPECT_EQ(doc["entries"].size(), 6u);
    EXPECT_EQ(doc["entries"]["alpha"], (nlohmann::json{{"type", "int"}, {"value", -12}}));
    EXPECT_EQ(doc["entries"]["zeta"], (nlohmann::json{{"type", "string"}, {"value", "last"}}));
    EXPECT_EQ(doc["entries"]["beta"]["type"], "float");
    EXPECT_EQ(Bits(doc["entries"]["beta"]["value"].get<float>()), Bits(0.1f));
    // A comparison with 0.0 would pass for either zero, so the sign is looked at directly.
    EXPECT_TRUE(std::signbit(doc["entries"]["gamma"]["value"].get<double>()));
    EXPECT_TRUE(doc["entries"]["delta"]["value"].is_number_float());

    // Shortest text for floats, and keys in byte order in the text itself.
    EXPECT_NE(text.find("\"value\": 0.1}"), std::string::npos) << text;
    // The order is taken from the raw text because the parsed document sorts its keys by itself.
    // The quotes around each name keep it from matching inside another word. The accented key
    // begins with byte 0xc3 and so comes after "zeta".
    std::vector<size_t> positions;
    for (const char* key :
         {"\"alpha\"", "\"beta\"", "\"delta\"", "\"gamma\"", "\"zeta\"", "\"\xc3\xa9t\xc3\xa9\""}) {
        positions.push_back(text.find(key));
        ASSERT_NE(positions.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << text;
}

// The file need not look as Save writes it: a byte order mark, any member order and other
// spellings of the same numbers are accepted.
TEST_F(StoredSettingsTest, HandWrittenFileLoads) {
    fs::create_directories(m_dir);
    // Other member order, other spacing, escapes and number spellings a tool might write.
    WriteBytes(File(),
               "\xef\xbb\xbf{ \"entries\" : {\n"
               "  \"i\": {\"value\": 2147483647, \"type\": \"int\"},\n"
               "  \"whole\": {\"type\": \"int\", \"value\": -5.0e0},\n"
               "  \"max\": {\"type\": \"int\", \"value\": 2147483647.0},\n"
               "  \"min\": {\"type\": \"int\", \"value\": -2.147483648e9},\n"
               "  \"f\": {\"type\": \"float\", \"value\": 3},\n"
               "  \"g\": {\"type\": \"float\", \"value\": 1.5E-3},\n"
               "  \"tiny\": {\"type\": \"float\", \"value\": 1e-60},\n"
               "  \"s\": {\"type\": \"string\", \"value\": \"a\\u00e9\\ud83d\\ude00\\n\"}\n"
               "}, \"format\": 1}");
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
    EXPECT_EQ(StoredSettings::GetInt("i"), INT_MAX);
    // -5.0e0 has a point and an exponent but is a whole number, so it is a valid int.
    EXPECT_EQ(StoredSettings::GetInt("whole"), -5);
    EXPECT_EQ(StoredSettings::GetInt("max"), INT_MAX) << "the range's ends are in it, however spelt";
    EXPECT_EQ(StoredSettings::GetInt("min"), INT_MIN);
    EXPECT_EQ(StoredSettings::GetFloat("f"), 3.0f);
    EXPECT_EQ(StoredSettings::GetFloat("g"), 1.5e-3f);
    // 1e-60 is far below the smallest float, about 1.4e-45, so it loads as zero. The default of 1
    // shows that the key was found.
    EXPECT_EQ(Bits(StoredSettings::GetFloat("tiny", 1)), Bits(0.0f));
    EXPECT_EQ(StoredSettings::GetString("s"), "a\xc3\xa9\xf0\x9f\x98\x80\n");
    // A different spelling of the same values is no reason to rewrite the file.
    EXPECT_FALSE(StoredSettings::IsDirty());
}

// A whole damaged file and a piece of the message it must lead to.
struct CorruptCase {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the logged explanation
};

// Files not of the outer form; a file of sound form with bad entries keeps the good ones (see
// StoredSettingsRecoveryTest).
TEST_F(StoredSettingsTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
    // A sound file with two entries, used below cut short and with a character added, so that the
    // damage alone is to blame. Neither "a" nor "b" may be rescued from it.
    const std::string good =
        R"({"format": 1, "entries": {"a": {"type": "int", "value": 1}, "b": {"type": "string", "value": "x"}}})";
    // Wraps `body` as the single entry "a" of an otherwise sound file.
    auto entry = [](const std::string& body) { return R"({"format": 1, "entries": {"a": )" + body + "}}"; };
    // Each reason shows which check caught the file. An empty file has a reason of its own, while
    // one of blanks is merely invalid JSON. The file of format 2 also holds a type unknown to
    // format 1, yet must be reported as newer: the format is judged before the entries.
    const std::vector<CorruptCase> cases = {
        {"not JSON", "this is not json", "not valid JSON"},
        {"truncated", good.substr(0, good.size() / 2 + 3), "not valid JSON"},
        {"empty", "", "empty"},
        {"only whitespace", "  \n", "not valid JSON"},
        {"trailing garbage", good + "x", "not valid JSON"},
        {"invalid UTF-8", entry(R"({"type": "string", "value": ")" + std::string("\xc3\x28") + "\"}"),
         "UTF-8"},
        {"top level array", R"([{"format": 1, "entries": {}}])", "top level"},
        {"top level number", "1", "top level"},
        {"format zero", R"({"format": 0, "entries": {}})", "format 0"},
        {"newer format", R"({"format": 2, "entries": {"a": {"type": "bool", "value": true}}})", "newer"},
        {"format as text", R"({"format": "1", "entries": {}})", "\"format\""},
        {"no format", R"({"entries": {}})", "\"format\""},
        {"no entries", R"({"format": 1})", "\"entries\""},
        {"entries an array", R"({"format": 1, "entries": []})", "\"entries\""},
    };
    const std::regex corruptName(R"(stored_settings\.json\.corrupt-[0-9]+(-[0-9]+)?)");
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The store and folder are shared by all rounds; starting empty lets the check below
        // demand a single file.
        StoredSettings::Close();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        WriteBytes(File(), c.bytes);
        m_errors.clear();

        // Damage does not make Open fail: the program starts with an empty store.
        EXPECT_TRUE(StoredSettings::Open(m_dir));
        EXPECT_FALSE(StoredSettings::HasKey("a"));
        EXPECT_FALSE(StoredSettings::HasKey("b"));
        EXPECT_FALSE(fs::exists(File()));

        std::set<std::string> names = Names(m_dir);
        // The moved file is the only one left, so its name can be taken from the set without
        // knowing the time in it.
        ASSERT_EQ(names.size(), 1u);
        const std::string moved = *names.begin();
        EXPECT_TRUE(std::regex_match(moved, corruptName)) << moved;
        EXPECT_EQ(ReadBytes(m_dir / moved), c.bytes);

        // One line has to tell the whole story: the original path, the new path and the reason.
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_NE(m_errors[0].find(File().string()), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find((m_dir / moved).string()), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find(c.reason), std::string::npos) << m_errors[0];
        EXPECT_EQ(m_errors[0].find('\n'), std::string::npos) << m_errors[0];

        // A save afterwards writes a fresh file beside the kept one.
        StoredSettings::SetInt("after", 1);
        EXPECT_TRUE(StoredSettings::Save());
        EXPECT_EQ(ReadBytes(m_dir / moved), c.bytes);
        EXPECT_TRUE(HasExactForm(ReadJson()));
    }
}

// Several damaged files in a short time must each be kept under a name of their own, and names
// already taken must be left alone.
TEST_F(StoredSettingsTest, MovedAsideFilesNeverOverwriteEachOther) {
    fs::create_directories(m_dir);
    // Taking the names of the next few seconds forces the same-second suffixes however slow the run is.
    const long long now = static_cast<long long>(std::time(nullptr));
    // Four seconds' worth of plain names are taken, so a file moved aside in that time needs a
    // second number.
    for (long long t = now; t < now + 4; ++t) {
        WriteBytes(m_dir / fmt::format("stored_settings.json.corrupt-{}", t),
                   fmt::format("placeholder {}", t));
    }
    std::vector<std::string> moved;
    for (int i = 0; i < 3; ++i) {
        WriteBytes(File(), fmt::format("broken {}", i));
        // Taken while the damaged file is in place, so it counts as one of the names.
        std::set<std::string> before = Names(m_dir);
        m_errors.clear();
        ASSERT_TRUE(StoredSettings::Open(m_dir));
        ASSERT_EQ(m_errors.size(), 1u);
        std::set<std::string> after = Names(m_dir);
        ASSERT_EQ(after.size(), before.size());  // the file went, one new name came
        EXPECT_FALSE(after.count("stored_settings.json"));
        for (const std::string& name : after) {
            // The one name that was not there before is where this round's file went.
            if (!before.count(name)) moved.push_back(name);
        }
        ASSERT_EQ(moved.size(), static_cast<size_t>(i + 1));
        // The second number is required here, unlike in the other patterns: with `corrupt-T`
        // taken, the name has to be of the form `corrupt-T-1`.
        EXPECT_TRUE(
            std::regex_match(moved.back(), std::regex(R"(stored_settings\.json\.corrupt-[0-9]+-[0-9]+)")))
            << moved.back();
        EXPECT_EQ(ReadBytes(m_dir / moved.back()), fmt::format("broken {}", i));
    }
    // A set drops repeats, so three left means three different names.
    EXPECT_EQ(std::set<std::string>(moved.begin(), moved.end()).size(), 3u);
    // The placeholders still hold their own text, so none was overwritten.
    for (long long t = now; t < now + 4; ++t) {
        EXPECT_EQ(ReadBytes(m_dir / fmt::format("stored_settings.json.corrupt-{}", t)),
                  fmt::format("placeholder {}", t));
    }
}

TEST_F(StoredSettingsTest, FileThatCannotBeOpenedStaysWhereItIs) {
    // A folder in the file's place cannot be read, and is no corrupt data to move.
    fs::create_directories(File() / "inside");
    // Open succeeds with an empty store but logs the trouble.
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find(File().string()), std::string::npos) << m_errors[0];
    // Still under its own name, with no corrupt copy beside it.
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"stored_settings.json"});

    // Saving over it fails at the rename, and cleans up after itself.
    StoredSettings::SetInt("kept", 7);
    m_errors.clear();
    EXPECT_FALSE(StoredSettings::Save());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find(File().string()), std::string::npos) << m_errors[0];
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"stored_settings.json"});
    EXPECT_TRUE(fs::is_directory(File() / "inside"));
    // A failed save loses nothing: the value stays in memory and the store stays dirty, so a later
    // save can try again.
    EXPECT_EQ(StoredSettings::GetInt("kept"), 7);
    EXPECT_TRUE(StoredSettings::IsDirty());
}

// Opening a pipe for reading normally waits for a writer, so the store has to notice what it is
// before it reads.
TEST_F(StoredSettingsTest, APipeInPlaceOfTheFileDoesNotHangAndIsNotSavedOver) {
    fs::create_directories(m_dir);
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    ASSERT_TRUE(StoredSettings::Open(m_dir));  // would block forever waiting for a writer
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("not a regular file"), std::string::npos) << m_errors[0];
    StoredSettings::SetInt("a", 1);
    // A rename would succeed in replacing a pipe, so only a refusal by Save keeps it.
    EXPECT_FALSE(StoredSettings::Save());
    struct stat info {};
    // lstat looks at the name itself and would show a link put in its place.
    ASSERT_EQ(::lstat(File().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A file that exists but may not be read can hold good data, so it is neither moved aside nor
// replaced.
TEST_F(StoredSettingsTest, UnreadableByPermissionIsNotMoved) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    StoredSettings::SetInt("a", 1);
    ASSERT_TRUE(StoredSettings::Save());
    // Takes away even the owner's right to read, while the folder stays writable: a rename over
    // the file would still work.
    fs::permissions(File(), fs::perms::none);
    Reopen();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("Permission denied"), std::string::npos) << m_errors[0];
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"stored_settings.json"});

    // Saving now would replace data that was never loaded: refused, and the file keeps it.
    StoredSettings::SetInt("b", 2);
    EXPECT_FALSE(StoredSettings::Save());
    // With the right to read given back, the old value loads and the refused one is absent, so the
    // file was never replaced.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    Reopen();
    EXPECT_EQ(StoredSettings::GetInt("a"), 1);
    EXPECT_FALSE(StoredSettings::HasKey("b"));
}

// The store's folders and file are for the owner alone, and the modes must come out exact even
// when the umask would remove bits.
TEST_F(StoredSettingsTest, FolderAndFileGetOwnerOnlyPermissionsWhateverTheUmask) {
    const fs::path nested = m_dir / "deeper" / "still";
    mode_t old = ::umask(0277);  // would leave mkdir's 0700 as 0500 and a plain 0600 create as 0400
    // Results are kept in variables and checked only once the umask is restored, so a failed check
    // cannot leave the odd umask to later tests.
    bool opened = StoredSettings::Open(nested);
    StoredSettings::SetInt("a", 1);
    bool saved = StoredSettings::Save();
    ::umask(old);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(saved);
    // The folders made on the way to the target get the same mode as the target itself.
    EXPECT_EQ(Mode(m_dir), 0700u);
    EXPECT_EQ(Mode(m_dir / "deeper"), 0700u);
    EXPECT_EQ(Mode(nested), 0700u);
    EXPECT_EQ(Mode(nested / "stored_settings.json"), 0600u);

    // A file of other permissions, written by someone else, is replaced by an owner-only one.
    fs::permissions(nested / "stored_settings.json",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A different value makes the store dirty; without a change Save would leave the existing file
    // and its mode alone.
    StoredSettings::SetInt("a", 2);
    ASSERT_TRUE(StoredSettings::Save());
    EXPECT_EQ(Mode(nested / "stored_settings.json"), 0600u);
}

// A path that leads through a plain file can never become a folder. Open reports that, and the
// store goes on working in memory.
TEST_F(StoredSettingsTest, FolderThatCannotBeCreatedKeepsTheStoreInMemory) {
    WriteBytes(m_root / "plain-file", "not a folder");
    EXPECT_FALSE(StoredSettings::Open(m_root / "plain-file" / "data"));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find((m_root / "plain-file").string()), std::string::npos) << m_errors[0];
    EXPECT_NE(m_errors[0].find("Not a directory"), std::string::npos) << m_errors[0];

    StoredSettings::SetString("s", "memory");
    EXPECT_EQ(StoredSettings::GetString("s"), "memory");
    m_errors.clear();
    // There is nowhere to write, so Save fails with an error of its own and the value stays.
    EXPECT_FALSE(StoredSettings::Save());
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(StoredSettings::GetString("s"), "memory");
    EXPECT_EQ(ReadBytes(m_root / "plain-file"), "not a folder");
}

// Setters and getters work before any Open; only saving needs a folder. This relies on TearDown
// having closed the store after the test before.
TEST_F(StoredSettingsTest, SaveWithoutOpenFails) {
    StoredSettings::SetInt("a", 1);
    EXPECT_FALSE(StoredSettings::Save());
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(StoredSettings::GetInt("a"), 1);
}

// Each way of making the write fail, and how to undo it.
struct WriteBlocker {
    const char* name;
    // Set for cases that work through permission bits, which do not hold root back.
    bool needsNonRoot;
    // Given the store's folder just before the save that must fail; `unblock` gets the same folder
    // straight after it.
    std::function<void(const fs::path& dir)> block;
    std::function<void(const fs::path& dir)> unblock;
    const char* reason;
};

TEST_F(StoredSettingsTest, FailedSaveKeepsTheOldFileAndTheValuesInMemory) {
    // Static, so that the lambdas can use it without a capture: one saves the old limit here and
    // the other puts it back.
    static rlimit s_oldLimit;
    const std::vector<WriteBlocker> blockers = {
        {"read-only folder", true,
         [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); },
         [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }, "Permission denied"},
        // The file size limit binds root too, so this case always runs; it fails the write itself.
        {"file size limit", false,
         [](const fs::path&) {
             ::signal(SIGXFSZ, SIG_IGN);
             ::getrlimit(RLIMIT_FSIZE, &s_oldLimit);
             // Only the soft limit is lowered, since a process may raise that again up to the hard
             // one. With SIGXFSZ ignored, a write past the limit returns an error instead of
             // ending the process.
             rlimit limit = s_oldLimit;
             // 4096 bytes are enough for the first save with its short text, but not for the 20000
             // characters of the second.
             limit.rlim_cur = 4096;
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         [](const fs::path&) {
             ::setrlimit(RLIMIT_FSIZE, &s_oldLimit);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         "File too large"},
    };
    for (const WriteBlocker& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        if (blocker.needsNonRoot && ::geteuid() == 0) continue;  // root ignores permissions
        // Each blocker starts from an empty store and folder, so what one left cannot help or
        // hinder the next.
        StoredSettings::Close();
        fs::remove_all(m_dir);
        ASSERT_TRUE(StoredSettings::Open(m_dir));
        StoredSettings::SetString("big", "old");
        ASSERT_TRUE(StoredSettings::Save());
        // The content that must survive the failed save.
        const std::string before = ReadBytes(File());

        StoredSettings::SetString("big", std::string(20000, 'n'));
        StoredSettings::SetInt("extra", 3);
        m_errors.clear();
        blocker.block(m_dir);
        // The result is kept and the block lifted before any check, so a failing one cannot leave
        // the limit or the permissions in force.
        bool saved = StoredSettings::Save();
        blocker.unblock(m_dir);

        EXPECT_FALSE(saved);
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_NE(m_errors[0].find(File().string()), std::string::npos) << m_errors[0];
        EXPECT_NE(m_errors[0].find(blocker.reason), std::string::npos) << m_errors[0];
        EXPECT_EQ(ReadBytes(File()), before);
        EXPECT_EQ(Names(m_dir), std::set<std::string>{"stored_settings.json"});  // no temporary left
        // Staying dirty matters: it is what makes the second Save below write.
        EXPECT_TRUE(StoredSettings::IsDirty());
        EXPECT_EQ(StoredSettings::GetString("big"), std::string(20000, 'n'));
        EXPECT_EQ(StoredSettings::GetInt("extra"), 3);

        // Once writing works again the same values go out.
        EXPECT_TRUE(StoredSettings::Save());
        Reopen();
        EXPECT_EQ(StoredSettings::GetString("big"), std::string(20000, 'n'));
    }
}

// A save killed partway leaves its temporary file behind, and the next Open of that folder clears
// it.
TEST_F(StoredSettingsTest, OpenRemovesTemporariesOfKilledSaves) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    StoredSettings::SetInt("a", 1);
    ASSERT_TRUE(StoredSettings::Save());
    // Only names with exactly six letters or digits after `tmp-` are the store's own. `Ab12Cd` and
    // `zzzzzz` fit, `mine` is too short, and the last belongs to another file. The content does
    // not matter, so the empty one goes as well.
    WriteBytes(m_dir / "stored_settings.json.tmp-Ab12Cd", "{\"format\": 1, \"ent");
    WriteBytes(m_dir / "stored_settings.json.tmp-zzzzzz", "");
    WriteBytes(m_dir / "stored_settings.json.tmp-mine", "someone else's");
    WriteBytes(m_dir / "other.json.tmp-Ab12Cd", "someone else's");
    Reopen();
    EXPECT_EQ(Names(m_dir), (std::set<std::string>{"other.json.tmp-Ab12Cd", "stored_settings.json",
                                                   "stored_settings.json.tmp-mine"}));
    EXPECT_EQ(StoredSettings::GetInt("a"), 1);
    EXPECT_TRUE(m_errors.empty());
}

// ReadFile can look at a settings file without touching the store in use, the folder or the log.
TEST_F(StoredSettingsTest, ReadFileChecksLikeOpenAndChangesNothing) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    StoredSettings::SetInt("i", -3);
    StoredSettings::SetFloat("f", 0.1f);
    StoredSettings::SetString("s", "text");
    ASSERT_TRUE(StoredSettings::Save());
    WriteBytes(m_dir / "stored_settings.json.tmp-Ab12Cd", "{\"format\": 1, \"ent");  // Open would remove it
    // The store in use holds other values, which reading a file must leave alone.
    ASSERT_TRUE(StoredSettings::Open(m_root / "other"));
    // Left unsaved on purpose, so that the dirty flag can also be seen to survive the reading.
    StoredSettings::SetInt("mine", 7);
    // Includes the stray temporary, so the comparisons below also show that reading did not tidy
    // the folder.
    const std::set<std::string> names = Names(m_dir);

    std::string error;
    std::optional<StoredSettings::Entries> entries = StoredSettings::ReadFile(File(), error);
    ASSERT_TRUE(entries) << error;
    // The `s` suffix makes a std::string, so the expected map holds the same three types as the
    // loaded one.
    EXPECT_EQ(*entries, (StoredSettings::Entries{{"f", 0.1f}, {"i", -3}, {"s", "text"s}}));
    EXPECT_EQ(Names(m_dir), names);
    EXPECT_EQ(StoredSettings::GetInt("mine"), 7);
    EXPECT_FALSE(StoredSettings::HasKey("i"));
    EXPECT_TRUE(StoredSettings::IsDirty());

    // A file Open would move aside stays in place; the reason is the one Open gives.
    const std::string newer = R"({"format": 2, "entries": {}})";
    WriteBytes(File(), newer);
    EXPECT_FALSE(StoredSettings::ReadFile(File(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_EQ(Names(m_dir), names);
    EXPECT_EQ(ReadBytes(File()), newer);

    // Each failure puts its own reason in `error`, whatever was there before. A missing file
    // counts as a failure here.
    EXPECT_FALSE(StoredSettings::ReadFile(m_dir / "absent.json", error));
    EXPECT_EQ(error, "there is no such file");
    EXPECT_FALSE(StoredSettings::ReadFile(m_dir, error));
    EXPECT_EQ(error, "it is a folder");
    // Not one of the failures above was logged; the caller alone is told.
    EXPECT_TRUE(m_errors.empty());
}

// Open drops what the store held and starts from the new folder. Unsaved values are not written
// out first, so a caller who wants them must call Save before it.
TEST_F(StoredSettingsTest, OpeningAnotherFolderDiscardsUnsavedValues) {
    ASSERT_TRUE(StoredSettings::Open(m_root / "first"));
    StoredSettings::SetInt("a", 1);
    ASSERT_TRUE(StoredSettings::Open(m_root / "second"));
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_FALSE(StoredSettings::IsDirty());
    EXPECT_EQ(StoredSettings::FilePath(), m_root / "second" / "stored_settings.json");
    // The first folder was opened but never saved to, so it has no file.
    EXPECT_FALSE(fs::exists(m_root / "first" / "stored_settings.json"));
}

// Neither kind of value can be written as valid JSON, so the setters turn it away and keep the old
// value. Otherwise one bad value would spoil the file for all the others.
TEST_F(StoredSettingsTest, TextThatIsNotUtf8AndNonFiniteFloatsAreRefused) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    StoredSettings::SetString("s", "kept");
    StoredSettings::SetFloat("f", 1.0f);
    ASSERT_TRUE(StoredSettings::Save());

    // The byte 0xff occurs nowhere in UTF-8. The next ones are subtler: bytes with the right
    // pattern that encode a surrogate, a nul in two bytes instead of one, and a character missing
    // its last byte, this time in a key.
    StoredSettings::SetString("s", "\xff bad");
    StoredSettings::SetString("s", "\xed\xa0\x80");  // an encoded surrogate
    StoredSettings::SetString("s", "\xc0\x80");      // overlong nul
    StoredSettings::SetInt("bad \xe2\x82", 1);       // cut short
    StoredSettings::SetFloat("f", std::numeric_limits<float>::infinity());
    StoredSettings::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    // Four texts and two floats, one error for each.
    EXPECT_EQ(m_errors.size(), 6u);
    // A refused value is not a change.
    EXPECT_FALSE(StoredSettings::IsDirty());
    EXPECT_EQ(StoredSettings::GetString("s"), "kept");
    EXPECT_EQ(StoredSettings::GetFloat("f"), 1.0f);
    EXPECT_FALSE(StoredSettings::HasKey("bad \xe2\x82"));
}

// The child saves version after version; killed at any instant, the file holds exactly one of them.
TEST_F(StoredSettingsTest, KilledMidSaveLeavesOneWholeVersion) {
    constexpr int kKeys = 200;
    // Writes the version into all 200 keys, as an int in the even ones and as text in the odd
    // ones, so a file mixed from two saves would show keys that disagree.
    auto setVersion = [](int version) {
        for (int k = 0; k < kKeys; ++k) {
            std::string key = fmt::format("key{:03}", k);
            if (k % 2 == 0)
                StoredSettings::SetInt(key, version);
            else
                StoredSettings::SetString(key, fmt::format("version {} of key {}", version, k));
        }
    };
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    setVersion(0);
    ASSERT_TRUE(StoredSettings::Save());
    // The kills must fall inside the child's writes however slow this machine is (under emulation a
    // save takes tens of milliseconds), so the kill window spans a few save cycles timed here.
    constexpr int kTimedCycles = 3;
    std::chrono::steady_clock::duration slowestCycle{};
    // Each cycle is timed with its setters, as the child repeats both. The slowest counts, so that
    // one quick save does not make the window too short.
    for (int version = 1; version <= kTimedCycles; ++version) {
        const auto start = std::chrono::steady_clock::now();
        setVersion(version);
        ASSERT_TRUE(StoredSettings::Save());
        slowestCycle = std::max(slowestCycle, std::chrono::steady_clock::now() - start);
    }
    // The parent holds no open store while the children run; each child opens the folder for
    // itself.
    StoredSettings::Close();
    const auto cycleMicros = std::chrono::duration_cast<std::chrono::microseconds>(slowestCycle).count();
    // Four cycles, held between 20 and 500 ms. A cycle of 2 ms gives 8 ms, raised to 20; one of 40
    // ms gives 160 ms; one of 200 ms gives 800 ms, cut to 500.
    const int windowMicros = static_cast<int>(std::clamp<long long>(4 * cycleMicros, 20000, 500000));

    // The seed fixes the pauses, but where in a save each kill lands still depends on the machine.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pauseMicros(0, windowMicros);
    // The timed cycles left version 3 on disk, so no child may fall behind that.
    int lastVersion = kTimedCycles;
    int killedMidWrite = 0;
    // Emulation slows the in-memory work far more than the file calls, so fewer kills land in a
    // write there: go on past the first 100 rounds until a few have, for a bounded time.
    constexpr int kWantedMidWriteKills = 5;
    // The 30 seconds start before the first round, so they include the first 100. On a slow
    // machine there may be no extra rounds at all.
    const auto extraRoundsEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int iteration = 0; iteration < 100 || (killedMidWrite < kWantedMidWriteKills &&
                                                std::chrono::steady_clock::now() < extraRoundsEnd);
         ++iteration) {
        // The child sends one byte through this pipe once the store is open, so that the pause is
        // not spent on its start.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only the store and _exit here: this is a copy of the test process.
            ::close(ready[0]);
            // This also removes the temporary left by the last kill, so one stray is not counted
            // again in a later round.
            StoredSettings::Open(m_dir);
            // Goes on from the version on disk, which keeps the numbers rising from child to
            // child.
            int version = StoredSettings::GetInt("key000");
            char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (;;) {
                // Saves without a pause until killed, so that much of the window falls inside a
                // save.
                setVersion(++version);
                StoredSettings::Save();
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own writing end, so if the child dies first this read returns
        // 0 instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child died before it began saving";
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(pauseMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        // The child must be fully gone before the folder is looked at, or it could still be
        // changing it.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";

        // A temporary is there only between its creation and the rename, so finding one proves
        // that the kill came during a save. rfind from position 0 tests for a prefix.
        for (const std::string& name : Names(m_dir)) {
            if (name.rfind("stored_settings.json.tmp-", 0) == 0) ++killedMidWrite;
        }
        // Asks the parser for a discarded document instead of an exception, so that the failure
        // can name the round.
        nlohmann::json doc = nlohmann::json::parse(ReadBytes(File()), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "unreadable file after iteration " << iteration;
        ASSERT_TRUE(HasExactForm(doc));
        const auto& entries = doc["entries"];
        ASSERT_EQ(entries.size(), static_cast<size_t>(kKeys));
        // The first key is an even one and holds the version as a number; all the other keys must
        // agree with it.
        int version = entries["key000"]["value"].get<int>();
        for (int k = 0; k < kKeys; ++k) {
            const auto& value = entries[fmt::format("key{:03}", k)]["value"];
            if (k % 2 == 0)
                ASSERT_EQ(value.get<int>(), version) << "key " << k;
            else
                ASSERT_EQ(value.get<std::string>(), fmt::format("version {} of key {}", version, k))
                    << "key " << k;
        }
        // Equal is allowed, as a child may be killed before its first save is complete. A lower
        // version would mean that a finished save was lost.
        ASSERT_GE(version, lastVersion) << "went back in time";
        lastVersion = version;
    }
    // Guards against a test that proves nothing: with no save completed, the checks above would
    // only have seen the file from before the loop.
    EXPECT_GT(lastVersion, kTimedCycles) << "no save of the child ever completed";
    EXPECT_GT(killedMidWrite, 0) << "no kill landed inside a write, so nothing was tested (kill window "
                                 << windowMicros << " us)";

    // Whatever the last kill left behind, a fresh open reads the file cleanly and tidies up.
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    // An interrupted save is no damage, so the log stays empty and nothing is moved aside.
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(StoredSettings::GetInt("key000"), lastVersion);
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"stored_settings.json"});
}

}  // namespace
