#pragma once
#include <cstdint>
#include <string>

namespace TSCore {

namespace SaveData {
class SaveDataManager;
}

// Play statistics: boots, sessions, plays and their times, kept in the bucket "BUCKET_USE_STATS".
// Times are milliseconds since the Unix epoch, read from engine::WallClock (or the test clock).
// A plain object made by start-up; without a store every getter answers 0, false or empty and
// nothing is counted. Main thread only.
class UseStatsManager {
public:
    static constexpr int64_t MILLISECONDS_PER_DAY = 24LL * 60 * 60 * 1000;

    // The session starts now.
    UseStatsManager();
    UseStatsManager(const UseStatsManager&) = delete;
    UseStatsManager& operator=(const UseStatsManager&) = delete;

    // Counts this boot. The first boot of a version leaves that version's boot count at 0.
    void Initialise(SaveData::SaveDataManager* saveDataManager);
    // Pausing ends the session (its time is added up), resuming starts a new one.
    void DoOnApplicationPause(bool paused);
    void RecordANewPlay();

    int32_t GetNumberOfBoots() const;
    int32_t GetNumberOfBootsThisVersion() const;
    int32_t GetNumberOfSessions() const;
    int32_t GetNumberOfSessionsThisVersion() const;
    int64_t GetInstallTime() const;
    int64_t GetTimeSinceInstallTime() const;
    int64_t GetSessionStartTime() const { return m_sessionStartTime; }
    int64_t GetTimeSinceSessionStartTime() const;
    int64_t GetLastSessionFinishedTimeStamp() const;
    // The stored total plus the running session.
    int64_t GetAccumulativeSessionTime() const;
    int64_t GetAccumulativeSessionTimeSeconds() const { return GetAccumulativeSessionTime() / 1000; }
    int32_t GetTotalNumberOfPlays() const;
    int32_t GetNumberOfPlaysThisBoot() const { return m_gamesPlayedThisBoot; }
    int32_t GetInterstitialsWatched() const;
    // Whether this install began with another version.
    bool GetHasBeenUpdated() const;
    // Whole days of 24 hours since the install.
    int32_t NumberOfDaysSinceInstall() const;
    // Calendar days (local dates) between the install and today.
    int32_t NumberOfDaysSinceInstallIgnoringTime() const;
    // The time since install, in milliseconds (a duration, not a moment).
    int64_t DateTimeSinceInstall() const { return GetTimeSinceInstallTime(); }

    // "Now" for every reading; null restores the wall clock. For tests.
    using Clock = int64_t (*)();
    static void SetClock(Clock clock);
    static int64_t Now();

private:
    int32_t ReadInt(const char* key) const;
    void AddToInt(const char* key, int32_t amount);

    SaveData::SaveDataManager* m_saveDataManager = nullptr;
    int32_t m_gamesPlayedThisBoot = 0;
    int64_t m_sessionStartTime = 0;

    static inline Clock s_clock = nullptr;
};

}  // namespace TSCore
