/*
 * Keeps usage statistics in the save data: boots, sessions, plays, install time and versions.
 * Initialise must run first; until it gets a save manager, stored values read as 0 and writes are
 * skipped. Resuming starts a session and pausing adds its length to the saved total, while the
 * getters combine saved values with the current clock. All times are in milliseconds.
 */
#include "core/UseStatsManager.h"

#include <algorithm>
#include <limits>

#include "core/CoreEvents.h"
#include "core/savedata/BucketUseStats.h"
#include "core/savedata/SaveDataManager.h"
#include "engine/app/Application.h"
#include "engine/time/WallClock.h"

namespace TSCore {

using Keys = SaveData::BucketUseStats;

namespace {
// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so the leap day falls at the year's end; January and February
    // belong to the year before.
    year -= month <= 2;
    // Rounds down for negative years too: -1 gives era -1, not 0, which keeps yearOfEra within
    // 0..399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Day within the March-based year: 1 March gives 0, 1 April gives 155 / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and the last number moves day 0 to 1970-01-01: that
    // date gives 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// Times read from damaged saved data may be anything: sums and differences of them stop at the
// ends of the range instead of overflowing.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both terms have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // Subtracting a negative can only overflow upwards, a positive only downwards.
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
}  // namespace

void UseStatsManager::SetClock(Clock clock) {
    // The clock is shared by all managers; null brings back the wall clock.
    s_clock = clock;
}

int64_t UseStatsManager::Now() {
    return s_clock ? s_clock() : engine::WallClock::NowMilliseconds();
}

// The first session is timed from construction, before any save data is attached.
UseStatsManager::UseStatsManager() : m_sessionStartTime(Now()) {}

void UseStatsManager::Initialise(SaveData::SaveDataManager* saveDataManager) {
    m_saveDataManager = saveDataManager;
    if (!m_saveDataManager) return;
    SaveData::SaveDataManager& store = *m_saveDataManager;
    // 0 stands for "never stored", so the install time is written on the first boot and then kept.
    if (store.GetLong(Keys::INSTALL_TIME, "", 0) == 0) store.SetLong(Keys::INSTALL_TIME, "", Now());
    AddToInt(Keys::BOOT_COUNT, 1);
    AddToInt(Keys::BOOT_COUNT_THIS_VERSION, 1);
    const std::string& version = engine::Application::version();
    if (store.GetString(Keys::CURRENT_INSTALL_VERSION, "", std::string()).value_or("") != version) {
        // After the increment: a new version's first boot counts 0 boots of it.
        store.SetInt(Keys::SESSION_COUNT_THIS_VERSION, "", 0);
        store.SetInt(Keys::BOOT_COUNT_THIS_VERSION, "", 0);
        store.SetString(Keys::CURRENT_INSTALL_VERSION, "", version);
    }
    // Written only while empty, so it keeps the first version seen; GetHasBeenUpdated relies on
    // that.
    if (store.GetString(Keys::ORIGINAL_INSTALL_VERSION, "", std::string()).value_or("").empty())
        store.SetString(Keys::ORIGINAL_INSTALL_VERSION, "", version);
}

void UseStatsManager::DoOnApplicationPause(bool paused) {
    if (!m_saveDataManager) return;
    const int64_t now = Now();
    if (paused) {
        m_saveDataManager->SetLong(Keys::SESSION_FINISHED_TIME_STAMP, "", now);
        const int64_t stored = m_saveDataManager->GetLong(Keys::ACCUMULATIVE_SESSION_TIME, "", 0);
        // Banks the session that is ending: a start at 1000 and a pause at 6000 add 5000 to the
        // total.
        m_saveDataManager->SetLong(Keys::ACCUMULATIVE_SESSION_TIME, "",
                                   SaturatingAdd(stored, SaturatingSub(now, m_sessionStartTime)));
    } else {
        AddToInt(Keys::SESSION_COUNT, 1);
        AddToInt(Keys::SESSION_COUNT_THIS_VERSION, 1);
        // Restarting the clock here leaves the time spent in the background out of the session.
        m_sessionStartTime = now;
    }
}

void UseStatsManager::RecordANewPlay() {
    // Counted in memory even without a save manager. The event goes last, so listeners already
    // read the new total.
    ++m_gamesPlayedThisBoot;
    AddToInt(Keys::TOTAL_NUMBER_OF_PLAYS, 1);
    CoreEvents::SendNewPlayRecordedEvent();
}

int32_t UseStatsManager::ReadInt(const char* key) const {
    return m_saveDataManager ? m_saveDataManager->GetInt(key, "", 0) : 0;
}

void UseStatsManager::AddToInt(const char* key, int32_t amount) {
    // A count read from damaged saved data stops at the largest int instead of overflowing.
    if (!m_saveDataManager) return;
    // Summed in 64 bits so the clamp sees the true value: 2147483647 + 1 is stored as 2147483647.
    const int64_t sum = static_cast<int64_t>(ReadInt(key)) + amount;
    m_saveDataManager->SetInt(
        key, "",
        static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max())));
}

