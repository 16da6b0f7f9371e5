#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
};

// Starts tessel-runner with the arguments; `whileRunning` gets its pid once it has started.
RunResult RunRunner(const std::vector<std::string>& args, void (*whileRunning)(pid_t) = nullptr) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], STDOUT_FILENO);
        ::close(pipeFd[0]);
        ::close(pipeFd[1]);
        std::vector<char*> argv;
        std::string exe = TESSEL_RUNNER;
        argv.push_back(exe.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    if (whileRunning) whileRunning(pid);
    RunResult run;
    std::array<char, 4096> buffer;
    ssize_t n;
    while ((n = ::read(pipeFd[0], buffer.data(), buffer.size())) > 0)
        run.out.append(buffer.data(), static_cast<size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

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
    RunResult run = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--max-seconds", "1.5"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Tessel Runner 0.0.1.0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1.50 s of game time"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("in 90 frames"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the time limit was reached"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(m_dir / "stored_settings.json"));
    EXPECT_EQ(fs::status(m_dir / "stored_settings.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Runner, SigtermEndsTheRunThroughTheQuitPath) {
    static fs::path dir;
    dir = m_dir;
    // A limit no test waits for: only the signal ends this run.
    RunResult run =
        RunRunner({"--no-render", "--data-dir", m_dir.string(), "--max-seconds", "100000000"}, [](pid_t pid) {
            // The data folder appears during start-up; signal once the loop is surely running.
            for (int i = 0; i < 200 && !fs::exists(dir); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(pid, SIGTERM);
        });
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("a signal asked it to quit"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(m_dir / "stored_settings.json"));
}

TEST_F(Runner, BadArgumentsAndMissingScenesFailClearly) {
    EXPECT_NE(RunRunner({"--max-seconds", "-3"}).status, 0);
    RunResult missing = RunRunner({"--no-render", "--data-dir", m_dir.string(), "--scene", "NoSuchScene"});
    EXPECT_EQ(missing.status, 1);
    RunResult escaping =
        RunRunner({"--no-render", "--data-dir", m_dir.string(), "--scene", "../../etc/passwd"});
    EXPECT_EQ(escaping.status, 1);
}

}  // namespace
