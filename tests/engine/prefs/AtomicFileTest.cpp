#include "engine/prefs/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/AtomicFileCalls.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;
using engine::AtomicFileCalls;

// Makes the real calls and writes down which ones, telling the file from the folder; one chosen
// call can fail instead, with a chosen errno.
class RecordingCalls : public AtomicFileCalls {
public:
    std::vector<std::string> calls;
    std::string failing;  // the name of the call to fail
    int failWith = EIO;

    int MakeTemporary(char* pattern) override {
        if (Fails("create")) return -1;
        m_file = AtomicFileCalls::MakeTemporary(pattern);
        return m_file;
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        // Two bytes at a time, so a write that stops short is taken up again.
        return Fails("write") ? -1 : AtomicFileCalls::Write(fd, data, size < 2 ? size : 2);
    }
    int Sync(int fd) override {
        return Fails(fd == m_file ? "sync file" : "sync folder") ? -1 : AtomicFileCalls::Sync(fd);
    }
    int Close(int fd) override {
        Note(fd == m_file ? "close file" : "close folder");
        if (fd == m_file) m_file = -1;  // the folder may get the same number
        return AtomicFileCalls::Close(fd);
    }
    int Rename(const char* from, const char* to) override {
        return Fails("rename") ? -1 : AtomicFileCalls::Rename(from, to);
    }
    int OpenFolder(const char* path) override {
        return Fails("open folder") ? -1 : AtomicFileCalls::OpenFolder(path);
    }

private:
    void Note(const char* call) {
        if (calls.empty() || calls.back() != call) calls.push_back(call);  // one entry for a run of writes
    }
    bool Fails(const char* call) {
        Note(call);
        if (failing != call) return false;
        errno = failWith;
        return true;
    }
    int m_file = -1;
};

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
    size_t Count() { return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {})); }
    // Writes through `calls`, which are current only for this write.
    bool WriteWith(RecordingCalls& calls, const fs::path& path, std::string_view data, std::string& error) {
        AtomicFileCalls::Use(&calls);
        const bool written = AtomicFile::Write(path, data, error);
        AtomicFileCalls::Use(nullptr);
        return written;
    }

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

// The data is on the disk before the name points at it, and the name is on the disk before the
// write says it is done: otherwise a power cut can leave an empty or an old save.
TEST_F(AtomicFileTest, DataReachesTheDiskBeforeTheRenameAndTheRenameBeforeSuccess) {
    const fs::path path = m_dir / "save.json";
    RecordingCalls calls;
    std::string error;
    ASSERT_TRUE(WriteWith(calls, path, "new data", error)) << error;
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"create", "write", "sync file", "close file", "rename",
                                                     "open folder", "sync folder", "close folder"}));
    EXPECT_EQ(Read(path), "new data");
}

// A failing step is a failed write that leaves the old file and no temporary, except a folder
// that cannot be synced at all, which some file systems are.
TEST_F(AtomicFileTest, EachFailingStepIsReportedAndKeepsTheOldFile) {
    const fs::path path = m_dir / "save.json";
    const struct {
        const char* call;
        int error;
        bool written;
        const char* says;  // part of the error
        const char* content;
    } cases[] = {
        {"create", EACCES, false, "could not create a temporary file", "old"},
        {"write", ENOSPC, false, "could not write", "old"},
        {"sync file", EIO, false, "could not flush to disk", "old"},
        {"rename", EXDEV, false, "could not rename", "old"},
        {"open folder", EMFILE, false, "could not open folder", "new"},
        {"sync folder", EIO, false, "could not flush folder", "new"},
        {"sync folder", EINVAL, true, "", "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        std::string error;
        ASSERT_TRUE(AtomicFile::Write(path, "old", error)) << error;
        RecordingCalls calls;
        calls.failing = c.call;
        calls.failWith = c.error;
        error.clear();
        EXPECT_EQ(WriteWith(calls, path, "new", error), c.written);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        if (!c.written) {
            EXPECT_NE(error.find(std::strerror(c.error)), std::string::npos) << error;
        }
        EXPECT_EQ(Read(path), c.content);
        EXPECT_EQ(Count(), 1u) << "no temporary left";
    }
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
