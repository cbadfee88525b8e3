#pragma once
// How long the user has left the machine alone: the time since the last key, the last change
// of a mouse button or the last move of the pointer, by the time of day, and how many such
// inputs came so far. The desktop's screen saver asks for both (kernel function 128): it starts
// after a long enough time, and any new input ends it, even one some program took at once.
#include <cstdint>

namespace morvel::kernel {

constexpr uint32_t HUNDREDTHS_PER_DAY = 24u * 60 * 60 * 100;
constexpr uint16_t IDLE_SECONDS_LIMIT = 65000; // the most two base-255 digits carry, nearly
constexpr uint16_t INPUT_COUNT_WRAP = 65025;   // 255 * 255: the count goes on from 0

class IdleClock {
public:
    // Input came at `now` (hundredths of a second since midnight).
    void input(uint32_t now);
    // Hundredths of a second without input until `now`, across midnight: the time runs on from
    // the first look or the last input, whichever came later.
    uint32_t idleHundredths(uint32_t now);
    uint16_t inputs() const { return inputs_; }

private:
    void advance(uint32_t now);

    bool started_ = false;
    uint32_t last_ = 0; // the time of day at the last look
    uint32_t idle_ = 0;
    uint16_t inputs_ = 0;
};

IdleClock& idleClock();
// The time of day now, in hundredths of a second since midnight.
uint32_t hundredthsOfDay();
// Something came from the user now.
void noteInput();

// While a screen saver holds the screen (kernel function 129) a key only wakes it.
bool saverShown();
void setSaverShown(bool shown);

} // namespace morvel::kernel
