#pragma once
// Where the light column stands and when it moves: one step every 50th slice along a text
// row, from offset 10 to width - 20 past the window's left edge plus 10, five rows a page,
// eight pages and then the first again.
#include <cstdint>

namespace morvel::sysinfo {

// A test build may take fewer, so that a story sees a page go by.
#ifndef MORVEL_SWEEP_SLICES_PER_STEP
#define MORVEL_SWEEP_SLICES_PER_STEP 50
#endif
constexpr int SLICES_PER_STEP = MORVEL_SWEEP_SLICES_PER_STEP;
constexpr int FIRST_SWEEP_X = 10;
constexpr int LAST_ROW = 5;

// What a slice asks for.
struct SweepStep {
    bool reveal = false;  // a step of the column in this slice
    int columnOffset = 0; // it stands at window x + 10 + columnOffset
    int row = 0;          // in the band of this text row (1 to 5)
    bool nextPage = false; // after the step, the next page is drawn
};

struct Sweep {
    int16_t pageNumber = 0;
    int16_t sweepRow = 0;
    int16_t sweepX = 0;
    int16_t tickCount = 0;

    // A redraw: the current page's reveal starts again at its first row.
    void restart() {
        sweepX = FIRST_SWEEP_X;
        sweepRow = 1;
    }
    // One slice of a window `width` wide.
    SweepStep slice(int width);
};

} // namespace morvel::sysinfo
