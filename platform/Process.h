#pragma once
// Programs: exec (INT 21h 4B00h), exit (4Ch), terminate and stay resident (31h), the
// program prefix (62h) and the program's stack.
#include <cstdint>
#include "platform/Errors.h"
#include "platform/FarPtr.h"

#pragma GCC visibility push(default)
namespace dos {

enum class ExitKind : uint8_t { Normal = 0, Resident = 3 };

struct ExecResult {
    uint8_t status = 0;              // the child's exit status (INT 21h 4Dh, AL)
    ExitKind kind = ExitKind::Normal; // how it ended (4Dh, AH)
};

// Runs a program file (found from the current directory) as a child with an empty command
// line, and returns when it ends or stays resident.
DosError exec(const char* path, ExecResult& result);

[[noreturn]] void exitProgram(uint8_t status);
// Ends the program and keeps `paragraphs` of its memory block, counted from its prefix.
[[noreturn]] void keepResident(uint8_t status, uint16_t paragraphs);

// The segment of the running program's prefix.
uint16_t currentPsp();
// The running program's stack pointer, SS:SP.
FarPtr stackPointer();

// Offsets in the program prefix.
constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
constexpr uint16_t PSP_COMMAND_TAIL = 0x80;

// Program images export their entry under this name; the value returned is the exit status.
#define DOS_PROGRAM_ENTRY extern "C" [[gnu::visibility("default"), gnu::used]] int dosProgramMain()

} // namespace dos
#pragma GCC visibility pop
