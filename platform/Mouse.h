#pragma once
// The mouse. Programs use the DOS mouse driver through INT 33h (functions 0, 3, 4, 7, 8,
// 0Fh, with the registers the driver standard gives). A mouse driver program installs the
// driver's resident part with this call before it stays resident itself.
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

constexpr uint8_t VEC_MOUSE = 0x33;

// Hooks INT 33h with the driver, unless a driver is there already; true when one is there.
bool installMouseDriver();

} // namespace dos
#pragma GCC visibility pop
