#pragma once
#include <cstdint>

namespace engine {

// Calendar time for the game (daily rewards, streaks, time stamps in saved data), as opposed to
// the frame clock in Time. Every reading goes through here so a test or the runner can shift
// "now" by a whole offset, e.g. to tomorrow, without touching the machine's clock.
// Callable from any thread.
class WallClock {
public:
    struct Date {
        int year = 1970;
        int month = 1;  // 1..12
        int day = 1;    // 1..31
        friend bool operator==(const Date&, const Date&) = default;
    };

    // Milliseconds since 1970-01-01 00:00 UTC, offset included.
    static int64_t NowMilliseconds();
    // The local calendar date of NowMilliseconds().
    static Date Today();
    // The local calendar date of a moment in milliseconds since the epoch.
    static Date LocalDate(int64_t millisecondsSinceEpoch);

    // Shifts every later reading. A value that is not finite or beyond ±10,000 years is refused
    // with an error and the offset stays as it was. 0 (the default) is the machine's clock.
    static bool SetOffsetSeconds(double seconds);
    static double OffsetSeconds();

    static constexpr double MAX_OFFSET_SECONDS = 10000.0 * 366 * 24 * 3600;
};

}  // namespace engine
