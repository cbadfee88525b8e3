/*
 * Measures intervals by comparing the time of day with a stored stamp. The caller polls expired,
 * which reports at most one interval per call and moves the stamp on.
 */
#include "ui/IntervalTimer.h"

#include "platform/Clock.h"

namespace morvel {

int32_t timeOfDayHundredths() {
    const dos::TimeOfDay t = dos::getTime();
    return int32_t(t.hour) * 360000 + int32_t(t.minute) * 6000 + int32_t(t.second) * 100 +
           int32_t(t.hundredths);
}

uint32_t hundredthsSince(int32_t stamp, int32_t now) {
    if (now >= stamp) return uint32_t(now - stamp);
    return uint32_t(now + HUNDREDTHS_PER_DAY - stamp);
}

void IntervalTimer::init() {
    running = 0;
    interval = 1000;
}

void IntervalTimer::start() {
    if (running) return;
    reset();
    running = 1;
}

void IntervalTimer::stop() { running = 0; }

void IntervalTimer::reset() { stamp = timeOfDayHundredths(); }

int IntervalTimer::expired() { return running == 1 ? expiredAt(timeOfDayHundredths()) : 0; }

int IntervalTimer::expiredAt(int32_t now) {
    if (running != 1) return 0;
    const uint32_t step = uint32_t(interval / 10);
    // Strictly more than the step must have passed: at 1000 milliseconds the step is 100, so 100
    // hundredths report nothing and 101 do.
    if (hundredthsSince(stamp, now) <= step) return 0;
    // The stamp moves by one step, not to now, so a late poll loses no time: 250 hundredths late
    // with a step of 100 reports on this call and the next. The modulo carries it over midnight:
    // 8639950 + 100 becomes 50.
    stamp = int32_t((int64_t(stamp) + step) % HUNDREDTHS_PER_DAY);
    return 1;
}

} // namespace morvel
