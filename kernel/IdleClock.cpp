/*
 * Adds up idle time from the steps between successive readings of the time of day. Looks and
 * inputs both go through advance, and an input then sets the sum back to zero. One shared clock
 * and the saver flag serve the whole kernel.
 */
#include "kernel/IdleClock.h"

#include "platform/Clock.h"

namespace morvel::kernel {

namespace {
IdleClock theClock;
bool saver = false;
} // namespace

void IdleClock::advance(uint32_t now) {
    if (started_) {
        // Adding a day first keeps the unsigned difference from going below zero: from 8639900 to
        // 100, across midnight, gives a step of 200. A gap longer than a day counts just its
        // remainder.
        const uint32_t step = (now + HUNDREDTHS_PER_DAY - last_) % HUNDREDTHS_PER_DAY;
        // A sum that would wrap stays at the largest value instead of starting again near zero.
        idle_ = idle_ + step < idle_ ? UINT32_MAX : idle_ + step;
    }
    started_ = true;
    last_ = now;
}

void IdleClock::input(uint32_t now) {
    advance(now);
    idle_ = 0;
    inputs_ = uint16_t((inputs_ + 1) % INPUT_COUNT_WRAP);
}

uint32_t IdleClock::idleHundredths(uint32_t now) {
    advance(now);
    return idle_;
}

IdleClock& idleClock() { return theClock; }

uint32_t hundredthsOfDay() {
    const dos::TimeOfDay t = dos::getTime();
    return ((uint32_t(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

void noteInput() { theClock.input(hundredthsOfDay()); }

bool saverShown() { return saver; }
void setSaverShown(bool shown) { saver = shown; }

} // namespace morvel::kernel
