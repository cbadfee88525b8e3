/*
 * Counts slices and reports the column's place before advancing it, carrying over from offset to
 * row to page.
 */
#include "Sweep.h"

#include "InfoPages.h"

namespace morvel::sysinfo {

SweepStep Sweep::slice(int width) {
    SweepStep step;
    if (++tickCount != SLICES_PER_STEP) return step;
    step.reveal = true;
    step.columnOffset = sweepX;
    step.row = sweepRow;
    ++sweepX;
    // At width 350, offset 330 is the last; 331 wraps to 10.
    if (width - 20 < sweepX) {
        sweepX = FIRST_SWEEP_X;
        ++sweepRow;
    }
    if (sweepRow > LAST_ROW) {
        if (++pageNumber > PAGE_COUNT) pageNumber = 1;
        sweepRow = 1;
        step.nextPage = true;
    }
    tickCount = 0;
    return step;
}

} // namespace morvel::sysinfo
