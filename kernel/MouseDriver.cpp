/*
 * Talks to the DOS mouse driver through one interrupt wrapper and, at boot, tries to get a driver
 * running when none answers. setUpMouseDriver resets the mouse first; if that fails, the
 * registry's auto load value decides between running the configured file, asking the user and
 * settling for the keyboard. Whether a run worked is judged by a second reset, not by the result
 * of starting the program.
 */
#include "kernel/MouseDriver.h"

#include "kernel/KernelKeys.h"
#include "kernel/KernelText.h"
#include "kernel/Registry.h"
#include "platform/Console.h"
#include "platform/Interrupts.h"
#include "platform/Mouse.h"
#include "platform/Process.h"

namespace morvel::kernel {

namespace {

enum MouseFunction : uint16_t {
    RESET = 0x00,
    GET_STATUS = 0x03,
    SET_POSITION = 0x04,
    HORIZONTAL_RANGE = 0x07,
    VERTICAL_RANGE = 0x08,
    MICKEYS = 0x0F,
};

constexpr uint8_t KEY_ENTER = 13;
constexpr size_t MOUSE_DRIVER_NAME_BYTES = 100;

dos::Registers mouseCall(uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
    dos::Registers regs;
    regs.ax = function;
    regs.cx = cx;
    regs.dx = dx;
    dos::interrupt(dos::VEC_MOUSE, regs);
    return regs;
}

void reportController(bool mouse) {
    dos::consolePrint(mouse ? "Mouse installed and set as primary controller\n" : "Primary controller set to keyboard\n");
}

void runMouseDriver() {
    char name[MOUSE_DRIVER_NAME_BYTES];
    // Copied because lookup answers in one buffer that the next lookup overwrites; a result takes
    // at most 80 bytes with its zero, so 100 bytes cut nothing.
    copyText(name, sizeof name, Registry::lookup(KEY_MOUSE_DRIVER));
    dos::consolePrintf("Running mouse driver file %s\n", name);
    dos::ExecResult result;
    dos::exec(name, result);
    bool present = resetMouse();
    dos::consolePrint("\n");
    reportController(present);
}

// Enter, Y and y mean yes; N and n no; every key read, also an ignored one, ends a line.
bool askToRun() {
    dos::consolePrint("Should I run the selected mouse driver? [Y/N] (y): ");
    dos::textColor(WHITE);
    for (;;) {
        uint8_t key = dos::readKey();
        bool yes = key == KEY_ENTER || key == 'Y' || key == 'y';
        bool no = key == 'N' || key == 'n';
        if (yes) dos::colorPuts("Y");
        if (no) dos::colorPuts("N");
        dos::consolePrint("\n");
        if (yes || no) return yes;
    }
}

} // namespace

// AX goes in as 0, the reset function's number, so only a changed AX counts as a driver.
bool resetMouse() { return mouseCall(RESET).ax != 0; }

MouseStatus mouseStatus() {
    dos::Registers regs = mouseCall(GET_STATUS);
    return {regs.bx, int16_t(regs.cx), int16_t(regs.dx)};
}

void setMousePosition(int column, int row) { mouseCall(SET_POSITION, uint16_t(column), uint16_t(row)); }

void setMouseRanges(int maxColumn, int maxRow) {
    // CX carries the lower limit, so both ranges start at 0.
    mouseCall(HORIZONTAL_RANGE, 0, uint16_t(maxColumn));
    mouseCall(VERTICAL_RANGE, 0, uint16_t(maxRow));
}

void setMouseMickeys(int horizontal, int vertical) { mouseCall(MICKEYS, uint16_t(horizontal), uint16_t(vertical)); }

void setUpMouseDriver() {
    if (resetMouse()) {
        reportController(true);
        return;
    }
    dos::consolePrint("Mouse driver not found\n");
    // A value other than 0, 1 or 2 matches no case: nothing runs and no controller is reported.
    switch (AutoLoad(decimalValue(Registry::lookup(KEY_AUTO_LOAD)))) {
    case AutoLoad::Never: reportController(false); break;
    case AutoLoad::Always: runMouseDriver(); break;
    case AutoLoad::Ask: askToRun() ? runMouseDriver() : reportController(false); break;
    }
}

} // namespace morvel::kernel
