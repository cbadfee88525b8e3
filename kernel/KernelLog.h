#pragma once
// The kernel's log: one 1 KB slot of an extended-memory block per line.
#include <cstdint>

namespace morvel::kernel {

constexpr uint32_t LOG_SLOT_BYTES = 1024;
constexpr uint16_t LOG_LINE_CHARS = 249;

void resetLog();                 // boot: no lines
void writeLogLine(const char* line);
// Frees the block while the XMS manager still knows it. The line count starts again at 0,
// so that the next line takes a new block instead of writing into the freed one.
void freeLog();
uint16_t& logBlock();
uint16_t logLines();

} // namespace morvel::kernel