int32_t UseStatsManager::GetNumberOfBoots() const {
    return ReadInt(Keys::BOOT_COUNT);
}
int32_t UseStatsManager::GetNumberOfBootsThisVersion() const {
    return ReadInt(Keys::BOOT_COUNT_THIS_VERSION);
}
int32_t UseStatsManager::GetNumberOfSessions() const {
    return ReadInt(Keys::SESSION_COUNT);
}
int32_t UseStatsManager::GetNumberOfSessionsThisVersion() const {
    return ReadInt(Keys::SESSION_COUNT_THIS_VERSION);
}
int64_t UseStatsManager::GetInstallTime() const {
    return m_saveDataManager ? m_saveDataManager->GetLong(Keys::INSTALL_TIME, "", 0) : 0;
}
int64_t UseStatsManager::GetTimeSinceInstallTime() const {
    return SaturatingSub(Now(), GetInstallTime());
}
int64_t UseStatsManager::GetTimeSinceSessionStartTime() const {
    return Now() - m_sessionStartTime;
}
int64_t UseStatsManager::GetLastSessionFinishedTimeStamp() const {
    return m_saveDataManager ? m_saveDataManager->GetLong(Keys::SESSION_FINISHED_TIME_STAMP, "", 0) : 0;
}
int64_t UseStatsManager::GetAccumulativeSessionTime() const {
    const int64_t stored =
        m_saveDataManager ? m_saveDataManager->GetLong(Keys::ACCUMULATIVE_SESSION_TIME, "", 0) : 0;
    // Adds the running session to the banked time: 60000 stored and a session 5000 old give 65000.
    return SaturatingAdd(stored, GetTimeSinceSessionStartTime());
}
int32_t UseStatsManager::GetTotalNumberOfPlays() const {
    return ReadInt(Keys::TOTAL_NUMBER_OF_PLAYS);
}
int32_t UseStatsManager::GetInterstitialsWatched() const {
    return ReadInt(Keys::INTERSTITIALS_WATCHED);
}
bool UseStatsManager::GetHasBeenUpdated() const {
    if (!m_saveDataManager) return false;
    return m_saveDataManager->GetString(Keys::ORIGINAL_INSTALL_VERSION, "", std::string()).value_or("") !=
           engine::Application::version();
}
int32_t UseStatsManager::NumberOfDaysSinceInstall() const {
    // Counts full 24-hour spans: installed at 23:00 and asked at 01:00, this gives 0.
    return static_cast<int32_t>(GetTimeSinceInstallTime() / MILLISECONDS_PER_DAY);
}
int32_t UseStatsManager::NumberOfDaysSinceInstallIgnoringTime() const {
    const engine::WallClock::Date install = engine::WallClock::LocalDate(GetInstallTime());
    const engine::WallClock::Date today = engine::WallClock::LocalDate(Now());
    // Compares local calendar dates, so the same 23:00 to 01:00 case gives 1, also across a month
    // or year end.
    return static_cast<int32_t>(DaysFromCivil(today.year, today.month, today.day) -
                                DaysFromCivil(install.year, install.month, install.day));
}

}  // namespace TSCore
