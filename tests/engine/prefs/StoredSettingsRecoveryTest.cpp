// What the store keeps of a damaged stored-settings file, and what it sets aside.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/prefs/CheckedFiles.h"
#include "engine/prefs/StoredSettings.h"

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;

// Reads through stream iterators, so the size need not be known first. A missing file gives an
// empty string, just as an empty one does.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream flushes and closes when it goes out of scope, so the bytes are in the file before the
// test opens the store on it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists the copies set aside in `folder`, in whatever order the folder gives them; the tests index
// the result only after checking that it holds exactly one.
std::vector<std::string> CorruptCopies(const fs::path& folder) {
    // One number, then perhaps a second after a dash: `corrupt-12` and `corrupt-12-1` both match.
    // regex_match must cover the whole name, so a name with anything after the numbers is not
    // counted.
    static const std::regex name(R"(stored_settings\.json\.corrupt-[0-9]+(-[0-9]+)?)");
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string file = entry.path().filename().string();
        if (std::regex_match(file, name)) found.push_back(file);
    }
    return found;
}

// Gives each test an empty folder of its own and gathers the errors logged while it runs. The
// store is reached through static calls and outlives the fixture, so TearDown has to close it.
class StoredSettingsRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "stored-recovery-XXXXXX").string();
        // mkdtemp writes the chosen letters over the X's in place, so `pattern` is the real folder
        // name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // These tests provoke errors on purpose; they are read from the listener instead of the
        // terminal.
        engine::Debug::SetStderrEnabled(false);
        m_listener = [this](const std::string& message, const std::string&, engine::LogType type) {
            // Other log types are dropped, since the tests count on exactly one error per damaged
            // file.
            if (type == engine::LogType::Error) m_errors.push_back(message);
        };
        engine::Debug::logMessageReceived().Subscribe(m_listener);
    }
    // The listener captures `this`, so it must be gone before the fixture is destroyed.
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_listener);
        engine::Debug::SetStderrEnabled(true);
        StoredSettings::Close();
        fs::remove_all(m_dir);
    }
    fs::path File() const { return m_dir / StoredSettings::kFileName; }

    fs::path m_dir;
    std::vector<std::string> m_errors;
    // Kept as a member because Unsubscribe is given the same delegate as Subscribe.
    engine::Delegate<engine::Debug::LogMessageHandler> m_listener;
};

// One damaged member and what the log must say of it. The member is raw JSON text, since a built
// document could not hold a repeated key or keep the spelling of a number.
struct BadEntryCase {
    const char* name;
    std::string bad;     // one member of "entries", or of the top level when `topLevel`
    const char* key;     // what the error names
    const char* reason;  // part of the logged explanation
    bool topLevel = false;
};

