#include "kernel/KernelRecord.h"

#include "platform/Memory.h"
#include "protocol/Mailbox.h"

namespace morvel::kernel {

namespace {
dos::FarPtr recordAddress;
SharedRecord* record = nullptr;
} // namespace

bool setUpKernelRecord() {
    recordAddress = dos::farMalloc(sizeof(SharedRecord));
    dos::FarPtr mailbox = dos::farMalloc(sizeof(Mailbox));
    dos::FarPtr scratchBuffer = dos::farMalloc(SCRATCH_BYTES);
    if (recordAddress.isNull() || mailbox.isNull() || scratchBuffer.isNull()) return false;
    record = dos::farObject<SharedRecord>(recordAddress);
    *record = SharedRecord{0, 0, mailbox, scratchBuffer};
    useMailbox(dos::farObject<Mailbox>(mailbox));
    return true;
}

SharedRecord& sharedRecord() { return *record; }
dos::FarPtr sharedRecordAddress() { return recordAddress; }
char* scratch() { return reinterpret_cast<char*>(dos::hostPointer(record->scratch, SCRATCH_BYTES)); }
dos::FarPtr scratchAddress() { return record->scratch; }

} // namespace morvel::kernel
