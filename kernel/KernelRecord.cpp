/*
 * Allocates the memory the kernel shares with its programs and hands out access to it.
 * setUpKernelRecord must succeed before sharedRecord, scratch or scratchAddress is used, since
 * these go through a pointer that is null until then.
 */
#include "kernel/KernelRecord.h"

#include "platform/Memory.h"
#include "protocol/Mailbox.h"

namespace morvel::kernel {

namespace {
dos::FarPtr recordAddress;
SharedRecord* record = nullptr;
KernelCells cells;
} // namespace

bool setUpKernelRecord() {
    recordAddress = dos::farMalloc(sizeof(SharedRecord));
    dos::FarPtr mailbox = dos::farMalloc(sizeof(Mailbox));
    dos::FarPtr scratchBuffer = dos::farMalloc(SCRATCH_BYTES);
    cells = {dos::farMalloc(SHAPE_CELL_BYTES), dos::farMalloc(LOG_CELL_BYTES), dos::farMalloc(SYSTEM_TEXT_CELL_BYTES)};
    // One failed allocation is enough to give up, before the record is touched.
    if (recordAddress.isNull() || mailbox.isNull() || scratchBuffer.isNull() || cells.shape.isNull() ||
        cells.logLine.isNull() || cells.systemText.isNull())
        return false;
    record = dos::farObject<SharedRecord>(recordAddress);
    *record = SharedRecord{0, 0, mailbox, scratchBuffer};
    // The kernel now reads and writes the same mailbox whose address the record carries to started
    // programs.
    useMailbox(dos::farObject<Mailbox>(mailbox));
    return true;
}

const KernelCells& kernelCells() { return cells; }
SharedRecord& sharedRecord() { return *record; }
dos::FarPtr sharedRecordAddress() { return recordAddress; }
char* scratch() { return reinterpret_cast<char*>(dos::hostPointer(record->scratch, SCRATCH_BYTES)); }
dos::FarPtr scratchAddress() { return record->scratch; }

} // namespace morvel::kernel
