// The log core: where messages go, the log file and its rotation, the settings asset, the printers.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <regex>

#include "DebuggerFixture.h"
#include "core/debugging/AssertManager.h"
#include "core/debugging/DebuggerSettingsScriptable.h"
#include "core/savedata/JsonValue.h"
#include "engine/scene/GameObject.h"

namespace debuggertest {
namespace {

using TSCore::Debugger;
using TSCore::SharedSystems;
using TSCore::SaveData::JsonArray;
using TSCore::SaveData::JsonObject;
using TSCore::SaveData::JsonValue;

// Wall-clock time since the epoch, because it is compared with the stamps in the log file.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// "<ms> :: <severity> :: <system> :: <text>", the time checked against the window it was written in.
void ExpectFileLine(const std::string& line, int64_t from, int64_t to, const std::string& rest) {
    // The first separator ends the time, so any later " :: " stays in the part compared with rest.
    const size_t sep = line.find(" :: ");
    ASSERT_NE(sep, std::string::npos) << line;
    // Checked before stoll, which would throw on text without digits. A failed ASSERT leaves only
    // this helper, and the calling test runs on.
    ASSERT_TRUE(std::regex_match(line.substr(0, sep), std::regex("[0-9]+"))) << line;
    const int64_t ms = std::stoll(line.substr(0, sep));
    EXPECT_GE(ms, from);
    EXPECT_LE(ms, to);
    EXPECT_EQ(line.substr(sep), " :: " + rest);
}

TEST_F(DebuggerTest, WithoutASettingsAssetEverySystemIsOffAndOnlyWarningsAndErrorsShow) {
    ASSERT_TRUE(InitWithSharedSystems());
    // Indexes 0 to 45 are the first group and 46 to 91 the members that follow, which makes 92.
    ASSERT_EQ(Debugger::Systems().size(), 92u);
    for (size_t i = 0; i < Debugger::Systems().size(); ++i)
        EXPECT_FALSE(Debugger::IsLoggingEnabled(int(i))) << i;
    // Drops whatever Init itself reported, so the counts below cover only the calls under test.
    TakeConsole();

    // A plain message of a switched-off system reaches neither the console nor, even after a
    // flush, the file.
    Debugger::Log("saved", SharedSystems::SAVE_DATA);
    EXPECT_TRUE(TakeConsole().empty());
    Debugger::Flush();
    EXPECT_EQ(LogFile(), "");

    // With no system given, the warning is tagged DEFAULT. The console shows it although that
    // system is off; the file does not take it.
    Debugger::Warning("careful");
    auto console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].type, engine::LogType::Warning);
    EXPECT_EQ(console[0].text, "\nDEFAULT :: careful");
    Debugger::Flush();
    EXPECT_EQ(LogFile(), "") << "the default system is off, so its warnings stay out of the file";

    Debugger::Error("broken");
    console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].type, engine::LogType::Error);
    // On the console an error carries ERROR where other lines carry the system name. In the file
    // the same call is written as "ERROR :: DEFAULT".
    EXPECT_EQ(console[0].text, "\nERROR :: broken");
}

TEST_F(DebuggerTest, ASwitchedOnSystemWritesOneFileLineAndAnInformationLine) {
    ASSERT_TRUE(InitWithSharedSystems());
    TakeConsole();
    // 27 is the index of SAVE_DATA, as the name in the expected lines shows.
    ASSERT_TRUE(Debugger::SetLoggingEnabled(true, 27));
    const int64_t from = NowMs();
    Debugger::Log("bucket written", 27);
    Debugger::Flush();
    // Taken after the flush, so the window from..to holds the stamp whether it is made at the call
    // or at the write.
    const int64_t to = NowMs();

    const auto lines = Lines(LogFile());
    ASSERT_EQ(lines.size(), 1u);
    ExpectFileLine(lines[0], from, to, "MESSAGE :: SAVE_DATA :: bucket written");
    // Lines() drops line ends, so the closing newline needs its own check.
    EXPECT_EQ(LogFile().back(), '\n');
    const auto console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].type, engine::LogType::Log);
    EXPECT_EQ(console[0].text, "\nSAVE_DATA :: bucket written");
}

