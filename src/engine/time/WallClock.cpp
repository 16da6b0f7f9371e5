/*
 * Reads the system clock plus an adjustable offset and turns moments into local calendar dates.
 * The offset is one atomic count of milliseconds: it shifts NowMilliseconds and so Today, while
 * LocalDate converts the moment it is given as it stands.
 */
#include "engine/time/WallClock.h"

#include <ctime>

#include <atomic>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Debug.h"

namespace engine {

namespace {
std::atomic<int64_t> s_offsetMilliseconds{0};
}  // namespace

int64_t WallClock::NowMilliseconds() {
    using namespace std::chrono;
    const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return now + s_offsetMilliseconds.load(std::memory_order_relaxed);
}

WallClock::Date WallClock::Today() {
    return LocalDate(NowMilliseconds());
}

WallClock::Date WallClock::LocalDate(int64_t millisecondsSinceEpoch) {
    // Whole seconds rounded down, so the last millisecond before midnight is still that day.
    int64_t seconds = millisecondsSinceEpoch / 1000;
    // Division truncates towards zero: -1 ms would give second 0, and this makes it second -1.
    if (millisecondsSinceEpoch % 1000 < 0) --seconds;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Fills the caller's own buffer, so threads do not share a result. A failed conversion gives
    // the default date, 1970-01-01.
    if (!localtime_r(&t, &local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool WallClock::SetOffsetSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > MAX_OFFSET_SECONDS) {
        Debug::LogError(
            fmt::format("Wall clock offset {} s refused: give a finite number of seconds within "
                        "±10,000 years.",
                        seconds));
        return false;
    }
    // The range check above keeps the rounded milliseconds within 64 bits.
    s_offsetMilliseconds.store(std::llround(seconds * 1000.0), std::memory_order_relaxed);
    return true;
}

double WallClock::OffsetSeconds() {
    return static_cast<double>(s_offsetMilliseconds.load(std::memory_order_relaxed)) / 1000.0;
}

}  // namespace engine
