#pragma once
// What ends things: unloading the graphics driver, freeing the kernel's extended-memory
// blocks, and the fatal error screen.
#include <cstdint>

namespace morvel::kernel {

void unloadDriver(uint8_t vector);
// Frees the block while the XMS manager still knows it; the handle to keep is then 0.
uint16_t released(uint16_t handle);
// Frees every block the XMS manager still knows, in the order log, data, spare, font,
// system, and clears each handle so that it can never name a block handed out later.
void releaseKernelBlocks();
[[noreturn]] void fatalError(uint16_t error);

uint16_t& spareBlock();

} // namespace morvel::kernel
