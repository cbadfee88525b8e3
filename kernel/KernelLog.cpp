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

} // namespace

void resetLog() { lines = 0; }

void writeLogLine(const char* line) {
    if (lines == UINT16_MAX) return;
    dos::FarPtr cell = kernelCells().logLine;
    copyText(reinterpret_cast<char*>(dos::hostPointer(cell, LOG_CELL_BYTES)), LOG_CELL_BYTES, line);
    if (lines == 0)
        block = xmsAlloc(1);
    else
        xmsResize(block, uint16_t(lines + 1));
    xmsStore(block, uint32_t(lines) * LOG_SLOT_BYTES, cell, LOG_CELL_BYTES);
    ++lines;
}

void freeLog() {
    block = released(block);
    lines = 0;
}

uint16_t& logBlock() { return block; }
uint16_t logLines() { return lines; }

} // namespace morvel::kernel