TEST_F(DebuggerTest, LevelSixteenLetsOnlyWarningsOfSwitchedOnSystemsIntoTheFile) {
    ASSERT_TRUE(InitWithSharedSystems());
    ASSERT_TRUE(Debugger::SetLoggingEnabled(true, SharedSystems::AUDIO));
    // The level picks a severity for the file and is no minimum: the error below stays out too,
    // although without this call an error without a system is written.
    Debugger::SetLoggingLevel(Debugger::WARNING);
    TakeConsole();

    Debugger::Log("a message", SharedSystems::AUDIO);
    Debugger::Warning("a warning", SharedSystems::AUDIO);
    // This one has the right severity but its system is off, so both the level and the switch must
    // agree before a line is written.
    Debugger::Warning("a warning of a system that is off", SharedSystems::ADS);
    Debugger::Warning("a warning without a system");
    Debugger::Error("an error");
    Debugger::Flush();

    const auto lines = Lines(LogFile());
    ASSERT_EQ(lines.size(), 1u) << LogFile();
    EXPECT_NE(lines[0].find(" :: WARNING :: AUDIO :: a warning"), std::string::npos);
    // The console is what it is at any level.
    const auto console = TakeConsole();
    // All five calls show, in call order, since neither the file level nor the switch of ADS holds
    // back a warning or an error here.
    ASSERT_EQ(console.size(), 5u);
    EXPECT_EQ(console[0].text, "\nAUDIO :: a message");
    EXPECT_EQ(console[1].text, "\nAUDIO :: a warning");
    EXPECT_EQ(console[2].text, "\nADS :: a warning of a system that is off");
    EXPECT_EQ(console[3].text, "\nDEFAULT :: a warning without a system");
    EXPECT_EQ(console[4].text, "\nERROR :: an error");
}

TEST_F(DebuggerTest, AStartTurnsTheLastLogIntoThePreviousOneAndBeginsAnEmptyLog) {
    std::filesystem::create_directories(m_data);
    // Both files exist beforehand, so the start has to replace an old previous log and not just
    // rename into a free name. "the run before" is lost and "last run" takes its place.
    std::ofstream(m_data / Debugger::SAVE_FILE) << "last run\n";
    std::ofstream(m_data / Debugger::PREVIOUS_SAVE_FILE) << "the run before\n";
    ASSERT_TRUE(InitWithSharedSystems());
    EXPECT_EQ(Read(m_data / Debugger::PREVIOUS_SAVE_FILE), "last run\n");
    // Checked apart from the content, because LogFile() returns "" for a missing file as well.
    EXPECT_TRUE(std::filesystem::exists(m_data / Debugger::SAVE_FILE));
    EXPECT_EQ(LogFile(), "");

    // A start with no log keeps the previous one as it is.
    Debugger::ResetForTests();
    // The first start left an empty log. Were it still there, the second start would rotate it
    // over "last run".
    std::filesystem::remove(m_data / Debugger::SAVE_FILE);
    ASSERT_TRUE(InitWithSharedSystems());
    EXPECT_EQ(Read(m_data / Debugger::PREVIOUS_SAVE_FILE), "last run\n");
    // The mask keeps just the permission bits. The new file must come out as 0600: read and write
    // for the owner, nothing for group or others.
    EXPECT_EQ(
        std::filesystem::status(m_data / Debugger::SAVE_FILE).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DebuggerTest, ALogThatCannotBeRotatedIsKeptAndAppendedTo) {
    // A folder with something in it stands under the previous log's name, so renaming the log onto
    // it fails.
    std::filesystem::create_directories(m_data / Debugger::PREVIOUS_SAVE_FILE / "in the way");
    std::ofstream(m_data / Debugger::SAVE_FILE) << "last run\n";
    // False reports the failed rotation, yet the setup is completed: the log opens for appending
    // and the assert manager exists.
    EXPECT_FALSE(InitWithSharedSystems());
    auto console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].type, engine::LogType::Error);
    EXPECT_NE(console[0].text.find(Debugger::PREVIOUS_SAVE_FILE), std::string::npos);
    Debugger::Error("still logged");
    // Read without a flush, as errors are written at once. The old line comes first, which shows
    // that the file was not truncated.
    const auto lines = Lines(LogFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "last run");
    EXPECT_NE(lines[1].find(" :: ERROR :: DEFAULT :: still logged"), std::string::npos);
    EXPECT_NE(Debugger::GetAssertManager(), nullptr) << "the rest of Init went on";
}

