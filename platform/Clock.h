#pragma once
// Time of day (INT 21h 2Ch) and the calendar time in seconds.
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

struct TimeOfDay {
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

TimeOfDay getTime();
uint32_t calendarSeconds(); // seconds since 1970-01-01 00:00, local time

} // namespace dos
#pragma GCC visibility pop
