/*
 * Redraws the whole bar on every call, empty brackets first and then one dot per cell, and puts
 * the cursor back where the caller had it.
 */
#include "kernel/BootProgress.h"

#include "platform/Console.h"

namespace morvel::kernel {

namespace {
constexpr int BAR_COLUMN = 69;
constexpr int TOP_ROW = 1;
} // namespace

void showBootProgress(uint16_t cells) {
    int column = dos::whereX(), row = dos::whereY();
    dos::gotoXY(BAR_COLUMN, TOP_ROW);
    dos::consolePrint("[          ]");
    dos::gotoXY(BAR_COLUMN + 1, TOP_ROW);
    for (uint16_t i = 0; i < cells && i < PROGRESS_CELLS; ++i) dos::consolePrint(".");
    dos::gotoXY(column, row);
}

} // namespace morvel::kernel
