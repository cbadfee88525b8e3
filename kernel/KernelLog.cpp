#include "kernel/KernelLog.h"

#include "kernel/KernelRecord.h"
#include "kernel/KernelText.h"
#include "kernel/Release.h"
#include "lib/XmsLibrary.h"
#include "platform/Memory.h"

namespace morvel::kernel {

namespace {

uint16_t block = 0;
uint16_t lines = 0;
uint32_t dropped = 0; // slot 0 holds the marker while this is non-zero

char* cellText() { return reinterpret_cast<char*>(dos::hostPointer(kernelCells().logLine, LOG_CELL_BYTES)); }

bool storeCell(uint16_t slot) {
    return xmsStore(block, uint32_t(slot) * LOG_SLOT_BYTES, kernelCells().logLine, LOG_CELL_BYTES) != 0;
}

// Keeps the newest LOG_KEPT_LINES lines in slots 1 on and the marker in slot 0. The line to be
// written waits in the cell meanwhile, so the marker is formatted in a local buffer.
bool dropOlderHalf() {
    uint16_t first = uint16_t(lines - LOG_KEPT_LINES);
    if (xmsCopy(block, LOG_SLOT_BYTES, block, uint32_t(first) * LOG_SLOT_BYTES,
                uint32_t(LOG_KEPT_LINES) * LOG_SLOT_BYTES) == 0)
        return false;
    dropped += first - (dropped != 0 ? 1u : 0u); // an earlier marker is no line of its own
    char line[LOG_CELL_BYTES];
    copyText(line, sizeof line, cellText());
    TextBuilder(cellText(), LOG_CELL_BYTES)
        .text("#K Log full: ")
        .decimal(long(dropped))
        .text(" older lines were dropped.");
    storeCell(0);
    copyText(cellText(), LOG_CELL_BYTES, line);
    lines = uint16_t(LOG_KEPT_LINES + 1);
    return true;
}

// A slot for the next line: a new block for the first, one more KB otherwise.
bool makeRoom() {
    if (lines == 0) {
        block = xmsAlloc(1);
        return block != 0;
    }
    if (lines >= LOG_MAX_LINES && !dropOlderHalf()) return false;
    return xmsResize(block, uint16_t(lines + 1)) != 0;
}

} // namespace

void resetLog() {
    lines = 0;
    dropped = 0;
}

void writeLogLine(const char* line) {
    copyText(cellText(), LOG_CELL_BYTES, line);
    if (!makeRoom() || !storeCell(lines)) return;
    ++lines;
}

void freeLog() {
    block = released(block);
    lines = 0;
    dropped = 0;
}

uint16_t& logBlock() { return block; }
uint16_t logLines() { return lines; }
uint32_t logLinesDropped() { return dropped; }

} // namespace morvel::kernel
