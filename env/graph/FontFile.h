#pragma once
// The driver's font file: one face at one size, all 256 code page 437 characters.
// A header, then 256 glyphs in character order, each `height` rows of `bytesPerRow` bytes;
// the leftmost pixel of a row is the top bit of its first byte. A width of 0 means the
// character has no glyph and takes no room.
#include <cstddef>
#include <cstdint>

namespace graph {

constexpr char FONT_MAGIC[4] = {'M', 'F', 'N', 'T'};
constexpr uint8_t FONT_VERSION = 1;
constexpr unsigned FONT_CHARACTERS = 256;
constexpr unsigned FONT_MAX_HEIGHT = 32;
constexpr unsigned FONT_MAX_BYTES_PER_ROW = 4;

struct [[gnu::packed]] FontFileHeader {
    char magic[4];
    uint8_t version;
    uint8_t height;      // rows of every glyph
    uint8_t ascent;      // rows above the baseline; the baseline row is the first below them
    uint8_t bytesPerRow; // bytes of one glyph row
    uint8_t widths[FONT_CHARACTERS]; // advance of each character in pixels
};
static_assert(sizeof(FontFileHeader) == 264);
static_assert(offsetof(FontFileHeader, height) == 5);
static_assert(offsetof(FontFileHeader, widths) == 8);

constexpr size_t fontGlyphBytes(const FontFileHeader& h) { return size_t(h.height) * h.bytesPerRow; }
constexpr size_t fontFileBytes(const FontFileHeader& h) {
    return sizeof(FontFileHeader) + FONT_CHARACTERS * fontGlyphBytes(h);
}
constexpr size_t FONT_MAX_FILE_BYTES =
    sizeof(FontFileHeader) + FONT_CHARACTERS * FONT_MAX_HEIGHT * FONT_MAX_BYTES_PER_ROW;

// The files the driver loads from its directory, by text size.
constexpr const char* FONT_FILE_SMALL = "FONT1.FNT";
constexpr const char* FONT_FILE_LARGE = "FONT2.FNT";

} // namespace graph
