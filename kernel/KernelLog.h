#pragma once
// The kernel's log: one 1 KB slot of an extended-memory block per line, line n at byte n*1024,
// oldest first. The block never grows past LOG_MAX_LINES slots: a line that finds the log full
// first drops the older half, and slot 0 then holds a line telling how many were dropped so
// far ("#K Log full: 33 older lines were dropped."), followed by the newest lines in order.
#include <cstdint>

namespace morvel::kernel {

constexpr uint32_t LOG_SLOT_BYTES = 1024;
constexpr uint16_t LOG_LINE_CHARS = 249;
constexpr uint16_t LOG_MAX_LINES = 64;
// Lines kept when the log is full, moved to slots 1 on: fewer than half, so that the move
// never overlaps the slots it reads.
constexpr uint16_t LOG_KEPT_LINES = (LOG_MAX_LINES - 1) / 2;

void resetLog();                 // boot: no lines
// Appends a line; when extended memory cannot take it the line is lost and the count stays.
void writeLogLine(const char* line);
// Frees the block while the XMS manager still knows it. The line count starts again at 0,
// so that the next line takes a new block instead of writing into the freed one.
void freeLog();
uint16_t& logBlock();
uint16_t logLines();
uint32_t logLinesDropped(); // since boot or the last freeLog

} // namespace morvel::kernel
