#pragma once
// A bitmap font in the X11 Portable Compiled Format (optionally gzip-compressed), read into
// glyphs by code point.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct PcfGlyph {
    int leftBearing = 0; // columns from the origin to the first column of `rows`
    int advance = 0;
    int ascent = 0;      // rows of `rows` above the baseline
    int descent = 0;     // rows of `rows` from the baseline down
    int columns = 0;     // width of `rows`
    std::vector<std::vector<bool>> rows; // ascent + descent rows of `columns` pixels
};

struct PcfFont {
    int ascent = 0;
    int descent = 0;
    std::map<uint32_t, PcfGlyph> glyphs; // by encoding (Unicode for ISO10646-1 fonts)
};

// Reads the file; on failure returns false with a message in `error`.
bool readPcf(const std::string& path, PcfFont& font, std::string& error);

} // namespace fontgen
