/*
 * Checks what SoundGenerator::WriteAll leaves on disk: the full set of WAV files, the same bytes
 * on a second run, a sound in place of a symlink, and an error naming the target that could not be
 * written. The fixture gives each test its own temporary folder, and the tests point WriteAll at
 * paths inside it, then examine the result with ReadAll and Names. TearDown has to give back the
 * permissions a test took away before it can delete that folder.
 */
#include "soundgen/SoundGenerator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using tools::SoundGenerator;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's folders.
        m_dir = fs::temp_directory_path() / ("tessel-soundgen-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder from an earlier run that was cut short may still be
        // here.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        // A test can end with "out" not writable, and its contents could not then be deleted. The
        // error code absorbs the case where a test made no "out" at all.
        fs::permissions(m_dir / "out", fs::perms::owner_all, ec);
        fs::remove_all(m_dir);
    }
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }
    fs::path m_dir;
};

TEST_F(SoundGeneratorTest, WritesEverySoundAsAWavFileTheSameOnEveryRun) {
    std::vector<SoundGenerator::Written> written;
    std::string error;
    ASSERT_TRUE(SoundGenerator::WriteAll(m_dir / "out", written, error)) << error;
    ASSERT_EQ(written.size(), 13u);
    const std::string first = ReadAll(m_dir / "out" / "Talk.wav");
    ASSERT_GT(first.size(), 44u);
    EXPECT_EQ(first.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(first.compare(8, 4, "WAVE"), 0);
    struct stat info {};
    ASSERT_EQ(::stat((m_dir / "out" / "Talk.wav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "readable like the rest of the assets";

    // The second run finds the first run's files in place, so it covers overwriting as well as
    // equal output.
    written.clear();
    ASSERT_TRUE(SoundGenerator::WriteAll(m_dir / "out", written, error)) << error;
    EXPECT_EQ(ReadAll(m_dir / "out" / "Talk.wav"), first);
    EXPECT_EQ(Names(m_dir / "out").size(), 13u) << "no temporary files left";
}

// A symlink planted where a sound goes is replaced by the sound; what it points at is untouched.
TEST_F(SoundGeneratorTest, APlantedSymlinkIsReplacedNotFollowed) {
    fs::create_directories(m_dir / "out");
    const fs::path victim = m_dir / "victim.txt";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, m_dir / "out" / "Example.wav");
    std::vector<SoundGenerator::Written> written;
    std::string error;
    ASSERT_TRUE(SoundGenerator::WriteAll(m_dir / "out", written, error)) << error;
    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(m_dir / "out" / "Example.wav"));
    EXPECT_EQ(ReadAll(m_dir / "out" / "Example.wav").compare(0, 4, "RIFF"), 0);
}

TEST_F(SoundGeneratorTest, AnOutputItCannotWriteFailsNamingItAndLeavesNoPartFiles) {
    // A folder where a sound goes.
    fs::create_directories(m_dir / "out" / "Talk.wav");
    std::vector<SoundGenerator::Written> written;
    std::string error;
    EXPECT_FALSE(SoundGenerator::WriteAll(m_dir / "out", written, error));
    EXPECT_THAT(error, HasSubstr("Talk.wav"));
    // Sounds written before the failure may stay; a name without the .wav ending counts as a
    // leftover.
    for (const std::string& name : Names(m_dir / "out"))
        EXPECT_TRUE(name.ends_with(".wav")) << name << " was left behind";

    // A file where the folder goes.
    std::ofstream(m_dir / "file") << "x";
    error.clear();
    EXPECT_FALSE(SoundGenerator::WriteAll(m_dir / "file", written, error));
    EXPECT_THAT(error, HasSubstr("file"));

    // A folder it may not write into (root may write anywhere).
    if (::geteuid() != 0) {
        // Starting afresh removes the Talk.wav folder, so the missing write permission is the one
        // obstacle left.
        fs::remove_all(m_dir / "out");
        fs::create_directories(m_dir / "out");
        fs::permissions(m_dir / "out", fs::perms::owner_read | fs::perms::owner_exec);
        error.clear();
        EXPECT_FALSE(SoundGenerator::WriteAll(m_dir / "out", written, error));
        EXPECT_THAT(error, HasSubstr("Example.wav"));
    }
}

}  // namespace
