#pragma once
// The machine's call trace: the call primitives and the kernel's simulated interrupts report
// every call that crosses programs, with the mailbox as it stands before and after.
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

bool traceEnabled();
void traceCall(uint8_t vector, const uint8_t* mailbox);   // before the interrupt
void traceReturn(uint8_t vector, const uint8_t* mailbox); // after it returned

} // namespace dos
#pragma GCC visibility pop
