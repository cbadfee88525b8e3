/*
 * Keeps the running programs in rows filled from the front, and reaches a program by writing an
 * event code into the shared mailbox and raising its interrupt vector. Answers return through the
 * same mailbox, so they have to be read before the next event is sent. The scheduler's round hands
 * out slices and ends a program whose slice asked for it, which closes the gap in the rows.
 */
#include "kernel/ProcessTable.h"

#include "kernel/WindowStack.h"

#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace morvel::kernel {

namespace {

ProcessTable table{};
constexpr uint8_t END_REQUESTED = 1;

bool anyRowHolds(uint8_t vector) {
    for (const ProcessRow& row : table.rows)
        if (row.vector == vector) return true;
    return false;
}

void raise(uint8_t vector, uint8_t event) {
    currentMailbox()->code = event;
    simulateInterrupt(vector);
}

} // namespace

ProcessTable& processTable() { return table; }

void resetProcessTable() {
    table = ProcessTable{};
    table.nextVector = VEC_FIRST_PROGRAM;
    windowStack().clear();
}

bool processTableFull() { return table.programCount >= PROCESS_ROWS; }

uint8_t findFreeVector() {
    // With 0x92 and 0x94 held the result is 0x93; four rows can block at most four vectors, so the
    // search ends.
    uint8_t vector = VEC_FIRST_PROGRAM;
    while (anyRowHolds(vector)) ++vector;
    return vector;
}

void requestInfo(uint8_t vector) { raise(vector, EV_INFO); }

void registerProgram(uint8_t vector, uint8_t answerTag) {
    const uint16_t r = table.programCount;
    ProcessRow& row = table.rows[r];
    row.vector = vector;
    row.answerTag = answerTag;
    row.slot = uint8_t(r);
    table.lastStarted = vector;
    // The row is filled but not yet counted while these events run.
    raise(vector, EV_LOADED);
    if (vector != VEC_FIRST_PROGRAM) {
        requestInfo(vector);
        sendToDesktop(EV_PROGRAM_STARTED);
    }
    // Asked again because the desktop's event went through the mailbox the name is read from.
    requestInfo(vector);
    resetCursor();
    popString(row.name, sizeof row.name);
    ++table.nextVector;
    ++table.programCount;
}

// With row 0 empty there is no desktop to tell.
void sendToDesktop(uint8_t event) {
    if (table.rows[0].vector == 0) return;
    raise(table.rows[0].vector, event);
}

void endProgram(int a) {
    if (a < 0 || a >= int(PROCESS_ROWS)) return;
    resetCursor();
    // Pushed before the desktop hears of the end, while the row still holds the vector.
    pushValue(table.rows[a].vector);
    sendToDesktop(EV_PROGRAM_ENDED);
    raise(table.rows[a].vector, EV_UNLOAD);
    windowStack().removeProgram(table.rows[a].vector);
    table.rows[a] = ProcessRow{};
    for (int r = a; r < int(PROCESS_ROWS) - 1; ++r) table.rows[r] = table.rows[r + 1];
    if (table.programCount > 0) --table.programCount;
}

void runSliceRound() {
    sendToDesktop(EV_SLICE);
    for (int i = 1; i < int(table.programCount); ++i) {
        Mailbox* m = currentMailbox();
        m->code = EV_SLICE;
        // Cleared before the slice, so that an earlier program's request cannot end this one.
        m->endFlag = 0;
        simulateInterrupt(table.rows[i].vector);
        if (currentMailbox()->endFlag == END_REQUESTED) endProgram(i);
    }
}

void endAllPrograms() {
    while (table.programCount != 0) endProgram(int(table.programCount) - 1);
}

} // namespace morvel::kernel
