#pragma once
// The process table: four rows of running programs in start order, row 0 the desktop, the
// events that register and end a program, and the scheduler's round over them.
#include <cstddef>
#include <cstdint>

namespace morvel::kernel {

constexpr size_t PROCESS_ROWS = 4;
constexpr size_t PROGRAM_NAME_BYTES = 200;

struct [[gnu::packed]] ProcessRow {
    char name[PROGRAM_NAME_BYTES];
    uint8_t vector; // 0: empty row
    uint8_t answerTag;
    uint8_t slot;   // programCount when the row was filled; moves with the row
};
static_assert(sizeof(ProcessRow) == 203);

struct ProcessTable {
    ProcessRow rows[PROCESS_ROWS];
    uint16_t programCount; // rows 0..programCount-1 run, in start order
    uint8_t nextVector;
    uint16_t lastStarted;
};

ProcessTable& processTable();
void resetProcessTable();
bool processTableFull();

// The lowest vector from 0x92 that no row holds, used or stale.
uint8_t findFreeVector();

// A program that answered resident on `vector`: its row, EV_LOADED, EV_INFO (first for the
// desktop's EV_PROGRAM_STARTED unless it is the desktop itself) and the name it reports.
void registerProgram(uint8_t vector, uint8_t answerTag);
void requestInfo(uint8_t vector);

// Does nothing while row 0 is empty.
void sendToDesktop(uint8_t event);
// Tells the desktop, unloads the program, and moves the later rows up (row 3 keeps its copy).
void endProgram(int row);
// The desktop's slice (skipped while row 0 is empty), then every further row in order.
void runSliceRound();
// Last row first, the desktop last.
void endAllPrograms();

} // namespace morvel::kernel
