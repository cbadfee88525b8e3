#pragma once
// Turns a bitmap font into the driver's font file: every code page 437 character placed on
// a cell of a given height with the baseline below a given number of rows.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/PcfFont.h"

namespace fontgen {

struct CellShape {
    int ascent = 0; // rows above the baseline
    int height = 0; // rows in all
};

// Fails, with a message, when a character has no glyph in the font or a glyph's ink does
// not fit the cell.
bool buildFontFile(const PcfFont& font, CellShape cell, std::vector<uint8_t>& file, std::string& error);

} // namespace fontgen
