#pragma once
// The driver's interrupt handler on its vector: one operation per request, by the number in
// the mailbox's `code`; numbers the driver does not serve change nothing.
#include "platform/Interrupts.h"

namespace graph {

void driverInterrupt(dos::Registers& regs);

} // namespace graph
