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
    int raise = 0;  // rows the source's letters stand above the cell's baseline
};

// Characters the font lacks come from the fallback font when one is given (a proportional
// face without box drawing characters borrows them from a fixed one). Fails, with a message,
// when neither has a glyph for a character or a glyph's ink does not fit the cell's rows; a
// glyph whose ink reaches past its advance gets a cell wide enough for it.
bool buildFontFile(const PcfFont& font, const PcfFont* fallback, CellShape cell, std::vector<uint8_t>& file,
                   std::string& error);

} // namespace fontgen
