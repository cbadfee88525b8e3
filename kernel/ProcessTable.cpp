#include "kernel/ProcessTable.h"

#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace morvel::kernel {

namespace {
ProcessTable table{};
constexpr uint8_t END_REQUESTED = 1;
} // namespace

ProcessTable& processTable() { return table; }

void resetProcessTable() {
    table = ProcessTable{};
    table.nextVector = VEC_FIRST_PROGRAM;
}

// With row 0 empty there is no desktop to tell.
void sendToDesktop(uint8_t event) {
    if (table.rows[0].vector == 0) return;
    currentMailbox()->code = event;
    simulateInterrupt(table.rows[0].vector);
}

void endProgram(int a) {
    if (a < 0 || a >= int(PROCESS_ROWS)) return;
    resetCursor();
    pushValue(table.rows[a].vector);
    sendToDesktop(EV_PROGRAM_ENDED);
    currentMailbox()->code = EV_UNLOAD;
    simulateInterrupt(table.rows[a].vector);
    table.rows[a] = ProcessRow{};
    for (int r = a; r < int(PROCESS_ROWS) - 1; ++r) table.rows[r] = table.rows[r + 1];
    if (table.programCount > 0) --table.programCount;
}

void runSliceRound() {
    sendToDesktop(EV_SLICE);
    for (int i = 1; i < int(table.programCount); ++i) {
        Mailbox* m = currentMailbox();
        m->code = EV_SLICE;
        m->endFlag = 0;
        simulateInterrupt(table.rows[i].vector);
        if (currentMailbox()->endFlag == END_REQUESTED) endProgram(i);
    }
}

void endAllPrograms() {
    while (table.programCount != 0) endProgram(int(table.programCount) - 1);
}

} // namespace morvel::kernel