TEST_F(DebuggerTest, ALogNamedBySymlinkIsRotatedAsANameAndNeverWrittenThrough) {
    // A dangling link and one to a file outside the folder: neither target is made or touched.
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        // Needed on each pass, since Init returns false and changes nothing when it has already
        // run.
        Debugger::ResetForTests();
        std::filesystem::remove_all(m_data);
        std::filesystem::create_directories(m_data);
        const std::filesystem::path target = m_root / "elsewhere.txt";
        std::filesystem::remove(target);
        if (!dangling) std::ofstream(target) << "someone else's\n";
        std::filesystem::create_symlink(target, m_data / Debugger::SAVE_FILE);
        ASSERT_TRUE(InitWithSharedSystems());
        Debugger::Error("kept here");
        Debugger::Flush();
        // exists() follows links. In the dangling pass the target would appear if the log had been
        // opened through the link; in the other pass it must still be there.
        EXPECT_EQ(std::filesystem::exists(target), !dangling);
        if (!dangling) {
            EXPECT_EQ(Read(target), "someone else's\n");
        }
        // Rotation renames the link itself, so the previous log is now the link and the log's own
        // name is free for a new file.
        EXPECT_TRUE(std::filesystem::is_symlink(m_data / Debugger::PREVIOUS_SAVE_FILE));
        // symlink_status looks at the name without following it. Plain status would also report a
        // regular file for a link that points to one.
        ASSERT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(m_data / Debugger::SAVE_FILE)));
        EXPECT_NE(LogFile().find(" :: ERROR :: DEFAULT :: kept here"), std::string::npos);
    }
}

TEST_F(DebuggerTest, WithoutAUsableDataFolderThereIsNoFileAndEverythingElseWorks) {
    std::filesystem::create_directories(m_root);
    std::ofstream(m_root / "file") << "not a folder";
    // The parent of this path is a regular file, so the data folder cannot be created.
    engine::Application::SetPersistentDataPath(m_root / "file" / "data");
    // As with a failed rotation, false does not mean that nothing was set up: the system table and
    // the assert manager are still there.
    EXPECT_FALSE(InitWithSharedSystems());
    EXPECT_FALSE(Debugger::IsFileOpen());
    EXPECT_EQ(Debugger::Systems().size(), 92u);
    EXPECT_NE(Debugger::GetAssertManager(), nullptr);
    TakeConsole();
    Debugger::Error("nowhere to write");
    Debugger::Flush();
    const auto console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].text, "\nERROR :: nowhere to write");
}

