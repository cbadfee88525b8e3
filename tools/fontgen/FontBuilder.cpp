/*
 * Builds the bytes of a font file in memory: a header with one width per character, then the
 * bitmaps in character order. collect() first finds the glyphs and the widest advance, which fixes
 * one row size for the whole file. Each glyph is then drawn on a blank cell, stretched at the
 * edges if it must join its neighbours, and packed into bits. The output vector is assigned at the
 * very end, so a failure leaves it as it was.
 */
#include "tools/fontgen/FontBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "env/graph/FontFile.h"
#include "tools/fontgen/Cp437.h"

namespace fontgen {

namespace {

using Cell = std::vector<std::vector<bool>>; // height rows of the advance's columns

std::string describe(unsigned character, uint32_t code) {
    char text[64];
    std::snprintf(text, sizeof text, "code page 437 character %u (U+%04X)", character, unsigned(code));
    return text;
}

// Places the glyph's ink on the cell; false when ink would fall outside it.
bool place(const PcfGlyph& glyph, CellShape shape, Cell& cell) {
    for (size_t i = 0; i < glyph.rows.size(); ++i) {
        // Lines up the two baselines: with a cell ascent of 12 and a glyph ascent of 9, the
        // glyph's first row lands on cell row 3.
        int row = shape.ascent - glyph.ascent + int(i);
        for (int x = 0; x < glyph.columns; ++x) {
            if (!glyph.rows[i][size_t(x)]) continue;
            int column = glyph.leftBearing + x;
            if (row < 0 || row >= shape.height || column < 0 || column >= glyph.advance) return false;
            cell[size_t(row)][size_t(column)] = true;
        }
    }
    return true;
}

// Repeats the edge rows of the source font's box into the cell rows beyond it.
void extendEdges(const PcfFont& font, CellShape shape, Cell& cell) {
    // With a cell of height 16 and ascent 12 and a font of ascent 11 and descent 3, top is 1 and
    // bottom is 14, so row 0 copies row 1 and row 15 copies row 14.
    int top = std::max(0, shape.ascent - font.ascent);
    int bottom = std::min(shape.height - 1, shape.ascent + font.descent - 1);
    // Past this test both rows lie inside the cell, since top is at least 0 and bottom at most
    // height - 1.
    if (top > bottom) return;
    for (int row = 0; row < top; ++row) cell[size_t(row)] = cell[size_t(top)];
    for (int row = bottom + 1; row < shape.height; ++row) cell[size_t(row)] = cell[size_t(bottom)];
}

void appendGlyph(const Cell& cell, unsigned bytesPerRow, std::vector<uint8_t>& file) {
    for (const auto& row : cell) {
        // Each row takes bytesPerRow bytes whatever the advance, so all characters have bitmaps of
        // equal size. The leftmost pixel is the high bit: column 10 sets 0x20 in byte 1.
        std::vector<uint8_t> bytes(bytesPerRow, 0);
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x]) bytes[x / 8] = uint8_t(bytes[x / 8] | (0x80 >> (x % 8)));
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
}

bool checkShape(CellShape shape, std::string& error) {
    // The return below uses the comma operator: it stores the message, then yields false.
    if (shape.height < 1 || shape.height > int(graph::FONT_MAX_HEIGHT) || shape.ascent < 0 ||
        shape.ascent > shape.height)
        return error = "the cell must be 1 to 32 rows high with the ascent inside it", false;
    return true;
}

// The glyph of each character (null for characters without one) and the widest advance.
bool collect(const PcfFont& font, std::vector<const PcfGlyph*>& glyphs, int& widest, std::string& error) {
    widest = 0;
    for (unsigned c = 0; c < graph::FONT_CHARACTERS; ++c) {
        uint32_t code = cp437ToUnicode(uint8_t(c));
        auto it = code == 0 ? font.glyphs.end() : font.glyphs.find(code);
        if (code != 0 && it == font.glyphs.end())
            return error = "the font has no glyph for " + describe(c, code), false;
        // Pushed for characters without a glyph too, so that the position in the vector equals the
        // character code. The pointers refer into font.glyphs.
        glyphs.push_back(code == 0 ? nullptr : &it->second);
        if (code != 0) widest = std::max(widest, it->second.advance);
    }
    if (widest < 1 || widest > int(8 * graph::FONT_MAX_BYTES_PER_ROW))
        return error = "the font's characters must be 1 to 32 pixels wide", false;
    return true;
}

} // namespace

bool buildFontFile(const PcfFont& font, CellShape shape, std::vector<uint8_t>& file, std::string& error) {
    std::vector<const PcfGlyph*> glyphs;
    int widest = 0;
    if (!checkShape(shape, error) || !collect(font, glyphs, widest, error)) return false;
    graph::FontFileHeader header{};
    std::memcpy(header.magic, graph::FONT_MAGIC, sizeof header.magic);
    header.version = graph::FONT_VERSION;
    header.height = uint8_t(shape.height);
    header.ascent = uint8_t(shape.ascent);
    // Rounds up to whole bytes: a widest advance of 9 gives 2.
    header.bytesPerRow = uint8_t((widest + 7) / 8);
    std::vector<uint8_t> bitmaps;
    for (unsigned c = 0; c < graph::FONT_CHARACTERS; ++c) {
        int advance = glyphs[c] ? glyphs[c]->advance : 0;
        Cell cell(size_t(shape.height), std::vector<bool>(size_t(advance), false));
        if (glyphs[c] && !place(*glyphs[c], shape, cell))
            return error = "the ink of " + describe(c, cp437ToUnicode(uint8_t(c))) + " does not fit the cell", false;
        // Must follow place(), because it copies ink already on the cell.
        if (glyphs[c] && joinsNeighbours(uint8_t(c))) extendEdges(font, shape, cell);
        header.widths[c] = uint8_t(advance);
        appendGlyph(cell, header.bytesPerRow, bitmaps);
    }
    // The header is copied out after the loop, which fills in its widths.
    const auto* raw = reinterpret_cast<const uint8_t*>(&header);
    file.assign(raw, raw + sizeof header);
    file.insert(file.end(), bitmaps.begin(), bitmaps.end());
    return true;
}

} // namespace fontgen
