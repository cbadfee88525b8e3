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

struct RuntimeState {
    dos::FarPtr sharedRecord;
    uint8_t ownVector = 0;
    dos::FarPtr savedVector;
    uint16_t iconBlock = 0;
    uint16_t psp = 0;
    CachedInput cachedInput;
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
void unloadProgram();

} // namespace morvel
