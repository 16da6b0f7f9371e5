/*
 * Tests the lock that marks a data folder as in use, both between two objects in one process and
 * between processes. HoldInChild forks a process that takes the lock and keeps it until
 * ReleaseChild closes a pipe, so the tests decide exactly when the other holder goes away. The
 * last part ties the lock to StoredSettings, which consults it before it removes temporary files.
 */
#include "engine/prefs/DataFolderLock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/base/Debug.h"
#include "engine/prefs/StoredSettings.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFolderLock;
using Result = DataFolderLock::Result;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "folder-lock-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // Only named here: Acquire creates the folder when it is missing, while probing it does
        // not.
        m_dir = m_root / "data";
    }
    void TearDown() override {
        // A test that stopped early may leave the child waiting. Closing the pipe ends its read,
        // so the wait that follows returns.
        if (m_child > 0) {
            ::close(m_release);
            ::waitpid(m_child, nullptr, 0);
        }
        engine::StoredSettings::Close();
        fs::remove_all(m_root);
    }

    // Another process holding the folder's lock until ReleaseChild.
    void HoldInChild() {
        // Two pipes: "ready" carries the child's result to the parent, and "release" keeps the
        // child waiting until the parent closes its end.
        int ready[2], release[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        m_child = ::fork();
        ASSERT_GE(m_child, 0);
        // The child must close its own copy of the writing end of "release"; otherwise its read
        // would never see the end of the pipe.
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // Not released by hand, and _exit runs no destructors, so it is the end of the process
            // that gives up the lock.
            DataFolderLock lock;
            std::string error;
            char byte = lock.Acquire(m_dir, error) == Result::Acquired ? 1 : 0;
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release[0], &byte, 1);  // until the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char byte = 0;
        // Blocks until the child has tried the lock, so the tests need no sleep. The parent's
        // writing end is closed by now, so a child that died early gives 0 here instead of a hang.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(byte, 1) << "the child could not take the lock";
    }
    void ReleaseChild() {
        ::close(m_release);
        ::waitpid(m_child, nullptr, 0);
        // Tells TearDown that there is no child left to wait for.
        m_child = -1;
    }

    fs::path m_root;
    fs::path m_dir;
    pid_t m_child = -1;
    int m_release = -1;
};

TEST_F(DataFolderLockTest, OneHolderAtATime) {
    DataFolderLock first, second;
    std::string error;
    ASSERT_EQ(first.Acquire(m_dir, error), Result::Acquired) << error;
    EXPECT_EQ(fs::status(m_dir).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(DataFolderLock::IsHeldHere(m_dir));
    // Another spelling of the same folder has to be recognised too.
    EXPECT_TRUE(DataFolderLock::IsHeldHere(m_dir / "." / ""));

    // Being in the same process gives no right to a second lock.
    EXPECT_EQ(second.Acquire(m_dir, error), Result::InUse);
    EXPECT_NE(error.find(DataFolderLock::kFileName), std::string::npos) << error;
    EXPECT_FALSE(second.IsHeld());

    first.Release();
    EXPECT_FALSE(DataFolderLock::IsHeldHere(m_dir));
    EXPECT_EQ(second.Acquire(m_dir, error), Result::Acquired) << error;
    // The file stays: removing it could let two processes lock two different files of one name.
    second.Release();
    EXPECT_TRUE(fs::exists(m_dir / DataFolderLock::kFileName));
}

TEST_F(DataFolderLockTest, AnotherProcessHoldingItIsSeenAndNotDisturbed) {
    fs::create_directories(m_dir);
    EXPECT_FALSE(DataFolderLock::IsInUse(m_dir));
    EXPECT_TRUE(Names(m_dir).empty()) << "probing made a file";

    HoldInChild();
    EXPECT_TRUE(DataFolderLock::IsInUse(m_dir));
    EXPECT_TRUE(DataFolderLock::IsInUse(m_dir));  // the probe let go of what it took
    DataFolderLock mine;
    std::string error;
    EXPECT_EQ(mine.Acquire(m_dir, error), Result::InUse);

    ReleaseChild();  // a process that ends drops its lock, however it ends
    EXPECT_FALSE(DataFolderLock::IsInUse(m_dir));
    EXPECT_EQ(mine.Acquire(m_dir, error), Result::Acquired) << error;
}

TEST_F(DataFolderLockTest, OpeningTheStoreLeavesTheTemporaryFilesOfAGameThatHoldsTheFolder) {
    HoldInChild();
    // The six characters at the end make this a name the store would take for a temporary of its
    // own.
    const fs::path theirs = m_dir / "stored_settings.json.tmp-Ab12Cd";
    std::ofstream(theirs) << "{\"format\": 1, \"ent";
    engine::Debug::SetStderrEnabled(false);
    // Opening works although another process holds the folder; what it leaves out is the clean-up.
    EXPECT_TRUE(engine::StoredSettings::Open(m_dir));
    engine::Debug::SetStderrEnabled(true);
    EXPECT_TRUE(fs::exists(theirs)) << "removed another game's save in progress";

    ReleaseChild();
    engine::StoredSettings::Close();
    DataFolderLock mine;
    std::string error;
    // The lock is now held by this process, and the Open below still removes the file: just
    // another process's lock protects it.
    ASSERT_EQ(mine.Acquire(m_dir, error), Result::Acquired) << error;
    EXPECT_TRUE(engine::StoredSettings::Open(m_dir));
    EXPECT_FALSE(fs::exists(theirs)) << "a leftover of a game that is gone stays";
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeMadeFails) {
    std::ofstream(m_root / "plain") << "x";
    DataFolderLock lock;
    std::string error;
    // The parent is a plain file, so the failure is reported as Failed and not as InUse.
    EXPECT_EQ(lock.Acquire(m_root / "plain" / "data", error), Result::Failed);
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    EXPECT_FALSE(lock.IsHeld());
}

}  // namespace
