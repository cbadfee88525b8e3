#pragma once
// Code page 437 (the IBM PC character set) in Unicode.
#include <cstdint>

namespace fontgen {

// The Unicode code point of a code page 437 character; 0 for the control characters 0 to 31,
// which take no room in a text.
uint32_t cp437ToUnicode(uint8_t character);

// Box drawing and block characters (176 to 223) fill their whole cell and join their
// neighbours, so a cell taller than the source glyph repeats its edge rows.
constexpr bool joinsNeighbours(uint8_t character) { return character >= 0xB0 && character <= 0xDF; }

} // namespace fontgen
