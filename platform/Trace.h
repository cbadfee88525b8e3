#pragma once
// The machine's call trace: the call primitives and the kernel's simulated interrupts report
// every call that crosses programs, with the mailbox as it stands before and after.
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

// Nonzero while the machine records a trace. The machine keeps it; the call primitives read
// it on every call, so it is a flag in the machine's data rather than a call into it.
extern uint8_t traceFlag;
inline bool traceEnabled() { return traceFlag != 0; }
void traceCall(uint8_t vector, const uint8_t* mailbox);   // before the interrupt
void traceReturn(uint8_t vector, const uint8_t* mailbox); // after it returned

} // namespace dos
#pragma GCC visibility pop
