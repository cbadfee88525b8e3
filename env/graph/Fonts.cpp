/*
 * Loads two bitmap faces from files and draws or measures text with them. loadFonts fills the two
 * static faces, checking each header before the glyphs are read, and marks a face loaded only when
 * its whole file was good. textWidth and drawText pick a face by size and do nothing with one that
 * is not loaded, so loadFonts has to run first.
 */
#include "env/graph/Fonts.h"

#include <algorithm>
#include <cstring>

#include "env/graph/Canvas.h"
#include "env/graph/FontFile.h"
#include "platform/Console.h"
#include "platform/Files.h"

namespace graph {

namespace {

struct Face {
    bool loaded = false;
    FontFileHeader header{};
    // Room for the largest glyph set a valid header allows: 256 characters of 32 rows of 4 bytes,
    // 32768 in all.
    uint8_t glyphs[FONT_MAX_FILE_BYTES - sizeof(FontFileHeader)] = {};

    const uint8_t* glyph(uint8_t c) const { return glyphs + size_t(c) * fontGlyphBytes(header); }
};

Face small, large;

const Face& faceFor(int size) { return size <= 1 ? small : large; }

bool readExactly(dos::FileHandle file, void* buffer, size_t length) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        // The read count is 16 bits wide, so longer reads go in parts of at most 0x8000 bytes. A
        // part that comes back short counts as a failure.
        uint16_t part = uint16_t(length > 0x8000 ? 0x8000 : length), done = 0;
        if (dos::readFile(file, out, part, done) != dos::DosError::None || done != part) return false;
        out += part, length -= part;
    }
    return true;
}

bool validHeader(const FontFileHeader& h, uint32_t fileLength) {
    if (std::memcmp(h.magic, FONT_MAGIC, sizeof h.magic) != 0 || h.version != FONT_VERSION) return false;
    if (h.height == 0 || h.height > FONT_MAX_HEIGHT || h.ascent > h.height) return false;
    if (h.bytesPerRow == 0 || h.bytesPerRow > FONT_MAX_BYTES_PER_ROW) return false;
    // No character may be wider than its stored row, or drawGlyph would read bits beyond it.
    for (uint8_t w : h.widths)
        if (w > 8 * h.bytesPerRow) return false;
    // The length must match exactly: 16 rows of 2 bytes need 264 + 256 * 32 = 8456 bytes. Together
    // with the limits above, this keeps the glyph read inside the face's array.
    return fileLength == fontFileBytes(h);
}

// Null when the face is loaded, otherwise what is wrong with its file; `measured` tells
// whether `length` holds the file's length.
const char* readFace(const char* name, Face& face, uint32_t& length, bool& measured) {
    dos::FileHandle file = 0;
    if (dos::openFile(name, dos::OpenMode::Read, file) != dos::DosError::None) return "could not be opened";
    const char* fault = nullptr;
    measured = dos::fileLength(file, length) == dos::DosError::None;
    if (!measured)
        fault = "could not be read";
    else if (!readExactly(file, &face.header, sizeof face.header) || !validHeader(face.header, length))
        fault = "is no font of the graphics driver";
    else if (!readExactly(file, face.glyphs, length - sizeof(FontFileHeader)))
        fault = "could not be read";
    // Reached with or without a fault once the file is open, so the handle is given back either
    // way.
    dos::closeFile(file);
    return fault;
}

// A face that cannot be loaded leaves its size without text; the boot log says which file
// and why, with the length the file really has.
bool loadFace(const char* name, int size, Face& face) {
    uint32_t length = 0;
    bool measured = false;
    const char* fault = readFace(name, face, length, measured);
    // A failed load may already have overwritten the header, so this flag decides whether the face
    // may be used.
    face.loaded = fault == nullptr;
    if (fault != nullptr) {
        if (measured)
            dos::consolePrintf("Font file %s (%lu bytes) %s: no text of size %d\n", name,
                               static_cast<unsigned long>(length), fault, size);
        else
            dos::consolePrintf("Font file %s %s: no text of size %d\n", name, fault, size);
    }
    return face.loaded;
}

void drawGlyph(const Surface& s, const Rect& clip, const Face& f, uint8_t c, int left, int top, uint8_t colour) {
    const uint8_t* bits = f.glyph(c);
    // The glyph's columns inside the clip, found once for all its rows.
    int from = std::max(0, clip.left - left), to = std::min(int(f.header.widths[c]), clip.right - left + 1);
    // With the clip ending at 639, an 8-pixel glyph at 636 draws columns 0 to 3; at -3 with the
    // clip starting at 0, it begins with column 3. The loop header moves `bits` on even for rows
    // that are skipped.
    for (int row = 0; row < f.header.height; ++row, bits += f.header.bytesPerRow) {
        int y = top + row;
        if (y < clip.top || y > clip.bottom) continue;
        uint8_t* pixels = s.changeRow(y);
        for (int x = from; x < to; ++x)
            if (bits[x / 8] & (0x80 >> (x % 8))) pixels[left + x] = colour;
    }
}

} // namespace

bool loadFonts() {
    bool smallLoaded = loadFace(FONT_FILE_SMALL, 1, small);
    // Tried even when the small face failed, so one bad file does not cost both sizes.
    bool largeLoaded = loadFace(FONT_FILE_LARGE, 2, large);
    return smallLoaded && largeLoaded;
}

uint16_t textWidth(const char* text, int size) {
    const Face& f = faceFor(size);
    if (!f.loaded) return 0;
    unsigned width = 0;
    // The cast keeps characters above 127 from becoming negative indices.
    for (const char* p = text; *p; ++p) width += f.header.widths[uint8_t(*p)];
    return uint16_t(width);
}

void drawText(int x, int y, const char* text, int colour, int size) {
    const Face& f = faceFor(size);
    Surface s = surface();
    Rect clip = clipRect(s);
    if (!f.loaded || clip.empty()) return;
    Point o = origin();
    // y is the baseline: at y 100 with an ascent of 12, the glyph starts at row 88 and row 100 is
    // the baseline row.
    int left = x + o.x, top = y + o.y - f.header.ascent;
    uint8_t c = storedColour(s, colour);
    // Characters left of the clip are still walked for their advance; the loop ends once the pen
    // passes the right edge.
    for (const char* p = text; *p && left <= clip.right; ++p) {
        drawGlyph(s, clip, f, uint8_t(*p), left, top, c);
        left += f.header.widths[uint8_t(*p)];
    }
}

} // namespace graph
