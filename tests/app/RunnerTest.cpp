#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/savedata/BucketUseStats.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/time/WallClock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What one run left behind. A result still at status -1 belongs to a run that was never started,
// for example because no pipe could be made.
struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
    double seconds = 0;  // wall time of the run

    // A final line without a newline still counts and empty text gives no lines: "a\n" is one
    // line, "a\nb" two. The tests rely on this to demand exactly one error line.
    std::vector<std::string> ErrLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// The words to put before a program, from TESSEL_TEST_LAUNCHER (an emulator for a foreign build).
std::vector<std::string> LauncherWords() {
    // Words are split at white space only, with no quoting, so "emu -L /x" gives three. An empty
    // list means the runner is started directly, which the window tests also use to decide whether
    // to run.
    std::vector<std::string> words;
    if (const char* launcher = std::getenv("TESSEL_TEST_LAUNCHER")) {
        std::istringstream in(launcher);
        for (std::string word; in >> word;) words.push_back(word);
    }
    return words;
}

// Every program these tests start goes through here. `whileRunning` gets the pid once it has started.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::function<void(pid_t)>& whileRunning = {}) {
    std::vector<std::string> command = LauncherWords();
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    // The pointers lead into the strings of `command`, so that vector must not change from here
    // until the exec. The closing null is how execvp finds the end.
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);

    // Separate pipes keep the two streams apart, since tests count error lines on their own.
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
    const auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        // The copies made by dup2 stay open. Closing the originals keeps the program from
        // inheriting spare pipe ends, which could hold back the end of file.
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
        ::execvp(argv[0], argv.data());
        // Reached only when the exec failed. The text goes into the error pipe, and _exit leaves
        // without running the exit handlers or flushing the buffers the child copied from the test
        // process.
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The parent's write ends are closed by now, so the pipes can end once the child's side is
    // gone. Nothing is read until the callback returns: output waits in the pipes meanwhile, and a
    // callback must not wait for a child that prints more than they hold.
    if (whileRunning) whileRunning(pid);
    RunResult run;
    std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    // Same order as `fds`, so one index serves both the pipe and its text.
    std::array<std::string*, 2> sinks{&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        // Both pipes are watched together and without a time limit. Reading one to its end first
        // could block for good if the child filled the other.
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // A closed pipe may report only a hang-up, without POLLIN, so that must lead to a read
            // as well; the read then returns 0 and retires the pipe.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            std::array<char, 4096> buffer;
            ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                sinks[i]->append(buffer.data(), static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, so the finished pipe drops out while its
                // slot, and the index shared with `sinks`, stays in place.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Taken after waitpid, so it covers the program's start-up and exit as well as its loop.
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A child killed by SIGTERM (15) gives 143, which cannot be mistaken for a run that handled
    // the signal and exited with 0.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

RunResult RunRunner(const std::vector<std::string>& args,
                    const std::function<void(pid_t)>& whileRunning = {}) {
    return RunProgram(TESSEL_RUNNER, args, whileRunning);
}

std::string ReadBytes(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, not as an error. A comparison of two
    // files therefore needs a check that they are not empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names and contents of a folder's files, to show that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // The map sorts by name, so two snapshots compare equal whatever order the folder is listed
    // in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

// The store's files only: the log core keeps its own beside them.
std::map<std::string, std::string> StoreSnapshot(const fs::path& folder) {
    std::map<std::string, std::string> files = Snapshot(folder);
    files.erase("tovrin_log.txt");
    files.erase("previous_tovrin_log.txt");
    return files;
}

bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tried before the clock, so one that already holds succeeds whatever the
    // limit. After that it is tried about every 10 ms until the time is up.
    while (!condition()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The process id and the test name in the path keep tests that run at the same time apart. SetUp
// only clears the path and does not create it: a test that writes there before the first run must
// make the folder itself.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("tessel-e2e-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(Runner, PlaysTheFirstSceneForTheGivenTimeAndSaves) {
    // There is no pacing without --realtime, so the frame count is exact: 90 frames at 60 a second
    // make 1.5 s.
    RunResult run = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--max-seconds", "1.5"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Tessel Runner 0.0.1.0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1.50 s of game time"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("in 90 frames"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the time limit was reached"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("data was saved to"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(m_dir / "stored_settings.json"));
    // The mask leaves the nine read, write and execute bits, which must be 0600: the save is for
    // its owner alone.
    EXPECT_EQ(fs::status(m_dir / "stored_settings.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Runner, ClockOffsetAndNetworkOptionsReachTheGame) {
    const std::time_t tomorrow = std::time(nullptr) + 86400;
    std::tm local{};
    ::localtime_r(&tomorrow, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 130 and 0 print as 2030-01.
    const std::string date =
        fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    RunResult run = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--max-seconds", "0.1",
                               "--clock-offset", "86400", "--internet", "none"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("today was " + date), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("network is not reachable"), std::string::npos) << run.out;

    // The counterpart: without an offset the output must not speak of the calendar clock at all.
    RunResult plain = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--max-seconds", "0.1"});
    EXPECT_EQ(plain.out.find("calendar clock"), std::string::npos) << plain.out;
}

TEST_F(Runner, RealtimeRunsLastAsLongAsTheirGameTime) {
    RunResult run =
        RunRunner({"--no-render", "--realtime", "--data-dir", m_dir.string(), "--max-seconds", "0.6"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("0.60 s of game time"), std::string::npos) << run.out;
    // Only a lower limit is checked, because a slow machine may take longer. An unpaced run could
    // finish well below it.
    EXPECT_GE(run.seconds, 0.6);
}

TEST_F(Runner, SigtermEndsARealtimeRunThroughTheQuitPath) {
    // Thirty seconds of game time, paced: only the signal ends this run early.
    RunResult run = RunRunner(
        {"--no-render", "--realtime", "--data-dir", m_dir.string(), "--max-seconds", "30"}, [&](pid_t pid) {
            // The lock is taken at start-up, before the loop begins.
            WaitFor([&] { return engine::DataFolderLock::IsInUse(m_dir); }, 20);
            // The lock precedes the loop, so this pause gives the loop time to begin before the
            // signal is sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(pid, SIGTERM);
        });
    // A status of 0 instead of 143 shows that the signal was handled and did not simply kill the
    // process.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("a signal asked it to quit"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("data was saved to"), std::string::npos) << run.out;
    // Well below the 30 s limit, so the run did not just reach its end.
    EXPECT_LT(run.seconds, 25.0);
    EXPECT_TRUE(fs::exists(m_dir / "stored_settings.json"));
}

TEST_F(Runner, ASecondGameOnTheSameFolderRefusesAndTouchesNothing) {
    const fs::path leftover = m_dir / "stored_settings.json.tmp-Ab12Cd";
    RunResult second;
    std::map<std::string, std::string> before, after;
    // A leftover of a killed save: the first game removes it when it opens the store, which tells
    // the test that its start-up is over (on a slow machine that can be well after it took the lock).
    fs::create_directories(m_dir);
    WriteBytes(leftover, "{}");
    // The first game runs until it is told to quit, however slow the machine: the second must meet it.
    RunResult first = RunRunner(
        {"--no-render", "--realtime", "--data-dir", m_dir.string(), "--max-seconds", "60"}, [&](pid_t pid) {
            // The log file is started last, by the first scene's start-up.
            EXPECT_TRUE(WaitFor(
                [&] {
                    return engine::DataFolderLock::IsInUse(m_dir) && !fs::exists(leftover) &&
                           fs::exists(m_dir / "tovrin_log.txt");
                },
                20));
            // As if the first game were in the middle of a save.
            WriteBytes(leftover, "{\"format\": 1, \"ent");
            before = Snapshot(m_dir);
            second = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--max-seconds", "0.1"});
            after = Snapshot(m_dir);
            ::kill(pid, SIGTERM);
        });
    EXPECT_EQ(second.status, 4) << second.out << second.err;
    ASSERT_EQ(second.ErrLines().size(), 1u) << second.err;
    EXPECT_NE(second.err.find("in use by another running game"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(m_dir.string()), std::string::npos) << second.err;
    EXPECT_TRUE(second.out.empty()) << second.out;
    EXPECT_EQ(after, before);

    EXPECT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("a signal asked it to quit"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("data was saved to"), std::string::npos) << first.out;
    EXPECT_TRUE(fs::exists(m_dir / "stored_settings.json"));
}

struct UsageCase {
    // Only labels the failure trace; it is not passed to the runner.
    const char* name;
    std::vector<std::string> args;
    const char* message;  // part of the one error line
};

TEST_F(Runner, UsageErrorsExitWithTwoAndOneShortLine) {
    fs::create_directories(m_dir);
    const fs::path fifo = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path bigFinger = m_dir / "big-finger.json";
    WriteBytes(bigFinger, R"([{"t": 0, "type": "down", "x": 1, "y": 1, "id": 4294967297}])");
    const fs::path unordered = m_dir / "unordered.json";
    WriteBytes(unordered,
               R"([{"t": 1, "type": "down", "x": 1, "y": 1}, {"t": 2, "type": "move", "x": 2, "y": 1},)"
               R"( {"t": 0.5, "type": "up", "x": 2, "y": 1}])");
    const std::string data = (m_dir / "data").string();
    const std::vector<UsageCase> cases = {
        {"negative seconds", {"--max-seconds", "-3"}, "positive number of seconds"},
        {"nan seconds", {"--max-seconds", "nan"}, "positive number of seconds"},
        {"text seconds", {"--max-seconds", "abc"}, "positive number of seconds"},
        {"empty data folder", {"--data-dir", ""}, "--data-dir"},
        {"unknown option", {"--bogus"}, "--bogus"},
        {"fps out of range", {"--fps", "0"}, "--fps"},
        {"clock offset not a number", {"--clock-offset", "tomorrow"}, "number of seconds"},
        {"clock offset beyond range", {"--clock-offset", "1e300"}, "number of seconds"},
        {"unknown network", {"--internet", "wifi"}, "--internet"},
        {"input a pipe", {"--data-dir", data, "--input", fifo.string()}, "not a regular file"},
        {"input a device", {"--data-dir", data, "--input", "/dev/zero"}, "not a regular file"},
        {"finger id too large", {"--data-dir", data, "--input", bigFinger.string()}, "event 0"},
        {"events out of order", {"--data-dir", data, "--input", unordered.string()}, "event 2"},
        {"offscreen and no rendering", {"--headless"}, "choose one"},
        {"screenshots without rendering", {"--screenshot-dir", data}, "needs rendering"},
        {"width out of range", {"--width", "4"}, "--width"},
        {"height beyond any screen", {"--height", "100000"}, "--height"},
        {"height not a number", {"--height", "tall"}, "--height"},
        {"screenshot interval nan", {"--screenshot-every", "nan"}, "positive number of seconds"},
        {"screenshot interval not positive", {"--screenshot-every", "0"}, "positive number of seconds"},
        {"unknown quality level", {"--data-dir", data, "--quality", "Ultra"}, "has no level \"Ultra\""},
        {"empty quality level", {"--quality", ""}, "--quality"},
        {"runs without the bot", {"--data-dir", data, "--runs", "3"}, "add --autoplay"},
        {"the bot and a replayed finger",
         {"--data-dir", data, "--autoplay", "--input", unordered.string()},
         "bot already moves"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--no-render"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = RunRunner(args);
        EXPECT_EQ(run.status, 2) << run.err;
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 200u) << run.err;
        EXPECT_FALSE(fs::exists(data)) << "a refused run touched the data folder";
    }
    EXPECT_EQ(RunRunner({"--help"}).status, 0);
}

TEST_F(Runner, HeadlessRunWritesScreenshotsOfTheScene) {
    const fs::path shots = m_dir / "shots";
    RunResult run = RunRunner({"--headless", "--scene", "RenderDemo", "--screenshot-dir", shots.string(),
                               "--screenshot-every", "0.5", "--max-seconds", "1", "--width", "90", "--height",
                               "160", "--data-dir", (m_dir / "data").string()});
    // Only this exact failure counts as a machine that cannot draw offscreen. Any other bad status
    // goes on to fail the test.
    if (run.status == 1 && run.err.find("offscreen rendering is not available") != std::string::npos)
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The first frame, 0.5 s, 1 s, and the last frame.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shots)) names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order.
    std::sort(names.begin(), names.end());
    // Names hold a running number and the game time in two decimals: the first frame, at 1/60 s,
    // rounds to 0.02. The last frame gets its own shot even when a regular one fell on the same
    // time, so 1.00 appears twice.
    const std::vector<std::string> expected = {"shot-0000-0.02s.png", "shot-0001-0.50s.png",
                                               "shot-0002-1.00s.png", "shot-0003-last-1.00s.png"};
    EXPECT_EQ(names, expected);
    const std::string png = ReadBytes(shots / "shot-0003-last-1.00s.png");
    // 24 bytes cover the 8-byte signature, the length and type of the first chunk, and the width
    // and height read below.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width and height from the header (big-endian at 16 and 20).
    auto be32 = [&](size_t at) {
        // The cast to uint8_t must come first, since char may be signed. The height 160 is the
        // byte A0, which as a signed char is -96 and would widen to FFFFFFA0.
        return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
               static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 90u);
    EXPECT_EQ(be32(20), 160u);
}

// A folder that takes no files is refused before the run, not reported as shots taken.
TEST_F(Runner, AScreenshotFolderThatTakesNoFilesIsAUsageError) {
    const fs::path data = m_dir / "data";
    // /proc/self is a folder that exists but in which no file can be created, even by root, so a
    // mere check for existence would let it through.
    RunResult run = RunRunner({"--headless", "--screenshot-dir", "/proc/self", "--max-seconds", "0.1",
                               "--data-dir", data.string()});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
    EXPECT_NE(run.err.find("cannot be written"), std::string::npos) << run.err;
    // The screenshot folder must therefore be tested before the data folder is created.
    EXPECT_FALSE(fs::exists(data)) << "a refused run touched the data folder";
}

// An interval far below a frame takes one shot a frame and ends (the old schedule never caught up).
TEST_F(Runner, AScreenshotIntervalBelowAFrameShootsEachFrame) {
    const fs::path shots = m_dir / "shots";
    // 1e-300 is a valid positive interval, yet adding it to a time such as 0.03 leaves the double
    // unchanged. A schedule that only steps by the interval would stand still.
    RunResult run = RunRunner({"--headless", "--screenshot-dir", shots.string(), "--screenshot-every",
                               "1e-300", "--fps", "30", "--max-seconds", "0.1", "--width", "16", "--height",
                               "16", "--data-dir", (m_dir / "data").string()});
    if (run.status == 1 && run.err.find("offscreen rendering is not available") != std::string::npos)
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(shots)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 4u);  // three frames and the last
    // The summary must agree with the files on disk, the last frame included.
    EXPECT_NE(run.out.find("Screenshots: 4 in"), std::string::npos) << run.out;
}

// A window on a virtual X server draws the same scene as an offscreen run.
TEST_F(Runner, WindowRunUnderAVirtualXServerShowsTheScene) {
    if (!LauncherWords().empty()) GTEST_SKIP() << "the window run is checked on the build machine only";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    const fs::path shots = m_dir / "shots";
    const std::vector<std::string> common = {
        "--scene", "RenderDemo", "--max-seconds", "0.5",        "--width",
        "90",      "--height",   "160",           "--data-dir", (m_dir / "data").string()};
    std::vector<std::string> args = {"-a", "-s", "-screen 0 640x480x24", "env",
                                     // SDL unloads the GL driver when the window closes, so what the
                                     // driver keeps can no longer be told from ours: leaks are checked
                                     // by the offscreen runs of the same code.
                                     "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", TESSEL_RUNNER,
                                     "--screenshot-dir", (shots / "window").string()};
    args.insert(args.end(), common.begin(), common.end());
    RunResult window = RunProgram("xvfb-run", args);
    ASSERT_EQ(window.status, 0) << window.out << window.err;
    EXPECT_EQ(window.err.find("offscreen"), std::string::npos) << "no window was opened: " << window.err;

    args = {"--headless", "--screenshot-dir", (shots / "headless").string()};
    args.insert(args.end(), common.begin(), common.end());
    RunResult headless = RunRunner(args);
    if (headless.status == 1 &&
        headless.err.find("offscreen rendering is not available") != std::string::npos)
        GTEST_SKIP() << headless.err;
    ASSERT_EQ(headless.status, 0) << headless.out << headless.err;
    // The PNG bytes agree: same pixels, same encoder. The first frame, the one both clocks give the
    // same step (later ones follow the wall clock in the window).
    const std::string a = ReadBytes(shots / "window" / "shot-0000-0.02s.png");
    const std::string b = ReadBytes(shots / "headless" / "shot-0000-0.02s.png");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

#ifdef TESSEL_CLOSE_WINDOW
TEST_F(Runner, ClosingTheRealWindowEndsTheRunThroughTheQuitPath) {
    if (!LauncherWords().empty()) GTEST_SKIP() << "the window run is checked on the build machine only";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run here";
    // Thirty paced seconds: only the close ends it early. The closer asks again until the game is
    // gone: a close that arrives while SDL is still making its window is not seen by it.
    const std::string script = std::string(
        "\"$0\" --realtime --scene RenderDemo --max-seconds 30 --width 90 "
        "--height 160 --data-dir \"$1\" & runner=$!; "
        "for i in $(seq 100); do kill -0 $runner 2>/dev/null || break; \"$2\"; sleep 0.2; done; "
        "wait $runner");
    RunResult run =
        RunProgram("xvfb-run",
                   {"-a", "-s", "-screen 0 640x480x24", "env", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
                    "sh", "-c", script, TESSEL_RUNNER, (m_dir / "data").string(), TESSEL_CLOSE_WINDOW});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Ended because the window was closed"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Rendered in a window"), std::string::npos) << run.out;
    EXPECT_LT(run.seconds, 25.0);
    EXPECT_TRUE(fs::exists(m_dir / "data" / "stored_settings.json"));
}
#endif

TEST_F(Runner, RunTimeErrorsExitWithOneAndSayWhere) {
    const std::string data = (m_dir / "data").string();
    RunResult missing = RunRunner({"--no-render", "--data-dir", data, "--scene", "NoSuchScene"});
    EXPECT_EQ(missing.status, 1);
    ASSERT_EQ(missing.ErrLines().size(), 1u) << missing.err;
    // The path from the build may hold parts such as "..", which are folded away so that the text
    // matches the message.
    const fs::path expected =
        fs::path(TESSEL_ASSETS_DIR).lexically_normal() / "Scenes/NoSuchScene.scene.json";
    EXPECT_NE(missing.err.find(expected.string()), std::string::npos) << missing.err;

    // A scene name that climbs out of the assets folder must fail like a missing scene.
    RunResult escaping = RunRunner({"--no-render", "--data-dir", data, "--scene", "../../etc/passwd"});
    EXPECT_EQ(escaping.status, 1);

    const fs::path assets = m_dir / "assets";
    fs::create_directories(assets);
    // The third line lacks its colon. After two spaces, the nine characters of "version" with its
    // quotes and one more space, the stray 1 stands in column 13, which is the place the error
    // must give.
    WriteBytes(assets / "ProjectSettings.json", "{\n  \"productName\": \"X\",\n  \"version\" 1\n}\n");
    RunResult broken = RunRunner({"--no-render", "--data-dir", data, "--assets", assets.string()});
    EXPECT_EQ(broken.status, 1);
    ASSERT_EQ(broken.ErrLines().size(), 1u) << broken.err;
    EXPECT_NE(broken.err.find("line 3, column 13: syntax error"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("ProjectSettings.json"), std::string::npos) << broken.err;
}

// ---- A save that fails ----

// A private mount namespace for this test process and the games it starts, so that small and
// read-only file systems can be mounted without root on the machine (a user namespace maps us to
// root) and vanish with the process.
bool EnterPrivateMounts(std::string& why) {
    // Enough on its own when the test already has the right to mount. Otherwise a user namespace
    // is added, which the kernel grants only to a process with a single thread.
    if (::unshare(CLONE_NEWNS) != 0) {
        // Read before the switch: inside a new user namespace the ids have no mapping yet and
        // would not come back as the real ones.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            why = fmt::format("no private mount namespace: {}", std::strerror(errno));
            return false;
        }
        // Without special rights, the group map can be written only after setgroups has been
        // denied, so this comes first.
        WriteBytes("/proc/self/setgroups", "deny");
        // "0 1000 1" would make root inside stand for user 1000 outside, for a range of one id.
        WriteBytes("/proc/self/uid_map", fmt::format("0 {} 1", uid));
        WriteBytes("/proc/self/gid_map", fmt::format("0 {} 1", gid));
    }
    // A new namespace can still share mount events with the one it was copied from. Without this
    // step the small disks could show up on the machine itself.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = fmt::format("mounts cannot be made private: {}", std::strerror(errno));
        return false;
    }
    return true;
}

// Puts the data folder on a 64 KB file system in memory, so a full or read-only disk is real and
// not imitated. Where the system does not allow such mounts, the tests are skipped.
class RunnerOnSmallDisk : public Runner {
protected:
    void SetUp() override {
        Runner::SetUp();
        std::string why;
        if (!EnterPrivateMounts(why)) GTEST_SKIP() << why;
        m_mount = m_dir / "mnt";
        fs::create_directories(m_mount);
        if (::mount("tmpfs", m_mount.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            // TearDown also runs after a skipped SetUp, and an empty path tells it that there is
            // nothing to unmount.
            m_mount.clear();
            GTEST_SKIP() << "cannot mount a 64 KB tmpfs: " << std::strerror(errno);
        }
        // One level below the mount, so the filler file lies beside the data folder and stays out
        // of its snapshots.
        m_data = m_mount / "data";
    }
    void TearDown() override {
        // Must come before the base class deletes the folder, which cannot remove a mount point in
        // use or files on a read-only disk. MNT_DETACH takes the mount away even if something
        // still holds it.
        if (!m_mount.empty()) ::umount2(m_mount.c_str(), MNT_DETACH);
        Runner::TearDown();
    }

    RunResult Play() {
        return RunRunner({"--no-render", "--data-dir", m_data.string(), "--max-seconds", "0.2"});
    }

    bool Remount(unsigned long flags) {
        // MS_REMOUNT changes the existing mount and keeps its files. Flags of 0 make it writable
        // again after MS_RDONLY.
        return ::mount(nullptr, m_mount.c_str(), nullptr, MS_REMOUNT | flags, "size=64k,mode=0700") == 0;
    }

    // Takes every free byte of the file system.
    void Fill() {
        std::ofstream filler(m_mount / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // The flush sends each block to the file system at once, so a full disk ends the loop. At
        // 4096 bytes a block, 64 KB allow 16 at most, fewer with the game's files in place.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }

    // A file the game must rewrite: one entry is left out at start-up.
    static std::string DamagedFile() {
        // 1e99 does not fit an int, so "broken" is dropped on loading while "keep" stays. The file
        // then differs from what the game holds, which gives the quit a reason to save.
        return R"({"format": 1, "entries": {"keep": {"type": "int", "value": 7}, )"
               R"("broken": {"type": "int", "value": 1e99}}})";
    }

    static void ExpectSaveFailed(const RunResult& run) {
        // The summary must report the failure and must not claim a save as well.
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.out.find("the data could not be saved to"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("data was saved"), std::string::npos) << run.out;
    }

    fs::path m_mount;
    fs::path m_data;
};

// Error lines other than the log core's own (it says once when it cannot write its file).
size_t StoreErrLines(const RunResult& run) {
    size_t n = 0;
    for (const std::string& line : run.ErrLines())
        n += line.find("Debugger:") == std::string::npos &&
             line.find("start-up step Logging") == std::string::npos;
    return n;
}

size_t CountLinesWith(const RunResult& run, const std::string& text) {
    size_t n = 0;
    // Adds one for each matching line, however often the text occurs in it.
    for (const std::string& line : run.ErrLines()) n += line.find(text) != std::string::npos;
    return n;
}

TEST_F(RunnerOnSmallDisk, AFullDiskFailsTheSaveLoudlyAndKeepsThePreviousFile) {
    const fs::path file = m_data / "stored_settings.json";
    ASSERT_EQ(Play().status, 0);  // the folder and its lock file exist from here on
    fs::remove(file);

    // A first save with no room: one error line, the failure in the summary, no file, no leftovers.
    Fill();
    RunResult noRoom = Play();
    ExpectSaveFailed(noRoom);
    ASSERT_EQ(noRoom.ErrLines().size(), 1u) << noRoom.err;
    EXPECT_NE(noRoom.err.find("No space left on device"), std::string::npos) << noRoom.err;
    EXPECT_EQ(StoreSnapshot(m_data).size(), 1u) << "only the lock file";

    // A previous file the game must rewrite is left byte for byte as it was.
    fs::remove(m_mount / "filler");
    WriteBytes(file, DamagedFile());
    Fill();
    RunResult rewrite = Play();
    ExpectSaveFailed(rewrite);
    EXPECT_EQ(CountLinesWith(rewrite, "could not be saved"), 1u) << rewrite.err;
    EXPECT_EQ(CountLinesWith(rewrite, "left out entry \"broken\""), 1u) << rewrite.err;
    EXPECT_EQ(rewrite.ErrLines().size(), 2u) << rewrite.err;
    EXPECT_EQ(ReadBytes(file), DamagedFile());
    EXPECT_EQ(StoreSnapshot(m_data).size(), 2u) << "no copy, no temporary file";

    // Once there is room again, the next run saves.
    fs::remove(m_mount / "filler");
    RunResult roomAgain = Play();
    EXPECT_EQ(roomAgain.status, 0) << roomAgain.out << roomAgain.err;
    EXPECT_NE(roomAgain.out.find("data was saved to"), std::string::npos) << roomAgain.out;
    const std::string saved = ReadBytes(file);
    EXPECT_NE(saved.find("\"keep\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\"broken\""), std::string::npos) << saved;
}

TEST_F(RunnerOnSmallDisk, AReadOnlyFolderFailsTheSaveLoudlyAndKeepsThePreviousFile) {
    const fs::path file = m_data / "stored_settings.json";
    ASSERT_EQ(Play().status, 0);
    WriteBytes(file, DamagedFile());
    ASSERT_TRUE(Remount(MS_RDONLY)) << std::strerror(errno);

    RunResult readOnly = Play();
    ExpectSaveFailed(readOnly);
    EXPECT_EQ(CountLinesWith(readOnly, "could not be saved"), 1u) << readOnly.err;
    EXPECT_NE(readOnly.err.find("Read-only file system"), std::string::npos) << readOnly.err;
    EXPECT_EQ(StoreErrLines(readOnly), 2u) << readOnly.err;  // and the left-out entry at start
    EXPECT_EQ(CountLinesWith(readOnly, "start-up step Logging"), 1u) << readOnly.err;
    EXPECT_EQ(ReadBytes(file), DamagedFile());

    ASSERT_TRUE(Remount(0)) << std::strerror(errno);
    RunResult writable = Play();
    EXPECT_EQ(writable.status, 0) << writable.out << writable.err;
    EXPECT_EQ(ReadBytes(file).find("\"broken\""), std::string::npos);
}

TEST_F(Runner, AFolderThatCannotBeMadeOrAFileThatCannotBeReadFailsTheSave) {
    fs::create_directories(m_dir / "data" / "stored_settings.json" / "inside");  // not a file to read
    WriteBytes(m_dir / "plain", "not a folder");
    const struct {
        fs::path folder;
        size_t errorLines;  // at start-up and, where a save is tried, at the quit
    } cases[] = {{m_dir / "plain" / "data", 1}, {m_dir / "data", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        RunResult run = RunRunner({"--no-render", "--data-dir", c.folder.string(), "--max-seconds", "0.1"});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.out.find("the data could not be saved to"), std::string::npos) << run.out;
        EXPECT_EQ(StoreErrLines(run), c.errorLines) << run.err;
    }
    EXPECT_TRUE(fs::is_directory(m_dir / "data" / "stored_settings.json" / "inside"));
}

// The play statistics a finished run left in its data folder, read by this process as the next
// launch would read them.
struct PlayStats {
    int64_t installTime = 0;
    int bootCount = 0;
    int bootCountThisVersion = 0;
    std::string currentVersion;
    std::string originalVersion;
    int64_t sessionFinished = 0;
    int64_t accumulated = 0;
};

class FrameworkBucketsOnly final : public TSCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(TSCore::SaveData::BucketList&) override {}
};

PlayStats ReadPlayStats(const fs::path& folder) {
    using Keys = TSCore::SaveData::BucketUseStats;
    engine::StoredSettings::Open(folder);
    FrameworkBucketsOnly framework;
    TSCore::SaveData::SaveDataManager store;
    store.Initialise(&framework);
    PlayStats stats;
    stats.installTime = store.GetLong(Keys::INSTALL_TIME, "", 0);
    stats.bootCount = store.GetInt(Keys::BOOT_COUNT, "", 0);
    stats.bootCountThisVersion = store.GetInt(Keys::BOOT_COUNT_THIS_VERSION, "", -1);
    stats.currentVersion = store.GetString(Keys::CURRENT_INSTALL_VERSION, "", std::string()).value_or("");
    stats.originalVersion = store.GetString(Keys::ORIGINAL_INSTALL_VERSION, "", std::string()).value_or("");
    stats.sessionFinished = store.GetLong(Keys::SESSION_FINISHED_TIME_STAMP, "", 0);
    stats.accumulated = store.GetLong(Keys::ACCUMULATIVE_SESSION_TIME, "", -1);
    engine::StoredSettings::Close();
    return stats;
}

TEST_F(Runner, PlayStatisticsCountEachLaunchOnOneDataFolder) {
    const int64_t before = engine::WallClock::NowMilliseconds();
    RunResult first = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--max-seconds", "0.3"});
    const int64_t after = engine::WallClock::NowMilliseconds();
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const PlayStats one = ReadPlayStats(m_dir);
    EXPECT_GE(one.installTime, before);
    EXPECT_LE(one.installTime, after);
    EXPECT_EQ(one.bootCount, 1);
    EXPECT_EQ(one.bootCountThisVersion, 0);  // the first boot of a version counts none of it
    EXPECT_EQ(one.currentVersion, "0.0.1.0");
    EXPECT_EQ(one.originalVersion, "0.0.1.0");
    // Quitting ended the session: its end and its length are stored.
    EXPECT_GE(one.sessionFinished, one.installTime);
    EXPECT_LE(one.sessionFinished, after);
    EXPECT_GE(one.accumulated, 0);
    EXPECT_LE(one.accumulated, after - before);

    RunResult second = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--max-seconds", "0.3"});
    const int64_t end = engine::WallClock::NowMilliseconds();
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    const PlayStats two = ReadPlayStats(m_dir);
    EXPECT_EQ(two.installTime, one.installTime);
    EXPECT_EQ(two.bootCount, 2);
    EXPECT_EQ(two.bootCountThisVersion, 1);
    EXPECT_GE(two.sessionFinished, after);
    EXPECT_LE(two.sessionFinished, end);
    EXPECT_GE(two.accumulated, one.accumulated);
    EXPECT_LE(two.accumulated - one.accumulated, end - after);
}

TEST_F(Runner, SigtermInARealtimeRunWritesTheBucketsChangedAtQuit) {
    int64_t signalled = 0;
    const int64_t started = engine::WallClock::NowMilliseconds();
    RunResult run = RunRunner(
        {"--no-render", "--realtime", "--data-dir", m_dir.string(), "--max-seconds", "30"}, [&](pid_t pid) {
            WaitFor([&] { return engine::DataFolderLock::IsInUse(m_dir); }, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            signalled = engine::WallClock::NowMilliseconds();
            ::kill(pid, SIGTERM);
        });
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("a signal asked it to quit"), std::string::npos) << run.out;
    // Changed in memory only as the quit began, so on disk only if the quit path wrote the buckets.
    const PlayStats stats = ReadPlayStats(m_dir);
    EXPECT_EQ(stats.bootCount, 1);
    EXPECT_GE(stats.sessionFinished, signalled);
    EXPECT_GT(stats.accumulated, 0);
    EXPECT_LE(stats.accumulated, engine::WallClock::NowMilliseconds() - started);
}

TEST_F(Runner, MinimisingTheRealWindowSavesAndQuittingWhileMinimisedCountsTheSessionOnce) {
    if (!LauncherWords().empty()) GTEST_SKIP() << "the window run is checked on the build machine only";
    if (std::system("command -v xvfb-run && command -v openbox && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run, openbox or xdotool here";
    // A window manager minimises the window; while it is down the saved file is copied aside, then
    // the run is ended by a signal while still down.
    const std::string script = std::string(
        "openbox >/dev/null 2>&1 & wm=$!; "
        "\"$0\" --realtime --max-seconds 30 --width 90 --height 160 --data-dir \"$1\" & runner=$!; "
        "for i in $(seq 200); do w=$(xdotool search --name Tessel 2>/dev/null | head -1); "
        "[ -n \"$w\" ] && break; sleep 0.1; done; "
        "sleep 0.5; xdotool windowminimize --sync \"$w\"; sleep 0.5; "
        "mkdir -p \"$2\" && cp \"$1/stored_settings.json\" \"$2/\"; "
        "kill -TERM $runner; wait $runner; status=$?; kill $wm; exit $status");
    RunResult run =
        RunProgram("xvfb-run", {"-a", "-s", "-screen 0 640x480x24", "env",
                                "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", "sh", "-c", script,
                                TESSEL_RUNNER, (m_dir / "data").string(), (m_dir / "paused").string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Rendered in a window"), std::string::npos) << run.out;
    const PlayStats paused = ReadPlayStats(m_dir / "paused");
    const PlayStats closed = ReadPlayStats(m_dir / "data");
    EXPECT_EQ(paused.bootCount, 1);
    EXPECT_GT(paused.sessionFinished, 0);  // written by the minimise, before any quit
    EXPECT_GT(paused.accumulated, 0);
    // The session ended when the window went down; closing the minimised game adds nothing.
    EXPECT_EQ(closed.sessionFinished, paused.sessionFinished);
    EXPECT_EQ(closed.accumulated, paused.accumulated);
}

TEST(RunnerLauncher, AProgramThatCannotBeStartedSaysWhy) {
    // Without a launcher, so the failing exec is this test's own and not an emulator's.
    const char* launcher = std::getenv("TESSEL_TEST_LAUNCHER");
    // Copied because the pointer from getenv may no longer be valid once the variable is unset.
    const std::string saved = launcher ? launcher : "";
    ::unsetenv("TESSEL_TEST_LAUNCHER");
    RunResult run = RunProgram("/nonexistent/tessel-runner", {});
    // Put back before the checks, and only if it was set, so that later tests in this process
    // start programs as before.
    if (launcher) ::setenv("TESSEL_TEST_LAUNCHER", saved.c_str(), 1);
    // 127 and the message come from the child branch of RunProgram, after its exec failed.
    EXPECT_EQ(run.status, 127);
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
}

// The bot plays through the real input; what it wins is saved, so the next process goes on from it.
TEST_F(Runner, AutoplayPlaysItsRunsPrintsALineForEachAndTheNextProcessGoesOnFromTheSavedLevel) {
    const std::regex line(
        R"(run (\d+): level (\d+) (level_complete|game_over) after ([0-9.]+) s, (\d+) frames)");
    auto lines = [&](const std::string& out) {
        std::vector<std::smatch> found;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
            found.push_back(*it);
        return found;
    };
    RunResult wins = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--autoplay", "--runs", "2"});
    EXPECT_EQ(wins.status, 0) << wins.out << wins.err;
    auto won = lines(wins.out);
    ASSERT_EQ(won.size(), 2u) << wins.out;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(won[i][1], std::to_string(i + 1));
        EXPECT_EQ(won[i][2], std::to_string(i + 1));
        EXPECT_EQ(won[i][3], "level_complete");
    }
    EXPECT_NE(wins.out.find("the game asked to quit"), std::string::npos) << wins.out;

    RunResult falls = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--autoplay=lose"});
    EXPECT_EQ(falls.status, 0) << falls.out << falls.err;
    auto lost = lines(falls.out);
    ASSERT_EQ(lost.size(), 1u) << falls.out;
    EXPECT_EQ(lost[0][2], "3");
    EXPECT_EQ(lost[0][3], "game_over");
    // The fall, then more than 3 s of game time before the game-over screen.
    EXPECT_GT(std::stod(lost[0][4]), 3.0);

    EXPECT_EQ(RunRunner({"--no-render", "--data-dir", m_dir.string(), "--autoplay=draw"}).status, 2);
    EXPECT_EQ(RunRunner({"--no-render", "--data-dir", m_dir.string(), "--autoplay", "--runs", "0"}).status,
              2);
}

// The bot plays at a person's pace on the real clock: at ten frames a second each frame's slide is
// a tenth of a second's finger movement, and the end screen waits as long as at sixty.
TEST_F(Runner, AutoplayWinsAtAFewFramesASecond) {
    RunResult run =
        RunRunner({"--no-render", "--data-dir", m_dir.string(), "--autoplay", "--fps", "10", "--runs", "2"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("run 1: level 1 level_complete"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("run 2: level 2 level_complete"), std::string::npos) << run.out;
}

// A scene without the game gives the bot nothing to play: a usage error after the first frame,
// not a run that idles to its time limit.
TEST_F(Runner, AutoplayOnASceneWithoutTheGameIsAUsageError) {
    RunResult run =
        RunRunner({"--no-render", "--data-dir", m_dir.string(), "--autoplay", "--scene", "UIDemo"});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("--autoplay: scene \"UIDemo\" has no game to play"), std::string::npos) << run.err;
    EXPECT_EQ(run.ErrLines().size(), 1u) << run.err;
    EXPECT_EQ(run.out.find("run 1:"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("time limit"), std::string::npos) << run.out;
}

// A level that does not build leaves the bot nothing to finish: its time limit ends the run as a
// run-time error that says how far it got, not as a finished autoplay.
TEST_F(Runner, AutoplayWhoseRunNeverEndsFailsAtItsTimeLimit) {
    const fs::path assets = m_dir / "assets";
    fs::create_directories(m_dir);
    fs::copy(TESSEL_ASSETS_DIR, assets, fs::copy_options::recursive);
    const fs::path level = assets / "Scenes/Level01.scene.json";
    std::ifstream in(level);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const size_t at = text.find("\"type\": \"ShrinkableScale\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 25, "\"type\": \"NoSuchComponent\"");
    WriteBytes(level, text);
    RunResult run = RunRunner({"--no-render", "--data-dir", (m_dir / "data").string(), "--assets",
                               assets.string(), "--autoplay", "--fps", "10"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("--autoplay: the bot finished 0 of 1 runs"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("data was saved"), std::string::npos) << run.out;
}
}  // namespace