TEST_F(DebuggerTest, AnIndexPastTheTableIsRefusedAndLogsNothing) {
    ASSERT_TRUE(InitWithSharedSystems());
    ASSERT_EQ(Debugger::Systems().size(), 92u);
    EXPECT_EQ(Debugger::Systems()[46].name, "SERVER") << "the game's members follow, this game's repeat";
    EXPECT_EQ(Debugger::Systems()[91].name, "ANALYTICS_V2");
    TakeConsole();

    // 92 is the table's size and so the first index out of range; 91 is the last valid one.
    EXPECT_FALSE(Debugger::SetLoggingEnabled(true, 92));
    auto console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].type, engine::LogType::Error);
    EXPECT_NE(console[0].text.find("92"), std::string::npos);
    // -1 stands for the default system. It can be logged to but not switched, so it is refused
    // like -2.
    EXPECT_FALSE(Debugger::SetLoggingEnabled(true, -1)) << "the default system has no switch";
    EXPECT_FALSE(Debugger::SetLoggingEnabled(true, -2));
    TakeConsole();

    // With every system on, a disabled switch cannot be the reason why the file stays empty below.
    Debugger::EnableAllSystems();
    Debugger::Log("past the end", Debugger::ERROR, 92);
    Debugger::Flush();
    EXPECT_EQ(LogFile(), "");
    console = TakeConsole();
    // The one line is the complaint about the index. The message itself is dropped, even at error
    // severity.
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].text.find("past the end"), std::string::npos) << "only the refusal shows";

    // The result says whether the index was accepted, not the new state: switching 91 off returns
    // true.
    EXPECT_TRUE(Debugger::SetLoggingEnabled(false, 91));
    EXPECT_FALSE(Debugger::IsLoggingEnabled(91));
}

TEST_F(DebuggerTest, AnErrorWithoutASystemReachesTheFileAtOnce) {
    ASSERT_TRUE(InitWithSharedSystems());
    Debugger::Log("buffered", SharedSystems::CORE);  // off: nowhere
    const int64_t from = NowMs();
    Debugger::Error("disk full");
    const int64_t to = NowMs();
    // Read without Flush: the error line is on disk already.
    auto lines = Lines(LogFile());
    ASSERT_EQ(lines.size(), 1u);
    ExpectFileLine(lines[0], from, to, "ERROR :: DEFAULT :: disk full");

    // A condition that holds writes nothing. One that fails is logged like an error without a
    // system, on disk without a flush, so the file grows from one line to two.
    Debugger::Assert(true, "fine");
    Debugger::Assert(false, "not fine");
    lines = Lines(LogFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(" :: ERROR :: DEFAULT :: not fine"), std::string::npos);
}

TEST_F(DebuggerTest, AProcessKilledRightAfterAnErrorLeavesTheErrorInTheFile) {
    ASSERT_TRUE(InitWithSharedSystems());
    ASSERT_TRUE(Debugger::SetLoggingEnabled(true, SharedSystems::GDPR));
    // The child logs through the state it got from the parent's Init, and the parent reads the
    // file only after the child has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Debugger::Log("before", SharedSystems::GDPR);
        Debugger::Error("last words");
        ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a death by signal from the exit code 3 that the child would give if it outlived the
    // kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    const auto lines = Lines(LogFile());
    // SIGKILL runs no destructors and flushes no stream, so both lines were written by the time
    // Error returned. The plain message must get out with the error, and ahead of it.
    ASSERT_EQ(lines.size(), 2u) << LogFile();
    EXPECT_NE(lines[0].find(" :: MESSAGE :: GDPR :: before"), std::string::npos);
    EXPECT_NE(lines[1].find(" :: ERROR :: DEFAULT :: last words"), std::string::npos);
}

// One call site for the ignored-trace test, so both passes have the same stack.
[[gnu::noinline]] void FailFromOneSite(std::string_view text) {
    Debugger::Error(text);
}

