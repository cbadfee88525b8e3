// The platform functions of memory, interrupts, programs and the trace, on the current machine.
#include <cstdlib>

#include "host/machine/Machine.h"
#include "host/machine/Memory.h"
#include "host/machine/Programs.h"
#include "host/machine/Tracer.h"
#include "host/machine/Vectors.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "platform/Trace.h"

namespace dos {

using host::Machine;

uint8_t* hostPointer(FarPtr address, uint32_t length) { return Machine::current().memory().at(address, length); }

// The new block belongs to the PSP of the program running now, which is how Memory::freeOwnedBy
// can later find it. `segment` is written only on success and `largest` only when memory runs out;
// `largest` may be null.
DosError allocateMemory(uint16_t paragraphs, uint16_t& segment, uint16_t* largest) {
    Machine& m = Machine::current();
    return m.memory().allocate(paragraphs, m.programs().currentPsp(), segment, largest);
}

DosError freeMemory(uint16_t segment) { return Machine::current().memory().free(segment); }

DosError resizeMemory(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
    return Machine::current().memory().resize(segment, paragraphs, largest);
}

uint32_t freeConventionalBytes() { return Machine::current().memory().freeBytes(); }
uint32_t largestFreeBlockBytes() { return Machine::current().memory().largestFreeBytes(); }
FarPtr farMalloc(uint16_t bytes) { return Machine::current().programs().farMalloc(bytes); }
uint32_t heapFreeBytes() { return Machine::current().programs().heapFree(); }

// The handler's host address is first looked up among the program images, and the vector table
// gets both the function and that image, so the far address it returns is tied to the program the
// code belongs to.
FarPtr codeAddress(InterruptHandler handler) {
    Machine& m = Machine::current();
    return m.vectors().codeAddress(handler, m.programs().imageOf(reinterpret_cast<const void*>(handler)));
}

namespace {
// Vector calls go through host::currentVectors and not through Machine::current(), so they need
// only a current vector table. With none set the process aborts before a null pointer is followed.
host::Vectors& vectors() {
    if (host::currentVectors == nullptr) std::abort(); // no machine
    return *host::currentVectors;
}
} // namespace

FarPtr getVector(uint8_t vector) { return vectors().get(vector); }
void setVector(uint8_t vector, FarPtr handler) { vectors().set(vector, handler); }
void interrupt(uint8_t vector, Registers& regs) { vectors().raise(vector, regs); }

// For callers with nothing to pass: the handler gets a default Registers, and whatever it returns
// there is dropped.
void interrupt(uint8_t vector) {
    Registers regs;
    interrupt(vector, regs);
}

// The vector is read at the moment of the call, so a handler hooked just before is the one that
// runs. Unlike interrupt(), this bypasses raise() and calls the address directly; the `true` sets
// it apart from callFar, which passes false for a plain far call.
void simulatedInterrupt(uint8_t vector, Registers& regs) {
    host::Vectors& v = vectors();
    v.call(v.get(vector), regs, true);
}

void simulatedInterrupt(uint8_t vector) {
    Registers regs;
    simulatedInterrupt(vector, regs);
}

void callFar(FarPtr entry, Registers& regs) { vectors().call(entry, regs, false); }
bool interruptsEnabled() { return vectors().interruptsEnabled(); }

DosError exec(const char* path, ExecResult& result) { return Machine::current().programs().exec(path, result); }
void exitProgram(uint8_t status) { Machine::current().programs().exit(status); }
void keepResident(uint8_t status, uint16_t paragraphs) { Machine::current().programs().keepResident(status, paragraphs); }
uint16_t currentPsp() { return Machine::current().programs().currentPsp(); }
FarPtr stackPointer() { return Machine::current().programs().stackPointer(); }

uint8_t traceFlag = 0; // kept by the machine while its tracer lives
void traceCall(uint8_t vector, const uint8_t* mailbox) { Machine::current().tracer().call(vector, mailbox); }
void traceReturn(uint8_t vector, const uint8_t* mailbox) { Machine::current().tracer().ret(vector, mailbox); }

} // namespace dos
