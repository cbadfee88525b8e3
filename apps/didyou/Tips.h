#pragma once
// The tips of the Did You Know window and the choice of the next one: a tip at random, never
// the one shown last.
#include <cstdint>

namespace morvel::didyou {

constexpr int TIP_COUNT = 6;
constexpr int TIP_LINES = 8; // lines 5 to 7 are never used by a tip, but are drawn
constexpr int NO_TIP = -1;

// Line `line` of tip `tip`; "" for a line the tip leaves empty.
const char* tipLine(int tip, int line);

// The program's pseudo-random generator: 15-bit values from a linear congruential sequence.
struct TipRandom {
    uint32_t state = 1;
    void seed(uint32_t value) { state = value; }
    int next() {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) & 0x7FFF);
    }
};

// Draws tip numbers r * 6 / 32768 until one differs from `last`.
int chooseTip(TipRandom& random, int last);

} // namespace morvel::didyou
