#pragma once
// The kernel's shared record with the mailbox and the scratch buffer it names, all in the
// kernel's heap so that their far addresses can be handed to the programs it starts.
#include "platform/FarPtr.h"
#include "protocol/SharedRecord.h"

namespace morvel::kernel {

// Takes the record, the mailbox and the scratch buffer from the heap and makes the mailbox
// this program's. False when the heap has no room for them.
bool setUpKernelRecord();

// Conventional-memory cells the kernel moves extended memory through, taken with the record.
constexpr uint16_t SHAPE_CELL_BYTES = 626;       // a pointer shape without its last byte (moves are even)
constexpr uint16_t LOG_CELL_BYTES = 250;         // a log line and its zero
constexpr uint16_t SYSTEM_TEXT_CELL_BYTES = 1024; // the system text area

struct KernelCells {
    dos::FarPtr shape, logLine, systemText;
};
const KernelCells& kernelCells();

SharedRecord& sharedRecord();
dos::FarPtr sharedRecordAddress();
char* scratch();                 // SCRATCH_BYTES
dos::FarPtr scratchAddress();

} // namespace morvel::kernel