TEST_F(DebuggerTest, AnErrorFromAnIgnoredStackTraceIsKeptOffTheConsoleButNotOutOfTheFile) {
    ASSERT_TRUE(InitWithSharedSystems());
    std::string trace;
    // The fixture's listener discards the trace, so a second one keeps the latest. It writes to a
    // local by reference and has to be unsubscribed before the test ends.
    engine::Delegate<engine::Debug::LogMessageHandler> keepTrace{
        [&](const std::string&, const std::string& stackTrace, engine::LogType) { trace = stackTrace; }};
    engine::Debug::logMessageReceived().Subscribe(keepTrace);
    // A loop instead of two calls: both passes go through the same call below, so their stack
    // traces are equal and the second matches the ignored one.
    for (int pass = 0; pass < 2; ++pass) {
        TakeConsole();
        FailFromOneSite("from the loop");
        if (pass == 0) {
            EXPECT_EQ(TakeConsole().size(), 1u);
            if (trace.empty()) break;  // no stack traces on this platform: nothing can be ignored
            Debugger::IgnoreStackTrace(trace);
        } else {
            EXPECT_TRUE(TakeConsole().empty());
        }
    }
    engine::Debug::logMessageReceived().Unsubscribe(keepTrace);
    // Same helper, but called from another place in this test, which is enough to make the trace
    // differ.
    FailFromOneSite("from another site");
    EXPECT_EQ(TakeConsole().size(), 1u) << "another call path still shows";
    const auto lines = Lines(LogFile());
    // With traces there are three errors: two passes and the other site, the silenced one
    // included. Without them the loop stops after one pass, which leaves two.
    EXPECT_EQ(lines.size(), trace.empty() ? 2u : 3u) << LogFile();
}

TEST_F(DebuggerTest, BeforeInitOnlyWarningsAndErrorsShowAndNoFileIsMade) {
    // The plain message is dropped, so two of the three calls show.
    Debugger::Log("early", 3);
    Debugger::Warning("early warning", 3);
    Debugger::Error("early error");
    const auto console = TakeConsole();
    ASSERT_EQ(console.size(), 2u);
    // Index 3 has no name before Init has filled the table, so the warning falls back to DEFAULT.
    EXPECT_EQ(console[0].text, "\nDEFAULT :: early warning");
    EXPECT_EQ(console[1].text, "\nERROR :: early error");
    EXPECT_FALSE(std::filesystem::exists(m_data / Debugger::SAVE_FILE));
    // Without a table even index 0 is out of range.
    EXPECT_FALSE(Debugger::SetLoggingEnabled(true, 0));
}

TEST_F(DebuggerTest, InitMakesOneKeptAssertManagerAndASecondInitChangesNothing) {
    ASSERT_TRUE(InitWithSharedSystems());
    TSCore::AssertManager* manager = Debugger::GetAssertManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->name, "AssertManager");
    EXPECT_EQ(manager->PendingCount(), 0u);
    // Changes a switch from its starting state, so a second Init that rebuilt the table would be
    // noticed.
    ASSERT_TRUE(Debugger::SetLoggingEnabled(true, 5));
    // Here false means that nothing was done: the manager stays the same object and switch 5 stays
    // on.
    EXPECT_FALSE(InitWithSharedSystems());
    EXPECT_EQ(Debugger::GetAssertManager(), manager);
    EXPECT_TRUE(Debugger::IsLoggingEnabled(5));
}

TEST_F(DebuggerTest, TheSettingsAssetSwitchesSystemsInListOrder) {
    // Written before Init, which applies the entries from first to last. AUDIO goes on and then
    // off, and so ends off.
    WriteSettingsAsset(R"({"type": "DebuggerSettingsScriptable", "fields": {"m_debuggerSettings": [
        {"m_debugSystem": "SAVE_DATA", "m_isEnabled": true},
        {"m_debugSystem": "AUDIO", "m_isEnabled": true},
        {"m_debugSystem": "AUDIO", "m_isEnabled": false},
        {"m_debugSystem": "MAX_SYSTEMS", "m_isEnabled": true}]}})");
    ASSERT_TRUE(InitWithSharedSystems());
    EXPECT_TRUE(Debugger::IsLoggingEnabled(SharedSystems::SAVE_DATA));
    EXPECT_FALSE(Debugger::IsLoggingEnabled(SharedSystems::AUDIO)) << "the later entry wins";
    // MAX_SYSTEMS has the value 46, one past the first group's last index, and in the longer table
    // that is a real entry.
    EXPECT_TRUE(Debugger::IsLoggingEnabled(46)) << "the end marker's value is the game's first system";
    int on = 0;
    for (const auto& system : Debugger::Systems()) on += system.enableLogging ? 1 : 0;
    // SAVE_DATA and index 46 are on. AUDIO was switched back off, and no other entry was touched.
    EXPECT_EQ(on, 2);
}

