#pragma once
// The interrupt vectors of the system, the events, and the call primitives: each sets `code`
// and `target`, raises one interrupt and resets the cursor so that results pop from byte 2.
#include <cstdint>

namespace morvel {

constexpr uint8_t VEC_KERNEL = 0x91;
constexpr uint8_t VEC_FIRST_PROGRAM = 0x92;
constexpr uint8_t VEC_GRAPHICS = 0xA0;

constexpr uint8_t EV_LOADED = 1;
constexpr uint8_t EV_SLICE = 2;
constexpr uint8_t EV_UNLOAD = 3;
constexpr uint8_t EV_REDRAW = 4;
constexpr uint8_t EV_HIDE = 5;
constexpr uint8_t EV_INFO = 9;
constexpr uint8_t EV_DESKTOP_MESSAGE = 10;
constexpr uint8_t EV_PROGRAM_STARTED = 11;
constexpr uint8_t EV_PROGRAM_ENDED = 12;
// To the desktop: a program changed the look keys in the registry; the desktop reads them again
// and paints everything anew, every shown program drawing itself again in the stack's order.
constexpr uint8_t EV_LOOK_CHANGED = 13;
// To the desktop: a program changed the Colors keys. The desktop sends it on to every program,
// which takes its windows' and controls' colours again (a program reads them when it sets a
// control up), then paints everything anew as for a new look.
constexpr uint8_t EV_COLOURS_CHANGED = 14;
constexpr uint8_t EV_DRIVER_UNLOAD = 255;
constexpr uint8_t ANSWER_UNLOADED = 1; // the driver's `code` after EV_DRIVER_UNLOAD

void kernelCall(uint8_t function);          // INT 0x91
void graphicsCall(uint8_t operation);       // INT 0xA0
void graphicsCallViaKernel(uint8_t operation); // INT 0x91, forwarded to 0xA0
void desktopCall(uint8_t event);            // INT 0x91, forwarded to 0x92
void forwardedCall(uint8_t code, uint8_t target); // INT 0x91, forwarded to `target`

// The kernel's way into a program or driver: a simulated interrupt on its vector, with the
// mailbox as it stands (no cursor reset).
void simulateInterrupt(uint8_t vector);

} // namespace morvel
