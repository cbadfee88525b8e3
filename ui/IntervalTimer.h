#pragma once
// A timer on the time of day: `expired` reports each elapsed interval once while it runs.
#include <cstdint>

namespace morvel {

constexpr int32_t HUNDREDTHS_PER_DAY = 24 * 360000;

// The time of day in hundredths of a second since midnight.
int32_t timeOfDayHundredths();

// Hundredths from `stamp` to `now`. The time of day starts again at 0 at midnight, so a
// `now` below `stamp` is taken as the next day: a timer running across midnight keeps its
// pace instead of reporting a day's worth of intervals.
uint32_t hundredthsSince(int32_t stamp, int32_t now);

struct IntervalTimer {
    int16_t running = 0;
    int32_t stamp = 0;      // time of the last tick, hundredths since midnight
    int16_t interval = 1000; // milliseconds

    void init();
    void start(); // if not running: reset, then run
    void stop();
    void reset(); // stamp := now
    int expired();
    // `expired` against a given time of day.
    int expiredAt(int32_t now);
};

} // namespace morvel
