/*
 * Runs the level and stage counters against a save store in a temporary folder, covering how
 * stages add up to levels, whether the counters survive a restart and how damaged values are
 * brought into range. The settings folder is opened first, the save manager is built on it and
 * then handed to the core group, which the progress manager relies on. Because the manager and the
 * core group are global, a restart is imitated by resetting them before a new scene is made.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Umbrella.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/EngineFixture.h"
#include "engine/prefs/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "facade/Tessel.h"
#include "gameplay/BucketGameplaySubmodule.h"
#include "gameplay/progress/GameProgressManager.h"

namespace {

using TSGameplay::GameProgressManager;

// Supplies the bucket that holds the two progress keys the tests read and write through Tessel.
class LibraryBuckets final : public TSCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(TSCore::SaveData::BucketList& buckets) override {
        buckets.push_back(std::make_unique<BucketGameplaySubmodule>());
    }
};

// Saved data in a folder of its own behind the core group, and the manager as the scene makes it.
class GameProgressTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test name keep test runs side by side out of each other's folder;
        // clearing it first removes leftovers from an earlier process that had the same id.
        m_dir = std::filesystem::temp_directory_path() /
                ("tessel-progress-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        engine::StoredSettings::Open(m_dir);
        StartStore();
        GameProgressManager::LevelCompleted.Subscribe(m_onLevel);
    }
    void TearDown() override {
        // The event is static and the delegate captures this fixture, so a subscription left
        // behind would call into a destroyed object.
        GameProgressManager::LevelCompleted.Unsubscribe(m_onLevel);
        EngineTest::TearDown();
        GameProgressManager::ResetForTests();
        // The core group holds a plain pointer to the store, so it is reset before the store is
        // freed. The folder goes last, after the settings are closed.
        TSCore::Umbrella::ResetForTests();
        m_store.reset();
        engine::StoredSettings::Close();
        std::filesystem::remove_all(m_dir);
    }
    void StartStore() {
        // Also called in mid-test for a restart. The assignment below destroys the previous store,
        // so the core group has to let go of it first.
        TSCore::Umbrella::ResetForTests();
        m_store = std::make_unique<TSCore::SaveData::SaveDataManager>();
        m_store->Initialise(&m_buckets);
        TSCore::Umbrella::InitialiseCoreUmbrella(m_store.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
    }
    GameProgressManager* Manager() { return GameProgressManager::Instance(); }

    std::filesystem::path m_dir;
    LibraryBuckets m_buckets;
    std::unique_ptr<TSCore::SaveData::SaveDataManager> m_store;
    int m_levels = 0;
    engine::Delegate<void()> m_onLevel{[this] { ++m_levels; }};
};

// One run of CompleteStage calls: lastResult is what the final call returned, and wantEvents is
// how many times LevelCompleted fired.
struct Completion {
    const char* name;
    int startStage;
    int levelSize;
    int calls;
    bool lastResult;
    int wantLevel;
    int wantStage;
    int wantEvents;
};

TEST_F(GameProgressTest, StagesCountUpToTheLevelSize) {
    // A level is complete when the raised stage reaches the size. With size 3 the stage goes 1, 2,
    // then back to 0 with level 1. Starting at 5 the single call also gives one level and stage 0,
    // with nothing carried over. A size of 0 or less never completes a level.
    const Completion runs[] = {
        {"default size: every stage is a level", 0, 1, 1, true, 1, 0, 1},
        {"three stages", 0, 3, 3, true, 1, 0, 1},
        {"two of three", 0, 3, 2, false, 0, 2, 0},
        {"size 0 only counts stages", 0, 0, 4, false, 0, 4, 0},
        {"negative size too", 0, -2, 2, false, 0, 2, 0},
        {"already past the size", 5, 3, 1, true, 1, 0, 1},
        {"a stored stage at the largest int", 2147483647, 1, 1, true, 1, 0, 1},
    };
    for (const Completion& r : runs) {
        SCOPED_TRACE(r.name);
        // The manager is shared by all the runs, so both counters are set afresh for each one.
        Manager()->OverrideLevel(0);
        Manager()->OverrideStage(r.startStage);
        m_levels = 0;
        bool result = false;
        for (int i = 0; i < r.calls; ++i) result = Manager()->CompleteStage(r.levelSize);
        EXPECT_EQ(result, r.lastResult);
        EXPECT_EQ(GameProgressManager::CurrentLevel(), r.wantLevel);
        EXPECT_EQ(GameProgressManager::CurrentStage(), r.wantStage);
        EXPECT_EQ(m_levels, r.wantEvents);
        EXPECT_EQ(Tessel::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL), r.wantLevel)
            << "stored at once";
        EXPECT_EQ(Tessel::GetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE), r.wantStage);
    }
}

TEST_F(GameProgressTest, TheCountersComeBackAfterARestart) {
    Manager()->OverrideLevel(6);
    // One stage of four leaves level 6 and stage 1, so both counters have a value other than zero
    // to bring back.
    Manager()->CompleteStage(4);
    Tessel::Save();
    // A new run: the store read from disk, the manager made again.
    engine::Runtime::Reset();
    GameProgressManager::ResetForTests();
    // Closing and opening again makes the values come from disk rather than from memory.
    engine::StoredSettings::Close();
    engine::StoredSettings::Open(m_dir);
    StartStore();
    engine::SceneManager::CreateScene("Next run");
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 6);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 1);
}

TEST_F(GameProgressTest, DamagedStoredCountersStartFromAPlayableLevel) {
    struct Stored {
        int level, stage, wantLevel, wantStage;
    };
    // Negative counters become 0, each on its own, and a level above the maximum is lowered to it.
    // The smallest int is written as a subtraction because 2147483648 does not fit an int.
    const Stored cases[] = {
        {-5, -3, 0, 0},
        {-2147483647 - 1, 2, 0, 2},
        {2147483647, 0, GameProgressManager::MAX_LEVEL, 0},
        {41, 1, 41, 1},
    };
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.level);
        Tessel::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_LEVEL, c.level);
        Tessel::SetInt(BucketGameplaySubmodule::PROGRESS_MANAGER_STAGE, c.stage);
        // Here the store stays open; only the manager is made again, so that it reads the values
        // just set.
        engine::Runtime::Reset();
        GameProgressManager::ResetForTests();
        engine::SceneManager::CreateScene("Next run");
        EXPECT_EQ(GameProgressManager::CurrentLevel(), c.wantLevel);
        EXPECT_EQ(GameProgressManager::CurrentStage(), c.wantStage);
    }
    // The last level counted stays where it is instead of overflowing.
    Manager()->OverrideLevel(GameProgressManager::MAX_LEVEL);
    // The stage still counts as completing a level and returns true, even though the level number
    // no longer rises.
    EXPECT_TRUE(Manager()->CompleteStage(1));
    EXPECT_EQ(GameProgressManager::CurrentLevel(), GameProgressManager::MAX_LEVEL);
}

}  // namespace