// Each round puts one bad member beside two good entries and follows the file through load, log,
// copy, save and second load.
TEST_F(StoredSettingsRecoveryTest, BadEntriesAreLeftOutAndEveryGoodOneLoads) {
    // The range cases sit just past the ends: an int runs from -2147483648 to 2147483647, so
    // 2147483648 and -2147483649 are the first values outside. The spellings with a point or
    // exponent are parsed as floating point and need the same check. 1e39 is a sound JSON number,
    // but the largest float is about 3.4e38.
    const std::vector<BadEntryCase> cases = {
        {"unknown top-level member", R"("extra": {"x": [1]})", "\"extra\"", "unknown member", true},
        {"entry not an object", R"("a": 5)", "\"a\"", "not an object"},
        {"entry an array", R"("a": [1])", "\"a\"", "an array"},
        {"unknown type", R"("a": {"type": "bool", "value": 1})", "\"a\"", "unknown type \"bool\""},
        {"no value", R"("a": {"type": "int"})", "\"a\"", "\"value\""},
        {"no type", R"("a": {"value": 1})", "\"a\"", "\"type\""},
        {"extra member", R"("a": {"type": "int", "value": 1, "note": "x"})", "\"a\"", "\"note\""},
        {"int above range", R"("a": {"type": "int", "value": 2147483648})", "\"a\"", "32-bit"},
        {"int below range", R"("a": {"type": "int", "value": -2147483649})", "\"a\"", "32-bit"},
        {"whole float above range", R"("a": {"type": "int", "value": 2147483648.0})", "\"a\"", "32-bit"},
        {"whole float below range", R"("a": {"type": "int", "value": -2.147483649e9})", "\"a\"", "32-bit"},
        {"int with fraction", R"("a": {"type": "int", "value": 1.5})", "\"a\"", "not a whole number"},
        {"int as text", R"("a": {"type": "int", "value": "1"})", "\"a\"", "not a number"},
        {"float too large", R"("a": {"type": "float", "value": 1e39})", "\"a\"", "float range"},
        {"float as object", R"("a": {"type": "float", "value": {"x": 1}})", "\"a\"", "not a number"},
        {"string as number", R"("a": {"type": "string", "value": 5})", "\"a\"", "not text"},
        {"value null", R"("a": {"type": "string", "value": null})", "\"a\"", "not text"},
        // Which of the two was meant cannot be known, so neither is kept.
        {"repeated key", R"("a": {"type": "int", "value": 1}, "a": {"type": "int", "value": 2})", "\"a\"",
         "more than once"},
    };
    for (const BadEntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rounds share one store and one folder. Emptying both gives the round no earlier
        // values and no earlier copy, which the count of one copy below depends on.
        StoredSettings::Close();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const std::string good =
            R"("keep": {"type": "int", "value": 7}, "s": {"type": "string", "value": "x"})";
        // A doubled brace in a fmt string prints one brace. With `"a": 5` the second form ends in
        // `"s": {...}, "a": 5}}`, so the bad entry follows the good ones; a top-level one comes
        // before "entries".
        const std::string bytes = c.topLevel
                                      ? fmt::format(R"({{"format": 1, {}, "entries": {{{}}}}})", c.bad, good)
                                      : fmt::format(R"({{"format": 1, "entries": {{{}, {}}}}})", good, c.bad);
        WriteBytes(File(), bytes);
        m_errors.clear();

        ASSERT_TRUE(StoredSettings::Open(m_dir));
        EXPECT_EQ(StoredSettings::GetInt("keep"), 7);
        EXPECT_EQ(StoredSettings::GetString("s"), "x");
        EXPECT_FALSE(StoredSettings::HasKey("a"));
        // The original stays until the next save, and a copy of it is kept for good.
        EXPECT_EQ(ReadBytes(File()), bytes);
        const std::vector<std::string> copies = CorruptCopies(m_dir);
        // Stops the test here if the count is off, because copies[0] is used below.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadBytes(m_dir / copies[0]), bytes);

        // One load gives one error, and that one line must name the file, the bad key, the reason
        // and the copy.
        ASSERT_EQ(m_errors.size(), 1u);
        const std::string& error = m_errors[0];
        EXPECT_NE(error.find(File().string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find((m_dir / copies[0]).string()), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;

        // The save writes the file without the bad entry, so the next start is clean and copies nothing.
        EXPECT_TRUE(StoredSettings::IsDirty());
        // No setter was called: leaving an entry out is itself what made the store dirty, and
        // without that this save would not rewrite the file.
        ASSERT_TRUE(StoredSettings::Save());
        m_errors.clear();
        StoredSettings::Close();
        ASSERT_TRUE(StoredSettings::Open(m_dir));
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();
        EXPECT_EQ(StoredSettings::GetInt("keep"), 7);
        // Still the copy from the first load; the second added none.
        EXPECT_EQ(CorruptCopies(m_dir).size(), 1u);
        EXPECT_EQ(ReadBytes(File()).find("\"a\""), std::string::npos);
    }
}

// Damage is reported per file, not per entry, so a badly broken file cannot flood the log or the
// folder.
TEST_F(StoredSettingsRecoveryTest, ManyBadEntriesMakeOneLineAndOneCopy) {
    fs::create_directories(m_dir);
    std::string entries = R"("keep": {"type": "int", "value": 7})";
    for (int i = 0; i < 30; ++i) entries += fmt::format(R"(, "bad{}": {{"type": "bool", "value": 1}})", i);
    WriteBytes(File(), fmt::format(R"({{"format": 1, "entries": {{{}}}}})", entries));
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    EXPECT_EQ(StoredSettings::GetInt("keep"), 7);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("\"bad0\""), std::string::npos) << m_errors[0];
    // 30 bad entries with 10 only counted leaves 20 that are named.
    EXPECT_NE(m_errors[0].find("and 10 more"), std::string::npos) << m_errors[0];
    EXPECT_EQ(CorruptCopies(m_dir).size(), 1u);
}

// ReadFile judges entries as Open does but hands the findings to the caller: no copy is made and
// the file keeps its bytes. The value 1e99 is valid JSON and far outside an int.
TEST_F(StoredSettingsRecoveryTest, ReadFileLeavesOutWhatOpenWouldAndChangesNothing) {
    fs::create_directories(m_dir);
    const std::string bytes =
        R"({"format": 1, "entries": {"keep": {"type": "int", "value": 7}, "a": {"type": "int", "value": 1e99}}})";
    WriteBytes(File(), bytes);
    std::string error;
    std::vector<std::string> leftOut;
    auto entries = StoredSettings::ReadFile(File(), error, &leftOut);
    ASSERT_TRUE(entries) << error;
    EXPECT_EQ(entries->size(), 1u);
    EXPECT_EQ(std::get<int>(entries->at("keep")), 7);
    // One text for each entry left out; the good entry adds none.
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_NE(leftOut[0].find("\"a\""), std::string::npos) << leftOut[0];
    EXPECT_EQ(ReadBytes(File()), bytes);
    EXPECT_TRUE(CorruptCopies(m_dir).empty());
}

// The file is one byte over the cap, the smallest size that must be refused.
TEST_F(StoredSettingsRecoveryTest, FileBeyondTheCapIsMovedAsideUnread) {
    fs::create_directories(m_dir);
    // Sparse: costs no disk, and reading it whole would take the cap's worth of memory and more.
    const off_t size = static_cast<off_t>(engine::CheckedFiles::kDefaultMaxBytes) + 1;
    {
        int fd = ::open(File().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    std::string error;
    // ReadFile refuses it too but leaves it in place; the Open below still finds it there to move.
    EXPECT_FALSE(StoredSettings::ReadFile(File(), error));
    EXPECT_NE(error.find("larger than 64 MiB"), std::string::npos) << error;

    ASSERT_TRUE(StoredSettings::Open(m_dir));
    EXPECT_FALSE(fs::exists(File()));
    const std::vector<std::string> copies = CorruptCopies(m_dir);
    ASSERT_EQ(copies.size(), 1u);
    // The size alone shows that the whole file was moved, without the test reading it.
    EXPECT_EQ(fs::file_size(m_dir / copies[0]), static_cast<uintmax_t>(size));
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("larger than 64 MiB"), std::string::npos) << m_errors[0];

    // With the big file out of the way the store is empty but usable, and saving is not blocked.
    StoredSettings::SetInt("after", 1);
    EXPECT_TRUE(StoredSettings::Save());
}

// The size cap holds for writing as well as reading, so a save cannot produce a file that the next
// Open would set aside.
TEST_F(StoredSettingsRecoveryTest, SaveNeverWritesAFileTheNextStartWouldRefuse) {
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    StoredSettings::SetInt("kept", 7);
    ASSERT_TRUE(StoredSettings::Save());
    const std::string before = ReadBytes(File());

    // The value alone is as long as the cap, so the JSON around it takes the text over.
    StoredSettings::SetString("huge", std::string(engine::CheckedFiles::kDefaultMaxBytes, 'x'));
    EXPECT_FALSE(StoredSettings::Save());
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find("more than the 64 MiB"), std::string::npos) << m_errors[0];
    // The refused save left the earlier file as it was, byte for byte.
    EXPECT_EQ(ReadBytes(File()), before);

    // Once the value is gone the store saves again.
    StoredSettings::DeleteKey("huge");
    EXPECT_TRUE(StoredSettings::Save());
    // Reading back from disk shows that the save after the deletion reached the file.
    StoredSettings::Close();
    ASSERT_TRUE(StoredSettings::Open(m_dir));
    EXPECT_EQ(StoredSettings::GetInt("kept"), 7);
    EXPECT_FALSE(StoredSettings::HasKey("huge"));
}

}  // namespace
