/*
 * Checks how CheckedFiles reads a file under a size limit and creates folders for the owner alone.
 * Reading is driven by a table of paths that covers each outcome, including things that are not
 * regular files and could block or never end. Creating is tried under a hostile umask and below a
 * plain file.
 */
#include "engine/prefs/CheckedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::CheckedFiles;
using Outcome = CheckedFiles::ReadOutcome;

class CheckedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "checked-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

TEST_F(CheckedFilesTest, ReadsRegularFilesUpToTheCapOnly) {
    const fs::path file = m_dir / "ten";
    std::ofstream(file) << "0123456789";
    // The pipe has no writer, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        size_t cap;
        Outcome outcome;
        const char* reason;
    };
    // The cap is inclusive: the ten-byte file is read with a cap of 10 and refused with 9.
    const Case cases[] = {
        {file, 10, Outcome::Read, ""},
        {file, 9, Outcome::TooLarge, "larger than 9 bytes"},
        {m_dir / "missing", 10, Outcome::Missing, ""},
        {m_dir, 10, Outcome::Failed, "it is a folder"},
        {m_dir / "pipe", 10, Outcome::Failed, "not a regular file"},  // must not wait for a writer
        {"/dev/zero", 10, Outcome::Failed, "not a regular file"},     // endless
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // Starts with old contents to show that a read that fails empties the output.
        std::string bytes = "stale", reason;
        EXPECT_EQ(CheckedFiles::Read(c.path, bytes, reason, c.cap), c.outcome);
        // An empty expected reason is found in any text, so those rows leave the reason open.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(bytes, c.outcome == Outcome::Read ? "0123456789" : "");
    }
}

TEST_F(CheckedFilesTest, PrivateFoldersAreMadeWithTheirParents) {
    const fs::path nested = m_dir / "a" / "b";
    std::string reason;
    // Together 0277, which would turn a new folder's 0700 into 0500; an ordinary user could then
    // not create "b" inside "a".
    mode_t old = ::umask(0077 | 0200);
    // Kept until the umask is restored, because a failing ASSERT would leave the function before
    // that.
    bool made = CheckedFiles::CreatePrivateFolder(nested, reason);
    ::umask(old);
    ASSERT_TRUE(made) << reason;
    EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(CheckedFiles::CreatePrivateFolder(nested, reason));  // already there

    std::ofstream(m_dir / "file") << "x";
    EXPECT_FALSE(CheckedFiles::CreatePrivateFolder(m_dir / "file" / "c", reason));
    EXPECT_NE(reason.find("Not a directory"), std::string::npos) << reason;
}

}  // namespace
