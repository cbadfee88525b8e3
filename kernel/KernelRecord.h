#pragma once
// The kernel's shared record with the mailbox and the scratch buffer it names, all in the
// kernel's heap so that their far addresses can be handed to the programs it starts.
#include "platform/FarPtr.h"
#include "protocol/SharedRecord.h"

namespace morvel::kernel {

// Takes the record, the mailbox and the scratch buffer from the heap and makes the mailbox
// this program's. False when the heap has no room for them.
bool setUpKernelRecord();

SharedRecord& sharedRecord();
dos::FarPtr sharedRecordAddress();
char* scratch();                 // SCRATCH_BYTES
dos::FarPtr scratchAddress();

} // namespace morvel::kernel
