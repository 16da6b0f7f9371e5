/*
 * Checks the counts and times the statistics keep across launches: boots, sessions, plays,
 * versions and the install time. Boot() plays one launch by saving the store, dropping it and
 * loading it into a new manager, so a value survives only if it was stored. Time is in
 * milliseconds and stands still until a case moves s_now. The time zone is fixed to UTC, so
 * calendar days come out the same on any machine.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include "core/CoreEvents.h"
#include "core/UseStatsManager.h"
#include "core/savedata/BucketUseStats.h"
#include "savedata/SaveStoreFixture.h"

namespace {

using Keys = TSCore::SaveData::BucketUseStats;
using TSCore::UseStatsManager;

// Play statistics over a store that is saved and read again between boots, on the test's clock.
class UseStatsTest : public savetest::SaveStoreTest {
protected:
    // Static, because Now is handed over as a plain function and has no fixture object to read
    // from. It keeps its value between cases, so SetUp sets it again.
    static inline int64_t s_now = 0;
    static int64_t Now() { return s_now; }

    void SetUp() override {
        SaveStoreTest::SetUp();
        s_now = 1'767'225'600'000;  // 2026-01-01 00:00 UTC
        UseStatsManager::SetClock(&Now);
        // TZ is copied before it is overwritten, and m_hadTz keeps an unset variable apart from an
        // empty one. The C library has to be told of each change with tzset.
        const char* tz = std::getenv("TZ");
        m_savedTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        // The statistics were given a pointer to the store, so they go first. The clock is put
        // back after that, so later tests do not read s_now.
        m_stats.reset();
        m_store.reset();
        UseStatsManager::SetClock(nullptr);
        if (m_hadTz)
            ::setenv("TZ", m_savedTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        SaveStoreTest::TearDown();
    }
    // One launch of the game: the store loads what the last one saved, then the statistics count it.
    UseStatsManager& Boot() {
        // The first call finds no store and goes straight to loading. Later calls drop the
        // statistics before the store they point to, and save the store before dropping it. A
        // reference returned by an earlier Boot() dangles from here on.
        if (m_store) {
            m_stats.reset();
            m_store->SaveToDisk();
            m_store.reset();
            Restart();
        }
        m_store = NewManager();
        m_stats = std::make_unique<UseStatsManager>();
        // Initialise is what counts the boot, so each call of Boot() adds exactly one.
        m_stats->Initialise(m_store.get());
        return *m_stats;
    }

    // Declared before m_stats, so that members destroyed in reverse order also let the statistics
    // go first.
    std::unique_ptr<TSCore::SaveData::SaveDataManager> m_store;
    std::unique_ptr<UseStatsManager> m_stats;
    std::string m_savedTz;
    bool m_hadTz = false;
};

// The total counts from 1, but the count for this version starts at 0 on the boot that first sees
// the version: 1 and 0 here, then 2 and 1.
TEST_F(UseStatsTest, TheFirstBootSetsTheInstallAndCountsNoBootOfThisVersion) {
    UseStatsManager& stats = Boot();
    EXPECT_EQ(stats.GetInstallTime(), s_now);
    EXPECT_EQ(stats.GetNumberOfBoots(), 1);
    EXPECT_EQ(stats.GetNumberOfBootsThisVersion(), 0);
    EXPECT_EQ(m_store->GetString(Keys::CURRENT_INSTALL_VERSION, "", std::nullopt), "0.0.1.0");
    EXPECT_EQ(m_store->GetString(Keys::ORIGINAL_INSTALL_VERSION, "", std::nullopt), "0.0.1.0");
    EXPECT_FALSE(stats.GetHasBeenUpdated());
    EXPECT_EQ(stats.GetSessionStartTime(), s_now);

    // Kept apart because s_now moves on; the second boot must not set the install time again.
    const int64_t installed = s_now;
    s_now += 1000;
    UseStatsManager& again = Boot();
    EXPECT_EQ(again.GetNumberOfBoots(), 2);
    EXPECT_EQ(again.GetNumberOfBootsThisVersion(), 1);
    EXPECT_EQ(again.GetInstallTime(), installed);
    EXPECT_EQ(again.GetTimeSinceInstallTime(), 1000);
}

TEST_F(UseStatsTest, ANewVersionStartsItsCountsAfresh) {
    Boot();
    Boot();
    // The stored versions are set back, so the next boot finds them different from the running
    // 0.0.1.0. The session count is set to 4 so that the 0 below proves a reset.
    m_store->SetString(Keys::CURRENT_INSTALL_VERSION, "", "0.0.0.9");
    m_store->SetString(Keys::ORIGINAL_INSTALL_VERSION, "", "0.0.0.9");
    m_store->SetInt(Keys::SESSION_COUNT_THIS_VERSION, "", 4);
    UseStatsManager& stats = Boot();
    EXPECT_EQ(stats.GetNumberOfBoots(), 3);
    EXPECT_EQ(stats.GetNumberOfBootsThisVersion(), 0);
    EXPECT_EQ(stats.GetNumberOfSessionsThisVersion(), 0);
    EXPECT_EQ(m_store->GetString(Keys::CURRENT_INSTALL_VERSION, "", std::nullopt), "0.0.1.0");
    // The version of the first install is kept while the current one moves on, so the two differ
    // and the game counts as updated.
    EXPECT_EQ(m_store->GetString(Keys::ORIGINAL_INSTALL_VERSION, "", std::nullopt), "0.0.0.9");
    EXPECT_TRUE(stats.GetHasBeenUpdated());
}

TEST_F(UseStatsTest, ACountAtTheLargestIntStaysThereInsteadOfOverflowing) {
    Boot();
    m_store->SetInt(Keys::BOOT_COUNT, "", std::numeric_limits<int32_t>::max());
    // One below the limit: this count still goes up by one and lands exactly on the largest int,
    // while the total above is already there and stays.
    m_store->SetInt(Keys::BOOT_COUNT_THIS_VERSION, "", std::numeric_limits<int32_t>::max() - 1);
    UseStatsManager& stats = Boot();
    EXPECT_EQ(stats.GetNumberOfBoots(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(stats.GetNumberOfBootsThisVersion(), std::numeric_limits<int32_t>::max());
}

// Damaged stored times at the ends of the range: the session time and the time since install stop
// there instead of overflowing.
TEST_F(UseStatsTest, StoredTimesAtTheEndsOfTheRangeStayThere) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    UseStatsManager& stats = Boot();
    m_store->SetLong(Keys::ACCUMULATIVE_SESSION_TIME, "", kMax);
    m_store->SetLong(Keys::INSTALL_TIME, "", kMin);
    s_now += 543;
    EXPECT_EQ(stats.GetAccumulativeSessionTime(), kMax);
    // The clock minus the smallest int64 is beyond the largest one, so the result stops at kMax.
    // In the last check the difference is negative but fits, so it comes out exactly.
    EXPECT_EQ(stats.GetTimeSinceInstallTime(), kMax);
    stats.DoOnApplicationPause(true);
    EXPECT_EQ(m_store->GetLong(Keys::ACCUMULATIVE_SESSION_TIME, "", 0), kMax);
    m_store->SetLong(Keys::INSTALL_TIME, "", kMax);
    EXPECT_EQ(stats.GetTimeSinceInstallTime(), s_now - kMax);
}

TEST_F(UseStatsTest, PausingAddsExactlyTheSessionAndResumingStartsAnother) {
    UseStatsManager& stats = Boot();
    m_store->SetLong(Keys::ACCUMULATIVE_SESSION_TIME, "", 500);
    s_now += 61'234;
    // 500 stored plus 61,234 of the running session is 61,734, and the seconds are cut to 61.
    // Reading the sum does not store it, or the pause below would add the session twice.
    EXPECT_EQ(stats.GetAccumulativeSessionTime(), 61'734);
    EXPECT_EQ(stats.GetAccumulativeSessionTimeSeconds(), 61);
    stats.DoOnApplicationPause(true);
    EXPECT_EQ(m_store->GetLong(Keys::ACCUMULATIVE_SESSION_TIME, "", 0), 61'734);
    EXPECT_EQ(stats.GetLastSessionFinishedTimeStamp(), s_now);
    // Pausing ends a session without counting it; the count goes up on resume.
    EXPECT_EQ(stats.GetNumberOfSessions(), 0);

    // The hour in the background belongs to no session. The final total is 61,734 + 10,000 =
    // 71,734.
    s_now += 3'600'000;
    stats.DoOnApplicationPause(false);
    EXPECT_EQ(stats.GetNumberOfSessions(), 1);
    EXPECT_EQ(stats.GetNumberOfSessionsThisVersion(), 1);
    EXPECT_EQ(stats.GetSessionStartTime(), s_now);
    EXPECT_EQ(stats.GetTimeSinceSessionStartTime(), 0);
    s_now += 10'000;
    stats.DoOnApplicationPause(true);
    EXPECT_EQ(m_store->GetLong(Keys::ACCUMULATIVE_SESSION_TIME, "", 0), 71'734);
}

TEST_F(UseStatsTest, APlayIsCountedInMemoryAndStoredAndAnnounced) {
    UseStatsManager& stats = Boot();
    int heard = 0;
    engine::Delegate<void()> listener{[&heard] { ++heard; }};
    // The event is static, so the listener has to be removed before the counter it refers to goes
    // out of scope.
    TSCore::CoreEvents::newPlayRecorded.Subscribe(listener);
    stats.RecordANewPlay();
    stats.RecordANewPlay();
    TSCore::CoreEvents::newPlayRecorded.Unsubscribe(listener);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(stats.GetNumberOfPlaysThisBoot(), 2);
    EXPECT_EQ(stats.GetTotalNumberOfPlays(), 2);
    UseStatsManager& next = Boot();
    // The number for this boot lives in the manager and starts again at 0, while the total is read
    // back from the store.
    EXPECT_EQ(next.GetNumberOfPlaysThisBoot(), 0);
    EXPECT_EQ(next.GetTotalNumberOfPlays(), 2);
}

TEST_F(UseStatsTest, DaysSinceInstallCountWholeDaysOrCalendarDates) {
    // Starting one hour before midnight pulls the two counts apart: two hours later no whole day
    // has passed, but the date has changed once.
    s_now = 1'767'222'000'000;  // 2025-12-31 23:00 UTC
    UseStatsManager& stats = Boot();
    struct Case {
        int64_t later;
        int whole;
        int calendar;
    };
    // 25 hours after 23:00 is midnight of the second day. With one millisecond more, one whole day
    // has passed but two dates. The LL keeps 400 days in milliseconds from overflowing an int.
    const Case cases[] = {
        {0, 0, 0},
        {2 * 3'600'000, 0, 1},       // 01:00 the next day
        {24 * 3'600'000, 1, 1},      // the same hour a day later
        {25 * 3'600'000 + 1, 1, 2},  // past midnight of the second day
        {400LL * 86'400'000, 400, 400},
    };
    const int64_t installed = s_now;
    for (const Case& c : cases) {
        s_now = installed + c.later;
        EXPECT_EQ(stats.NumberOfDaysSinceInstall(), c.whole) << c.later;
        EXPECT_EQ(stats.NumberOfDaysSinceInstallIgnoringTime(), c.calendar) << c.later;
        EXPECT_EQ(stats.DateTimeSinceInstall(), c.later);
    }
}

// The fixture's Boot() is not used, so the manager has no store at all. Pausing, resuming and
// recording a play must all cope with that and log no error. The install time is 0, not the
// clock's time.
TEST_F(UseStatsTest, WithoutAStoreNothingIsCountedAndEveryGetterIsNeutral) {
    UseStatsManager stats;
    stats.Initialise(nullptr);
    stats.DoOnApplicationPause(true);
    stats.DoOnApplicationPause(false);
    stats.RecordANewPlay();
    EXPECT_EQ(stats.GetNumberOfBoots(), 0);
    EXPECT_EQ(stats.GetNumberOfSessions(), 0);
    EXPECT_EQ(stats.GetInstallTime(), 0);
    EXPECT_EQ(stats.GetTotalNumberOfPlays(), 0);
    EXPECT_EQ(stats.GetLastSessionFinishedTimeStamp(), 0);
    EXPECT_FALSE(stats.GetHasBeenUpdated());
    EXPECT_TRUE(m_errors.empty());
}

}  // namespace
