#pragma once
// The interrupt vector table (256 far addresses at 0000:0000 of the arena) and the ways to
// reach a handler: INT n, the simulated interrupt (flags pushed, interrupts off, far call
// through the table entry) and a plain far call (the XMS entry point).
#include <cstdint>
#include "platform/FarPtr.h"

#pragma GCC visibility push(default)
namespace dos {

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0;

    uint8_t al() const { return uint8_t(ax); }
    uint8_t ah() const { return uint8_t(ax >> 8); }
    uint8_t bl() const { return uint8_t(bx); }
    uint8_t bh() const { return uint8_t(bx >> 8); }
    void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
    void setAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | v << 8); }
    void setBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
    void setBh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | v << 8); }
};

constexpr uint16_t FLAG_CARRY = 0x0001;
constexpr uint16_t FLAG_INTERRUPT = 0x0200;

using InterruptHandler = void (*)(Registers&);

// The far address of a handler of the running program (registered on first use).
FarPtr codeAddress(InterruptHandler handler);

FarPtr getVector(uint8_t vector);               // INT 21h 35h
void setVector(uint8_t vector, FarPtr handler); // INT 21h 25h

// INT n. A vector nobody set returns at once, leaving the registers as they were.
void interrupt(uint8_t vector, Registers& regs);
void interrupt(uint8_t vector);
// pushf; cli; call far [0000:vector*4]
void simulatedInterrupt(uint8_t vector, Registers& regs);
void simulatedInterrupt(uint8_t vector);
// call far entry
void callFar(FarPtr entry, Registers& regs);

// Whether interrupts are enabled for the code that runs now (cleared inside handlers).
bool interruptsEnabled();

} // namespace dos
#pragma GCC visibility pop
