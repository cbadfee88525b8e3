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

// Columns a glyph's cell takes: its advance, widened where its ink reaches past either side of
// it (a proportional face's 'j' or 'f'), so that no ink is lost.
int cellColumns(const PcfGlyph& glyph) {
    const int shift = glyph.leftBearing < 0 ? -glyph.leftBearing : 0;
    return std::max(glyph.advance, glyph.leftBearing + glyph.columns) + shift;
}

// Places the glyph's ink on the cell; false when ink would fall outside its rows.
bool place(const PcfGlyph& glyph, CellShape shape, Cell& cell) {
    const int shift = glyph.leftBearing < 0 ? -glyph.leftBearing : 0;
    for (size_t i = 0; i < glyph.rows.size(); ++i) {
        int row = shape.ascent - shape.raise - glyph.ascent + int(i);
        for (int x = 0; x < glyph.columns; ++x) {
            if (!glyph.rows[i][size_t(x)]) continue;
            int column = shift + glyph.leftBearing + x;
            if (row < 0 || row >= shape.height) return false;
            cell[size_t(row)][size_t(column)] = true;
        }
    }
    return true;
}

// Repeats the edge rows of the source font's box into the cell rows beyond it.
void extendEdges(const PcfFont& font, CellShape shape, Cell& cell) {
    int top = std::max(0, shape.ascent - shape.raise - font.ascent);
    int bottom = std::min(shape.height - 1, shape.ascent - shape.raise + font.descent - 1);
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
    if (shape.height < 1 || shape.height > int(graph::FONT_MAX_HEIGHT) || shape.ascent < 0 ||
        shape.ascent > shape.height || shape.raise < 0 || shape.raise > shape.ascent)
        return error = "the cell must be 1 to 32 rows high with the ascent and the raise inside it", false;
    return true;
}

// The glyph of each character (null for characters without one) and its font, taken from
// the face where it has one and from the fallback otherwise, and the widest cell.
struct Source {
    const PcfGlyph* glyph = nullptr;
    const PcfFont* font = nullptr;
};

bool collect(const PcfFont& font, const PcfFont* fallback, std::vector<Source>& sources, int& widest,
             std::string& error) {
    widest = 0;
    for (unsigned c = 0; c < graph::FONT_CHARACTERS; ++c) {
        const uint32_t code = cp437ToUnicode(uint8_t(c));
        Source source;
        for (const PcfFont* f : {&font, fallback}) {
            if (code == 0 || f == nullptr || source.glyph != nullptr) continue;
            auto it = f->glyphs.find(code);
            if (it != f->glyphs.end()) source = {&it->second, f};
        }
        if (code != 0 && source.glyph == nullptr) return error = "the font has no glyph for " + describe(c, code), false;
        sources.push_back(source);
        if (source.glyph) widest = std::max(widest, cellColumns(*source.glyph));
    }
    if (widest < 1 || widest > int(8 * graph::FONT_MAX_BYTES_PER_ROW))
        return error = "the font's characters must be 1 to 32 pixels wide", false;
    return true;
}

} // namespace

bool buildFontFile(const PcfFont& font, const PcfFont* fallback, CellShape shape, std::vector<uint8_t>& file,
                   std::string& error) {
    std::vector<Source> sources;
    int widest = 0;
    if (!checkShape(shape, error) || !collect(font, fallback, sources, widest, error)) return false;
    graph::FontFileHeader header{};
    std::memcpy(header.magic, graph::FONT_MAGIC, sizeof header.magic);
    header.version = graph::FONT_VERSION;
    header.height = uint8_t(shape.height);
    header.ascent = uint8_t(shape.ascent);
    header.bytesPerRow = uint8_t((widest + 7) / 8);
    std::vector<uint8_t> bitmaps;
    for (unsigned c = 0; c < graph::FONT_CHARACTERS; ++c) {
        const Source& source = sources[c];
        const int columns = source.glyph ? cellColumns(*source.glyph) : 0;
        Cell cell(size_t(shape.height), std::vector<bool>(size_t(columns), false));
        if (source.glyph && !place(*source.glyph, shape, cell))
            return error = "the ink of " + describe(c, cp437ToUnicode(uint8_t(c))) + " does not fit the cell", false;
        if (source.glyph && joinsNeighbours(uint8_t(c))) extendEdges(*source.font, shape, cell);
        header.widths[c] = uint8_t(columns);
        appendGlyph(cell, header.bytesPerRow, bitmaps);
    }
    const auto* raw = reinterpret_cast<const uint8_t*>(&header);
    file.assign(raw, raw + sizeof header);
    file.insert(file.end(), bitmaps.begin(), bitmaps.end());
    return true;
}

} // namespace fontgen
