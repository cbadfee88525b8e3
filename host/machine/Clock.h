#pragma once
// The machine's clock: the host's wall clock, or in headless runs a virtual clock that only
// advances when the machine says so (delays and input polls), so runs repeat exactly.
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/Clock.h"

namespace host {

class Clock {
public:
    explicit Clock(bool virtualTime);

    bool isVirtual() const { return virtual_; }
    // Milliseconds since the machine started.
    uint64_t milliseconds() const;
    // Waits (host time) or advances (virtual time). A wait ends early, within DELAY_SLICE, once
    // `cutShort` holds (the user asked the shell to end).
    void delay(unsigned milliseconds, const std::function<bool()>& cutShort = nullptr);
    static constexpr std::chrono::milliseconds DELAY_SLICE{50};
    void advance(uint64_t microseconds); // virtual time only; ignored otherwise

    dos::TimeOfDay timeOfDay() const;
    uint32_t calendarSeconds() const;

private:
    uint64_t localMicros() const; // since 1970-01-01 00:00 local time

    bool virtual_;
    uint64_t startHostMicros_;
    uint64_t virtualMicros_ = 0;
};

} // namespace host
