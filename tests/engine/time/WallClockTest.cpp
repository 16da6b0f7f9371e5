/*
 * Checks a wall clock whose offset shifts both the time and the local date, and which refuses
 * unusable offsets. The offset and the TZ variable are shared by the whole process, so the fixture
 * restores both after each test. Dates are checked under zones set explicitly, so the machine's
 * own zone does not matter there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "engine/base/Debug.h"
#include "engine/time/WallClock.h"

namespace {

using engine::WallClock;

int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class WallClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is copied because a later setenv may invalidate the pointer from getenv. An
        // empty optional records that TZ was not set at all.
        if (const char* tz = std::getenv("TZ")) m_tz = tz;
        engine::Debug::SetStderrEnabled(false);
    }
    void TearDown() override {
        WallClock::SetOffsetSeconds(0);
        if (m_tz)
            setenv("TZ", m_tz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        engine::Debug::SetStderrEnabled(true);
    }
    void SetZone(const char* tz) {
        setenv("TZ", tz, 1);
        // The C library rereads TZ here; without this call the old zone could stay in force.
        tzset();
    }
    std::optional<std::string> m_tz;
};

TEST_F(WallClockTest, OffsetShiftsNowAndToday) {
    // The two clocks are read one after the other, so a second of slack is allowed.
    EXPECT_NEAR(static_cast<double>(WallClock::NowMilliseconds() - SystemMilliseconds()), 0.0, 1000.0);
    ASSERT_TRUE(WallClock::SetOffsetSeconds(86400.5));
    EXPECT_EQ(WallClock::OffsetSeconds(), 86400.5);
    const int64_t system = SystemMilliseconds();
    EXPECT_NEAR(static_cast<double>(WallClock::NowMilliseconds() - system), 86400500.0, 1000.0);
    EXPECT_EQ(WallClock::Today(), WallClock::LocalDate(system + 86400500));
    ASSERT_TRUE(WallClock::SetOffsetSeconds(-3 * 86400.0));
    EXPECT_EQ(WallClock::Today(), WallClock::LocalDate(SystemMilliseconds() - 3 * 86400000LL));
}

TEST_F(WallClockTest, LocalDateFollowsTheTimeZoneAndRoundsDown) {
    SetZone("UTC0");
    EXPECT_EQ(WallClock::LocalDate(0), (WallClock::Date{1970, 1, 1}));
    EXPECT_EQ(WallClock::LocalDate(-1), (WallClock::Date{1969, 12, 31}));  // the last millisecond before
    // These two values are the first and last millisecond of the same UTC day.
    EXPECT_EQ(WallClock::LocalDate(951782400000LL), (WallClock::Date{2000, 2, 29}));
    EXPECT_EQ(WallClock::LocalDate(951868799999LL), (WallClock::Date{2000, 2, 29}));
    SetZone("XYZ+10");  // ten hours behind UTC: still the day before
    EXPECT_EQ(WallClock::LocalDate(0), (WallClock::Date{1969, 12, 31}));
    SetZone("XYZ-14");
    // It is 23:00 UTC on the 28th, but 13:00 on the 29th in a zone 14 hours ahead.
    EXPECT_EQ(WallClock::LocalDate(951782400000LL - 3600000LL), (WallClock::Date{2000, 2, 29}));
}

TEST_F(WallClockTest, UnusableOffsetsAreRefusedAndKeepTheOldOne) {
    ASSERT_TRUE(WallClock::SetOffsetSeconds(60));
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300,
                       WallClock::MAX_OFFSET_SECONDS * 1.01}) {
        EXPECT_FALSE(WallClock::SetOffsetSeconds(bad)) << bad;
        EXPECT_EQ(WallClock::OffsetSeconds(), 60.0);
    }
}

}  // namespace