TEST_F(DebuggerTest, TheGamesOwnAssetLoadsWithEverySystemOff) {
    // Replaces the temporary content folder with the project's assets. It has to come before Init,
    // which looks for the settings there.
    engine::Application::SetDataPath(TESSEL_ASSETS_DIR);
    ASSERT_TRUE(InitWithSharedSystems());
    auto* asset = engine::Resources::Load<TSCore::DebuggerSettingsScriptable>(
        Debugger::DEBUGGER_SETTINGS_RESOURCES_PATH);
    ASSERT_NE(asset, nullptr);
    // Compares the whole list with that of a default-constructed asset, so a member added in code
    // but not in the asset file fails here.
    EXPECT_EQ(asset->DebuggerSettings(), TSCore::DebuggerSettingsScriptable().DebuggerSettings())
        << "authored as a fresh asset";
    for (const auto& system : Debugger::Systems()) EXPECT_FALSE(system.enableLogging) << system.name;
    // Catches a loading error that the switches would not reveal, since they are all off without
    // an asset too.
    for (const auto& line : TakeConsole()) EXPECT_NE(line.type, engine::LogType::Error) << line.text;
}

TEST(DebuggerSettingsScriptableTest, AFreshAssetListsEveryMemberSortedByName) {
    TSCore::DebuggerSettingsScriptable fresh;
    const auto& list = fresh.DebuggerSettings();
    ASSERT_EQ(list.size(), 47u);
    EXPECT_EQ(list.front().SystemName(), "ADS");
    EXPECT_EQ(list[1].SystemName(), "ANALYTICS");
    EXPECT_EQ(list[2].SystemName(), "ANALYTICS_V2");
    EXPECT_EQ(list.back().SystemName(), "XPSYSTEM");
    // Strictly less, so this proves that there are no duplicate names as well as that the list is
    // sorted.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].SystemName(), list[i].SystemName());
    for (const auto& setting : list)
        EXPECT_EQ(setting.IsEnabled(), TSCore::DebuggerSettingsScriptable::DEFAULT_SETTINGS);
    fresh.SetAllEnabled(true);
    for (const auto& setting : fresh.DebuggerSettings()) EXPECT_TRUE(setting.IsEnabled());

    TSCore::DebuggerSetting one(SharedSystems::HAPTICS, true);
    // The copy is switched off while the original must stay on, so the two share no state.
    TSCore::DebuggerSetting copy = one.Clone();
    copy.SetIsEnabled(false);
    EXPECT_TRUE(one.IsEnabled());
    EXPECT_EQ(one.SystemName(), "HAPTICS");
    // A list passed in is kept at its own length and is not filled up with the other members.
    TSCore::DebuggerSettingsScriptable given({one});
    EXPECT_EQ(given.DebuggerSettings().size(), 1u);
}

TEST_F(DebuggerTest, TablesAreLoggedAsJsonByTheSaveCodecAndOnlyForSwitchedOnSystems) {
    ASSERT_TRUE(InitWithSharedSystems());
    JsonObject table;
    table.Set("level", JsonValue(int32_t{7}));
    table.Set("name", JsonValue("ré"));
    table.Set("list", JsonValue(JsonArray{JsonValue(true), JsonValue(nullptr)}));
    TakeConsole();

    Debugger::LogHashtableAsJson("state", &table, SharedSystems::PLAYER);  // off
    // The default system is off, so a null table passes without any output.
    Debugger::LogHashtableAsJson("state", nullptr, -1);
    EXPECT_TRUE(TakeConsole().empty());

    ASSERT_TRUE(Debugger::SetLoggingEnabled(true, SharedSystems::PLAYER));
    Debugger::LogHashtableAsJson("state", &table, SharedSystems::PLAYER);
    auto console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].text,
              "\nPLAYER :: state :: {\"level\":7, \"name\":\"r\\u00e9\", \"list\":[true, null]}");

    // JSON has no form for NaN, so the whole table fails to encode. A single warning takes the
    // place of the table's line.
    table.Set("bad", JsonValue(std::numeric_limits<double>::quiet_NaN()));
    Debugger::LogHashtableAsJson("state", &table, SharedSystems::PLAYER);
    console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].type, engine::LogType::Warning);
    EXPECT_NE(console[0].text.find("cannot be written as JSON"), std::string::npos);
}

