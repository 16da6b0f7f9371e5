/*
 * Checks how saved values are divided among buckets, written to the stored settings and found
 * again by a later start. Each test builds a SaveDataManager over the game's save interface and
 * sets values either on the manager directly or through the Tessel facade, which reaches a manager
 * only after Umbrella has been given one. A restart is played either by running each half in a
 * child process or by closing and reopening the settings. The settings store and Umbrella are
 * shared by the whole process, so the fixture opens and resets them around each test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "core/CoreAccess.h"
#include "core/Umbrella.h"
#include "core/savedata/BucketAnalytics.h"
#include "core/savedata/BucketBank.h"
#include "core/savedata/BucketGDPR.h"
#include "core/savedata/BucketMission.h"
#include "core/savedata/BucketPalette.h"
#include "core/savedata/BucketQuests.h"
#include "core/savedata/BucketRecord.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/prefs/StoredSettings.h"
#include "facade/Tessel.h"
#include "gameplay/BucketGameplaySubmodule.h"
#include "game/ProjectSaveDataInterface.h"

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;
using TSCore::SaveData::SaveDataManager;

class SaveBuckets : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run side by side out of one
        // another's folder.
        m_dir = fs::temp_directory_path() / ("tessel-buckets-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        StoredSettings::Open(m_dir);
        TSCore::Umbrella::ResetForTests();
    }
    // The tests give Umbrella a raw pointer to a manager they own, and that manager is gone by
    // now, so Umbrella is reset before anything else. The folder is removed only after the store
    // on it is closed.
    void TearDown() override {
        TSCore::Umbrella::ResetForTests();
        StoredSettings::Close();
        fs::remove_all(m_dir);
    }
    // The settings must be open before this is called. The manager only borrows m_interface, which
    // belongs to the fixture and so outlives any manager local to a test.
    std::unique_ptr<SaveDataManager> StartUp() {
        auto manager = std::make_unique<SaveDataManager>();
        manager->Initialise(&m_interface);
        return manager;
    }
    // Runs `body` in a process of its own and answers its exit status (0 = its checks passed).
    static int InChildProcess(const std::function<int()>& body) {
        // The child works on a copy of this process's memory, so only the files it writes and its
        // exit status come back. A failed gtest check inside it would go unnoticed here, which is
        // why the bodies return a number instead. The child leaves through _exit, without running
        // the parent's exit handlers or remaining tests.
        pid_t pid = ::fork();
        if (pid == 0) {
            engine::Debug::SetStderrEnabled(false);
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal answers 100 plus the signal number, for instance 111 for
        // signal 11, well clear of the small codes the bodies return.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }

    fs::path m_dir;
    ProjectSaveDataInterface m_interface;
};

TEST_F(SaveBuckets, StartUpRegistersFortyKeysInCreationOrder) {
    auto m = StartUp();
    EXPECT_EQ(m->KeyCount(), 40u);
    std::vector<std::string> names;
    for (auto& b : m->Buckets()) names.push_back(b->GetBucketKey());
    // The whole list is compared, so a bucket that is added, dropped or created in another order
    // fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"BUCKET_DEVICE", "BUCKET_USE_STATS", "BUCKET_DEBUG", "Audio",
                                               "BUCKET_HAPTIC_MANAGER", "BUCKET_GAMEPLAYSUBMODULE",
                                               "BUCKET_GAMEPLAY"}));
    EXPECT_EQ(m->BucketForKey("bank_currency_ammount"), nullptr) << "its bucket is not created";
    // The framework's other buckets exist for other games; this game creates none of them.
    for (const char* name :
         {TSCore::SaveData::BucketAnalytics::BUCKET_KEY, TSCore::SaveData::BucketBank::BUCKET_KEY,
          TSCore::SaveData::BucketGDPR::BUCKET_KEY, TSCore::SaveData::BucketMission::BUCKET_KEY,
          TSCore::SaveData::BucketPalette::BUCKET_KEY, TSCore::SaveData::BucketQuests::BUCKET_KEY})
        EXPECT_EQ(m->BucketByName(name), nullptr) << name;
    // Keys of buckets that are not created must have no owner, otherwise values could be set under
    // them without a place to go.
    for (const char* key :
         {"sent_player_install_event", "bank_currency_gift_registration", "agreed_", "time_agreed_",
          "current_quest_index", "COLOR_BLIND_ON", "questComplete", "objectiveAccumulation"})
        EXPECT_EQ(m->BucketForKey(key), nullptr) << key;
}

TEST_F(SaveBuckets, ValuesGoToTheEntryOfTheBucketThatOwnsTheKey) {
    auto m = StartUp();
    // The second argument is a suffix joined to the key: best_score with 0 is stored as
    // best_score0, the name looked for below.
    m->SetInt(BucketGameplaySubmodule::SCORE_MANAGER_BEST_SCORE, "0", 120);
    m->SetBool("haptic_enabled", "", false);
    m->SaveToDisk();
    std::string error;
    // Decodes the stored entries directly instead of asking the manager, which would give the same
    // answer even if a value sat in the wrong bucket.
    auto gameplay = TSCore::SaveData::BucketRecord::Decode(
        StoredSettings::GetString("BUCKET_GAMEPLAYSUBMODULE", ""), error);
    auto haptic =
        TSCore::SaveData::BucketRecord::Decode(StoredSettings::GetString("BUCKET_HAPTIC_MANAGER", ""), error);
    ASSERT_TRUE(gameplay && haptic) << error;
    EXPECT_TRUE(gameplay->Contains("best_score0"));
    EXPECT_TRUE(haptic->Contains("haptic_enabled"));
    EXPECT_FALSE(StoredSettings::HasKey("BUCKET_GAMEPLAY")) << "an untouched bucket is not written";
}

TEST_F(SaveBuckets, ValuesSurviveARestartAndAnUnreadableBucketStaysAside) {
    // Closed before the fork so that the child opens the settings afresh and the two processes do
    // not both hold them open.
    StoredSettings::Close();
    int wrote = InChildProcess([&] {
        StoredSettings::Open(m_dir);
        auto m = StartUp();
        m->SetLong(BucketGameplaySubmodule::SIMPLE_BANK_MONEY, "", 123456789012345LL);
        m->SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, "", 7);
        m->SetBool("MUSIC_ENABLED", "", false);
        // The quit handler is the only thing that saves here; without it the second child would
        // find none of the values.
        m->DoOnApplicationQuit();
        return 0;
    });
    ASSERT_EQ(wrote, 0);

    // Someone damaged one bucket's entry between the runs.
    StoredSettings::Open(m_dir);
    StoredSettings::SetString("Audio", "{\"compressed\": true, \"data\": \"AAAA\"}");
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::Close();

    // Each check has its own exit code, so a failure names its cause: 2, for example, means the
    // level did not survive.
    int read = InChildProcess([&] {
        StoredSettings::Open(m_dir);
        auto m = StartUp();
        if (m->GetLong(BucketGameplaySubmodule::SIMPLE_BANK_MONEY, "", 0) != 123456789012345LL) return 1;
        if (m->GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, "", 0) != 7) return 2;
        // The first run stored false and the default given here is true, so getting true shows
        // that the stored value is gone and not merely misread.
        if (!m->GetBool("MUSIC_ENABLED", "", true)) return 3;  // the damaged bucket starts empty
        if (!StoredSettings::HasKey("Audio.unreadable")) return 4;
        // Saving once more lets the check after the child show that the copy set aside outlives a
        // later save.
        m->Save();
        return 0;
    });
    EXPECT_EQ(read, 0);
    StoredSettings::Open(m_dir);
    EXPECT_EQ(StoredSettings::GetString("Audio.unreadable", ""),
              "{\"compressed\": true, \"data\": \"AAAA\"}");
}

TEST_F(SaveBuckets, CoreGroupAndFacadeForwardWithTheirArgumentOrder) {
    EXPECT_EQ(Tessel::GetInt("current_xp", 5), 5) << "no group yet: the default";
    // With no manager behind the facade this value is dropped, which the first increment below
    // confirms by answering 1 and not 10.
    Tessel::SetInt("current_xp", 9);
    EXPECT_TRUE(Tessel::GetList<int>("unlocked_items").empty());

    auto m = StartUp();
    TSCore::Umbrella::InitialiseCoreUmbrella(m.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Tessel::IncrementAndSetInt("current_xp"), 1) << "a missing value counts as 0";
    // The suffix comes before the increment: 1 from the line above plus 4 gives 5.
    EXPECT_EQ(Tessel::IncrementAndSetInt("current_xp", "", 4), 5);
    Tessel::SetInt("best_score", 10, "1");
    // The default comes before the suffix when reading. The value was set under suffix 1, so the
    // plain key is still missing and answers -1.
    EXPECT_EQ(Tessel::GetInt("best_score", -1), -1);
    EXPECT_EQ(Tessel::GetInt("best_score", -1, "1"), 10);
    Tessel::SetList<std::string>("unlocked_items", {"hat"}, "skins");
    EXPECT_EQ(Tessel::GetList<std::string>("unlocked_items", "skins"), std::vector<std::string>{"hat"});
    Tessel::SetString("current_cosmetic", "hat", "skins");
    EXPECT_EQ(Tessel::GetString("current_cosmetic", "none", "skins"), "hat");
    Tessel::Save();
    EXPECT_TRUE(StoredSettings::HasKey("BUCKET_GAMEPLAYSUBMODULE"));
    // Nothing is left waiting to be written, so Save has reached the disk and not just the store
    // in memory.
    EXPECT_FALSE(StoredSettings::IsDirty());
    TSCore::Umbrella::Core()->DeleteKey("current_xp");
    EXPECT_EQ(Tessel::GetInt("current_xp", -3), -3);
}

// One unwritable value is refused where it is set, so the rest of its bucket still reaches the next start.
TEST_F(SaveBuckets, ANaNInOneKeyDoesNotCostTheBucketsOtherValues) {
    engine::Debug::SetStderrEnabled(false);
    auto m = StartUp();
    m->SetLong(BucketGameplaySubmodule::SIMPLE_BANK_MONEY, "", 5000);
    m->SetFloat(BucketGameplaySubmodule::UPGRADE_DECAY, "speed", 0.5f);
    // The refused value leaves the earlier 0.5 in place, and that is what the next start reads
    // back.
    m->SetFloat(BucketGameplaySubmodule::UPGRADE_DECAY, "speed", std::numeric_limits<float>::quiet_NaN());
    m->DoOnApplicationQuit();
    engine::Debug::SetStderrEnabled(true);
    StoredSettings::Close();
    // Reopening from the folder makes the second manager read what was written, not what the first
    // one still holds in memory.
    StoredSettings::Open(m_dir);
    auto again = StartUp();
    EXPECT_EQ(again->GetLong(BucketGameplaySubmodule::SIMPLE_BANK_MONEY, "", 0), 5000);
    EXPECT_EQ(again->GetFloat(BucketGameplaySubmodule::UPGRADE_DECAY, "speed", 0), 0.5f);
}

// Counters stop at the ends of the int range rather than overflowing into the other sign.
TEST_F(SaveBuckets, IncrementAndSetIntSaturates) {
    auto m = StartUp();
    TSCore::Umbrella::InitialiseCoreUmbrella(m.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Besides the two ends, the rows include sums that must not be clamped: INT32_MIN plus
    // INT32_MAX is exactly -1, and 5 with -7 passes through zero to -2.
    const struct {
        int32_t start, increment, expected;
    } cases[] = {
        {INT32_MAX - 1, 1, INT32_MAX},  {INT32_MAX, 1, INT32_MAX},  {INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN + 1, -5, INT32_MIN}, {INT32_MIN, INT32_MAX, -1}, {5, -7, -2},
    };
    for (const auto& c : cases) {
        // Setting the start value for each row keeps a row from depending on the result of the one
        // before.
        Tessel::SetInt("current_xp", c.start);
        EXPECT_EQ(Tessel::IncrementAndSetInt("current_xp", "", c.increment), c.expected)
            << c.start << " + " << c.increment;
        // The returned number and the stored one are checked separately, since clamping only the
        // answer would leave a wrong value in the save.
        EXPECT_EQ(Tessel::GetInt("current_xp", 0), c.expected) << "the stored value";
    }
}

}  // namespace
