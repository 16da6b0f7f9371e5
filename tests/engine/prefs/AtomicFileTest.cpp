/*
 * Exercises AtomicFile in a fresh folder for each test: a write that succeeds replaces the whole
 * contents and sets the requested mode, one that fails names the step and leaves nothing behind,
 * and the clean-up goes by the exact form of a temporary's name. Count gives the number of entries
 * in the folder, which exposes a temporary that stayed.
 */
#include "engine/prefs/AtomicFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string rather than a
        // literal.
        std::string pattern = (fs::path(::testing::TempDir()) / "atomic-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The empty braces make a default directory iterator, which is the end of the range.
    size_t Count() { return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {})); }

    fs::path m_dir;
};

TEST_F(AtomicFileTest, ReplacesTheFileWithExactlyTheGivenMode) {
    const fs::path path = m_dir / "data.bin";
    std::string error;
    // The explicit length keeps the nul inside: 5 + 1 + 8 = 14 bytes. Built from the literal
    // alone, the string would end after "first".
    const std::string first("first\0with nul", 14);
    ASSERT_TRUE(AtomicFile::Write(path, first, error)) << error;
    EXPECT_EQ(Read(path), first);

    mode_t old = ::umask(0777);  // the mode must not come from the umask
    // The result is checked after the umask is back, since a failing ASSERT returns at once and
    // would leave 0777 set for later tests.
    bool written = AtomicFile::Write(path, "second", error,
                                     fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ::umask(old);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(Read(path), "second");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Owner read and write make 0600, group read adds 0040.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Count(), 1u);
}

TEST_F(AtomicFileTest, FailureNamesTheStepAndLeavesNoTemporary) {
    // A non-empty folder where the file should go: everything works up to the rename.
    const fs::path path = m_dir / "taken";
    // A file cannot be renamed over a folder, so the last step fails while the temporary already
    // exists and has to be removed.
    fs::create_directories(path / "child");
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(path, "data", error));
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(Count(), 1u);
    EXPECT_TRUE(fs::is_directory(path / "child"));

    // Write does not create missing parent folders.
    EXPECT_FALSE(AtomicFile::Write(m_dir / "missing" / "file", "data", error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, LeftoversAreOnlyThisFilesTemporaries) {
    const fs::path path = m_dir / "save.json";
    // The suffix is exactly six letters or digits: five, seven or a dot among them do not match.
    EXPECT_TRUE(AtomicFile::IsTemporaryName(path, "save.json.tmp-a1B2c3"));
    EXPECT_FALSE(AtomicFile::IsTemporaryName(path, "save.json.tmp-a1B2c"));
    EXPECT_FALSE(AtomicFile::IsTemporaryName(path, "save.json.tmp-a1B2c3d"));
    EXPECT_FALSE(AtomicFile::IsTemporaryName(path, "save.json.tmp-a1B2.3"));
    EXPECT_FALSE(AtomicFile::IsTemporaryName(path, "other.json.tmp-a1B2c3"));
    EXPECT_FALSE(AtomicFile::IsTemporaryName(path, "save.json"));

    std::ofstream(m_dir / "save.json.tmp-a1B2c3") << "half";
    std::ofstream(m_dir / "save.json.tmp-keepme!") << "not ours";
    fs::create_symlink(m_dir / "save.json.tmp-keepme!", m_dir / "save.json.tmp-zzzzzz");
    // Counts the half-written file and the link.
    EXPECT_EQ(AtomicFile::RemoveLeftovers(path), 2);
    EXPECT_TRUE(fs::exists(m_dir / "save.json.tmp-keepme!"));  // a stray link goes, not what it points at
    EXPECT_EQ(Count(), 1u);
}

}  // namespace
