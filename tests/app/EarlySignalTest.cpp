// SIGTERM at the first instants of a run: the runner is traced to a known system call (the one
// that looks at a named file), signalled there and let go, so the instant is the same every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kNoTrace = 125;  // the child may not be traced here

struct Outcome {
    int status = -1;         // exit status, or 128 + signal
    bool signalled = false;  // the call was reached and the signal sent
    std::string out;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The path a file-naming system call was given, or "".
std::string PathOf(pid_t pid, const __ptrace_syscall_info& call) {
    uint64_t address = 0;
    switch (call.entry.nr) {
        case SYS_openat:
        case SYS_newfstatat:
        case SYS_statx:
        case SYS_faccessat:
            address = call.entry.args[1];
            break;
#ifdef SYS_stat
        case SYS_stat:
        case SYS_lstat:
        case SYS_access:
        case SYS_open:
            address = call.entry.args[0];
            break;
#endif
        default:
            return {};
    }
    std::array<char, 4096> buffer{};
    iovec local{buffer.data(), buffer.size() - 1};
    iovec remote{reinterpret_cast<void*>(address), buffer.size() - 1};
    // A read may stop at the end of a page; what came is enough to compare the name.
    if (::process_vm_readv(pid, &local, 1, &remote, 1, 0) <= 0) return {};
    return std::string(buffer.data());
}

// Runs the runner, sends it SIGTERM as it enters the first system call naming a path that ends
// with `suffix`, and waits for it.
Outcome RunSignalledAt(const std::string& suffix, const std::vector<std::string>& args,
                       const fs::path& outFile) {
    std::vector<std::string> words = {TESSEL_RUNNER};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Outcome outcome;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kNoTrace);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);  // stopped after the exec
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
    int deliver = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) break;
        deliver = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) break;
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info call{};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call) <= 0 ||
                call.op != PTRACE_SYSCALL_INFO_ENTRY)
                continue;
            const std::string path = PathOf(pid, call);
            if (path.size() >= suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
                // Pending while it is stopped; taken as the call returns.
                ::kill(pid, SIGTERM);
                ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
                outcome.signalled = true;
                break;
            }
        } else if (stop != SIGTRAP) {
            deliver = stop;  // the program's own signals go on to it
        }
    }
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) ::waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadText(outFile);
    return outcome;
}

class EarlySignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Under an emulator the trace would follow the emulator, not the game.
        if (std::getenv("TESSEL_TEST_LAUNCHER")) GTEST_SKIP() << "needs a native build";
        m_dir = fs::temp_directory_path() / ("tessel-early-signal-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

TEST_F(EarlySignalTest, ASignalWhileTheOptionsAreReadEndsTheRunBeforeAnythingIsTouched) {
    std::ofstream(m_dir / "early-signal-input.json") << "[]";
    const fs::path data = m_dir / "data";
    const Outcome run = RunSignalledAt(
        "early-signal-input.json",
        {"--no-render", "--data-dir", data.string(), "--input", (m_dir / "early-signal-input.json").string()},
        m_dir / "out.txt");
    if (run.status == kNoTrace) GTEST_SKIP() << "tracing is not permitted here";
    ASSERT_TRUE(run.signalled) << run.out;
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("a signal asked it to quit before start-up; nothing was read or written"),
              std::string::npos)
        << run.out;
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(EarlySignalTest, ASignalDuringStartUpGoesThroughTheQuitPath) {
    const fs::path data = m_dir / "data";
    const Outcome run = RunSignalledAt("ProjectSettings.json", {"--no-render", "--data-dir", data.string()},
                                       m_dir / "out.txt");
    if (run.status == kNoTrace) GTEST_SKIP() << "tracing is not permitted here";
    ASSERT_TRUE(run.signalled) << run.out;
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("in 0 frames"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Ended because a signal asked it to quit; quit handlers ran and data was saved"),
              std::string::npos)
        << run.out;
}

}  // namespace
