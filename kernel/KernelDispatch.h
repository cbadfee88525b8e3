#pragma once
// The kernel's INT 0x91 handler: calls meant for another vector are passed on unchanged,
// the rest run the kernel function named in `code`.
#include <cstdint>
#include "platform/Interrupts.h"

namespace morvel::kernel {

void kernelDispatch(dos::Registers& regs);
void runKernelFunction(uint8_t function);

} // namespace morvel::kernel
