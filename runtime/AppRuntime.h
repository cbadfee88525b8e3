#pragma once
// The applet runtime: the program's entry, the hand-over with the kernel, the event handler
// that turns the kernel's events into the applet's hooks, and the unload.
#include <cstdint>

#include "platform/FarPtr.h"
#include "platform/Interrupts.h"
#include "protocol/SharedRecord.h"

namespace morvel {

enum class HandOver : uint8_t { NotStarted = 0, KernelTooOld = 1, Hooked = 2 };

// The kernel's input state as of the last refreshInput.
struct CachedInput {
    int16_t x = 0, y = 0;
    int16_t pointerVisible = 0, leftDown = 0, rightDown = 0;
};

// How the program's windows take the input, as the kernel's window stack answers (kernel
// function 122); the values are the kernel's.
enum class WindowInput : uint8_t { Elsewhere = 0, Mine = 1, Raise = 2 };

struct RuntimeState {
    dos::FarPtr sharedRecord;
    uint8_t ownVector = 0;
    dos::FarPtr savedVector;
    uint16_t iconBlock = 0;
    uint16_t psp = 0;
    CachedInput cachedInput;
    // The input as the kernel gave it, before the window stack kept it to the program's own
    // windows (the same while the program is not in the stack).
    CachedInput kernelInput;
    uint8_t inStack = 0; // 1 once a window of the program has been drawn in the window stack
    WindowInput windowInput = WindowInput::Mine;
    uint8_t inputWindow = 0;     // the window the answer is about
    uint8_t windowCovered = 0;   // another window lies over the program's main window
    uint8_t raisedThisPress = 0; // the press that raises has drawn the window again
    char kernelVersion[6] = {}; // as the kernel gave it at the hand-over
};

RuntimeState& runtime();
SharedRecord* sharedRecord();
char* scratch(); // the kernel's scratch buffer, SCRATCH_BYTES long
dos::FarPtr scratchAddress();

int appMain();
HandOver handOver();
void appEventHandler(dos::Registers& regs);
void requestEnd();
// A press on a covered window of the program: the window is drawn again in front (the
// applet's redraw, or the desktop's raise of that window), once a press; the press then
// goes on to what lies under the pointer, which the user saw.
void raiseIfPressed();
void unloadProgram();

} // namespace morvel
