// The mouse driver program: installs the INT 33h driver and stays resident, unless a driver
// answers already.
#include <cstdint>

#include "platform/Console.h"
#include "platform/Interrupts.h"
#include "platform/Mouse.h"
#include "platform/Process.h"

namespace {

constexpr uint16_t RESET = 0x0000;             // INT 33h function 0
constexpr uint16_t DRIVER_INSTALLED = 0xFFFF;  // its answer in AX
constexpr uint16_t RESIDENT_PARAGRAPHS = 20;   // the prefix and a little more
constexpr int NOT_INSTALLED_STATUS = 1;

bool driverAnswers() {
    dos::Registers regs;
    regs.ax = RESET;
    dos::interrupt(dos::VEC_MOUSE, regs);
    return regs.ax == DRIVER_INSTALLED;
}

} // namespace

DOS_PROGRAM_ENTRY {
    if (driverAnswers()) {
        dos::consolePrint("Mouse driver already installed\n");
        return 0;
    }
    if (!dos::installMouseDriver() || !driverAnswers()) {
        dos::consolePrint("Mouse driver not installed\n");
        return NOT_INSTALLED_STATUS;
    }
    dos::consolePrint("Mouse driver installed\n");
    dos::keepResident(0, RESIDENT_PARAGRAPHS);
}
