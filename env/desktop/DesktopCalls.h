#pragma once
// The kernel calls the client library has no wrapper for.
#include <cstdint>

#include "Rect.h"

namespace morvel::desktop {

// Kernel function 37: the part of the screen the other programs' windows may use.
void setWorkArea(const Rect& area);
// An event for another program, through the kernel's forwarding (INT 0x91 with the
// program's vector in `target`); programs never call each other directly.
void sendEvent(uint8_t vector, uint8_t code);

} // namespace morvel::desktop