TEST_F(DebuggerTest, ServerObjectsAreRenderedIndentedOneTabPerLevel) {
    JsonObject inner;
    inner.Set("id", JsonValue(int32_t{3}));
    JsonObject table;
    table.Set("none", JsonValue(nullptr));
    table.Set("text", JsonValue("hi"));
    table.Set("score", JsonValue(1.5f));
    table.Set("child", JsonValue(inner));
    table.Set("list", JsonValue(JsonArray{JsonValue(inner), JsonValue("a"), JsonValue(nullptr),
                                          JsonValue(int32_t{4})}));
    // A nested object opens on a new line, one tab deeper. List items follow each other on one
    // line and each keeps its comma, the last included ("4,"), whereas the last member of an
    // object has none.
    EXPECT_EQ(Debugger::ServerObjectAsString(&table),
              "\n{"
              "\n\t\"none\" : null,"
              "\n\t\"text\" : \"hi\","
              "\n\t\"score\" : 1.5,"
              "\n\t\"child\" : \n\t{\n\t\t\"id\" : 3\n\t},"
              "\n\t\"list\": [\n\t{\n\t\t\"id\" : 3\n\t}, \"a\", null, 4,\n\t]"
              "\n}");
    // The second argument is the starting depth: at 2 the braces get two tabs and the member
    // three.
    EXPECT_EQ(Debugger::ServerObjectAsString(&inner, 2), "\n\t\t{\n\t\t\t\"id\" : 3\n\t\t}");

    TakeConsole();
    // A null table gives an empty string and one error on the console, and this works before Init.
    EXPECT_EQ(Debugger::ServerObjectAsString(nullptr), "");
    auto console = TakeConsole();
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0].text, "\nERROR :: error");

    ASSERT_TRUE(InitWithSharedSystems());
    ASSERT_TRUE(Debugger::SetLoggingEnabled(true, SharedSystems::SERVER_OBJECT));
    TakeConsole();
    Debugger::PrintHashTableAsServerObject(&inner, "reply", SharedSystems::SERVER_OBJECT);
    // The system is off, so the null dictionary is passed over without the error seen above. That
    // leaves three lines for the four print calls.
    Debugger::PrintDictionaryAsServerObject(nullptr, "none", SharedSystems::SERVER);  // off
    // Set as b, a but printed as a, b: the dictionary comes out by key, while a JsonObject keeps
    // its insertion order.
    Debugger::Dictionary dictionary{{"b", JsonValue(int32_t{2})}, {"a", JsonValue("x")}};
    Debugger::PrintDictionaryAsServerObject(&dictionary, "dict", SharedSystems::SERVER_OBJECT);
    Debugger::PrintHashTableKeys(&table, "keys", SharedSystems::SERVER_OBJECT);
    console = TakeConsole();
    ASSERT_EQ(console.size(), 3u);
    EXPECT_EQ(console[0].text, "\nSERVER_OBJECT :: reply:\n{\n\t\"id\" : 3\n}");
    EXPECT_EQ(console[1].text, "\nSERVER_OBJECT :: dict:\n{\n\t\"a\" : \"x\",\n\t\"b\" : 2\n}");
    // Only the keys of the outer table are listed, each followed by a comma, and nested ones such
    // as "id" do not appear.
    EXPECT_EQ(console[2].text, "\nSERVER_OBJECT :: keys:[\nnone,\ntext,\nscore,\nchild,\nlist,\n]\n");
}

}  // namespace
}  // namespace debuggertest
