/*
 * Tells how long the machine has run and what the local time is, either from the host's clocks or
 * from a counter of virtual microseconds, as chosen at construction. Host run time comes from the
 * steady clock, so setting the host's date does not disturb it, while the calendar comes from the
 * system clock. Both calendar answers divide up the one count that localMicros returns.
 */
#include "host/machine/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace host {

namespace {

using std::chrono::microseconds;

constexpr uint64_t MICROSECONDS_PER_SECOND = 1'000'000;
constexpr uint64_t MICROSECONDS_PER_MILLISECOND = 1'000;
constexpr uint64_t MICROSECONDS_PER_HUNDREDTH = 10'000;
constexpr uint32_t SECONDS_PER_DAY = 86'400;
constexpr uint32_t SECONDS_PER_HOUR = 3'600;
constexpr uint32_t SECONDS_PER_MINUTE = 60;
constexpr int TM_BASE_YEAR = 1900;

struct CalendarMoment {
    int year;
    unsigned month, day, hour, minute, second;
};

// Seconds since 1970-01-01 00:00 of a moment of local time, counted as the calendar counts
// them (no time zone: DOS keeps local time only).
constexpr uint32_t calendarSecondsOf(const CalendarMoment& moment) {
    using namespace std::chrono;
    const sys_days date{year{moment.year} / month{moment.month} / day{moment.day}};
    const auto days = static_cast<uint32_t>(date.time_since_epoch().count());
    // The sum is taken in 32 bits, which hold seconds up to the year 2106. For 2026-01-01 12:00 it
    // is 20454 * 86400 + 43200 = 1767268800.
    return days * SECONDS_PER_DAY + moment.hour * SECONDS_PER_HOUR + moment.minute * SECONDS_PER_MINUTE +
           moment.second;
}

// A virtual clock powers on at this moment, wherever and whenever it runs.
constexpr CalendarMoment VIRTUAL_POWER_ON{2026, 1, 1, 12, 0, 0};
constexpr uint32_t VIRTUAL_EPOCH = calendarSecondsOf(VIRTUAL_POWER_ON);

uint64_t hostMonotonicMicros() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<microseconds>(now).count());
}

// The host's local time, in microseconds since 1970-01-01 00:00 local time.
uint64_t hostLocalMicros() {
    // The clock is read once, and both the whole seconds and the fraction come from that reading;
    // two readings could straddle a second and disagree.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto whole = std::chrono::system_clock::from_time_t(seconds);
    const auto fraction = std::chrono::duration_cast<microseconds>(now - whole);
    std::tm local{};
    localtime_r(&seconds, &local);
    // std::tm counts years from 1900 and months from 0, hence the two corrections.
    const CalendarMoment moment{local.tm_year + TM_BASE_YEAR,
                                static_cast<unsigned>(local.tm_mon + 1),
                                static_cast<unsigned>(local.tm_mday),
                                static_cast<unsigned>(local.tm_hour),
                                static_cast<unsigned>(local.tm_min),
                                static_cast<unsigned>(local.tm_sec)};
    // Should to_time_t round up, the fraction is negative; it counts as 0 rather than wrapping to
    // a huge unsigned number.
    const auto sub = fraction.count() > 0 ? static_cast<uint64_t>(fraction.count()) : 0;
    return uint64_t{calendarSecondsOf(moment)} * MICROSECONDS_PER_SECOND + sub;
}

} // namespace

Clock::Clock(bool virtualTime) : virtual_(virtualTime), startHostMicros_(hostMonotonicMicros()) {}

uint64_t Clock::milliseconds() const {
    const uint64_t elapsed = virtual_ ? virtualMicros_ : hostMonotonicMicros() - startHostMicros_;
    return elapsed / MICROSECONDS_PER_MILLISECOND;
}

// In virtual time the counter jumps by the whole delay and cutShort is not asked. In host time it
// is asked before each sleep, and a delay of 0 returns without asking.
void Clock::delay(unsigned milliseconds, const std::function<bool()>& cutShort) {
    if (virtual_) {
        virtualMicros_ += uint64_t{milliseconds} * MICROSECONDS_PER_MILLISECOND;
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end || (cutShort && cutShort())) return;
        // The last sleep is only what remains: 120 ms is slept as about 50, 50 and 20.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, DELAY_SLICE));
    }
}

void Clock::advance(uint64_t microseconds) {
    if (virtual_) virtualMicros_ += microseconds;
}

uint64_t Clock::localMicros() const {
    return virtual_ ? uint64_t{VIRTUAL_EPOCH} * MICROSECONDS_PER_SECOND + virtualMicros_ : hostLocalMicros();
}

dos::TimeOfDay Clock::timeOfDay() const {
    const uint64_t now = localMicros();
    // The count is already local time, so the remainder of a day is the time of day: a virtual
    // clock starts at 43200, which is 12:00:00.
    const auto secondOfDay = static_cast<uint32_t>(now / MICROSECONDS_PER_SECOND % SECONDS_PER_DAY);
    dos::TimeOfDay time;
    time.hour = static_cast<uint8_t>(secondOfDay / SECONDS_PER_HOUR);
    time.minute = static_cast<uint8_t>(secondOfDay % SECONDS_PER_HOUR / SECONDS_PER_MINUTE);
    time.second = static_cast<uint8_t>(secondOfDay % SECONDS_PER_MINUTE);
    // Truncated, so 999999 microseconds give 99 and the field stays within 0 to 99.
    time.hundredths = static_cast<uint8_t>(now % MICROSECONDS_PER_SECOND / MICROSECONDS_PER_HUNDREDTH);
    return time;
}

uint32_t Clock::calendarSeconds() const { return static_cast<uint32_t>(localMicros() / MICROSECONDS_PER_SECOND); }

} // namespace host
