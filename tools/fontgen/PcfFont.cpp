/*
 * Loads a PCF bitmap font into a map from character code to glyph. The whole file is read into
 * memory, and its table of contents gives the offset at which each table is opened. The encodings
 * give a glyph index for a code, and that index selects both a metric and a bitmap offset, from
 * which makeGlyph() unpacks the pixels. The tables are read through a bounds-checked Reader whose
 * failure flag stays set, so a table reader can take several fields and test good() afterwards.
 */
#include "tools/fontgen/PcfFont.h"

#include <zlib.h>

#include <cstring>

namespace fontgen {

namespace {

// Table types and format bits of the Portable Compiled Format (X.Org libXfont, pcf.h).
constexpr uint32_t PCF_ACCELERATORS = 1u << 1;
constexpr uint32_t PCF_METRICS = 1u << 2;
constexpr uint32_t PCF_BITMAPS = 1u << 3;
constexpr uint32_t PCF_BDF_ENCODINGS = 1u << 5;
constexpr uint32_t PCF_BDF_ACCELERATORS = 1u << 8;
constexpr uint32_t PCF_COMPRESSED_METRICS = 0x100;
constexpr uint32_t PCF_GLYPH_PAD_MASK = 3u;
constexpr uint32_t PCF_BYTE_MASK = 1u << 2; // most significant byte first
constexpr uint32_t PCF_BIT_MASK = 1u << 3;  // most significant bit first
constexpr uint32_t PCF_SCAN_UNIT_SHIFT = 4;
constexpr uint16_t NO_GLYPH = 0xFFFF;
constexpr uint8_t PCF_MAGIC[4] = {1, 'f', 'c', 'p'};

// The fields stand in file order, because readToc() fills them with a braced list, which is
// evaluated from left to right.
struct TocEntry {
    uint32_t type, format, size, offset;
};

// Reads a table in the byte order its format names; running off the end marks it bad.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    Reader(const std::vector<uint8_t>& bytes, size_t at) : bytes_(bytes), at_(at) {}
    // Affects u32(), u16() and s16(); u32le() ignores it.
    void setBigEndian(bool big) { big_ = big; }
    bool good() const { return good_; }
    size_t position() const { return at_; }

    uint32_t u32le() {
        uint8_t b[4];
        take(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint32_t u32() {
        uint8_t b[4];
        take(b, 4);
        return big_ ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                    : (uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    uint16_t u16() {
        uint8_t b[2];
        take(b, 2);
        return big_ ? uint16_t(b[0] << 8 | b[1]) : uint16_t(b[0] | b[1] << 8);
    }
    // The cast brings back the sign: 0xFFFE becomes -2.
    int16_t s16() { return int16_t(u16()); }
    uint8_t u8() {
        uint8_t b = 0;
        take(&b, 1);
        return b;
    }
    void skip(size_t n) {
        if (at_ + n > bytes_.size()) good_ = false;
        else at_ += n;
    }

private:
    void take(uint8_t* out, size_t n) {
        // After one failure every later read gives zeros and the position stays put, so callers
        // get defined values until they test good().
        if (!good_ || at_ + n > bytes_.size()) {
            good_ = false;
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
    }

    const std::vector<uint8_t>& bytes_;
    size_t at_;
    bool big_ = false;
    bool good_ = true;
};

bool readWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t chunk[16384];
    // gzread() returns 0 at the end of the data and a negative number on an error, which is how
    // the two are told apart after the loop. zlib also passes through files that aren't
    // compressed.
    int n = 0;
    while ((n = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = n == 0;
    gzclose(file);
    return ok;
}

struct Metric {
    int leftBearing, rightBearing, advance, ascent, descent;
};

// Opens a table: its format word (always least significant byte first) sets the byte order.
Reader openTable(const std::vector<uint8_t>& bytes, const TocEntry& entry, uint32_t& format) {
    Reader r(bytes, entry.offset);
    // Taking the format word also leaves the reader at the first field after it, where the table
    // readers carry on.
    format = r.u32le();
    r.setBigEndian((format & PCF_BYTE_MASK) != 0);
    return r;
}

bool readMetrics(const std::vector<uint8_t>& bytes, const TocEntry& entry, std::vector<Metric>& metrics) {
    uint32_t format = 0;
    Reader r = openTable(bytes, entry, format);
    bool compressed = (format & PCF_COMPRESSED_METRICS) != 0;
    // The compressed form has a 16-bit count as well as smaller entries.
    uint32_t count = compressed ? r.u16() : r.u32();
    // Testing good() here stops a damaged count from adding entries long after the bytes have run
    // out.
    for (uint32_t i = 0; i < count && r.good(); ++i) {
        Metric m{};
        if (compressed) {
            // Each value is one byte with 0x80 added: 0x86 means 6 and 0x7E means -2. The braces
            // guarantee that the reads happen in field order.
            m = Metric{r.u8() - 0x80, r.u8() - 0x80, r.u8() - 0x80, r.u8() - 0x80, r.u8() - 0x80};
        } else {
            m = Metric{r.s16(), r.s16(), r.s16(), r.s16(), r.s16()};
            // Not kept, but it must be read so that the next entry starts at the right byte.
            r.u16(); // attributes
        }
        metrics.push_back(m);
    }
    return r.good();
}

bool readAccelerators(const std::vector<uint8_t>& bytes, const TocEntry& entry, PcfFont& font) {
    uint32_t format = 0;
    Reader r = openTable(bytes, entry, format);
    // Steps over 8 bytes to reach the ascent and descent, which describe the font's box as a whole
    // and not a single glyph.
    r.skip(8); // the flags
    font.ascent = int32_t(r.u32());
    font.descent = int32_t(r.u32());
    return r.good();
}

bool readEncodings(const std::vector<uint8_t>& bytes, const TocEntry& entry, std::map<uint32_t, uint16_t>& glyphOf) {
    uint32_t format = 0;
    Reader r = openTable(bytes, entry, format);
    int firstColumn = r.s16(), lastColumn = r.s16(), firstRow = r.s16(), lastRow = r.s16();
    // Read to move past it; the index grid starts right after.
    r.s16(); // the default character
    for (int row = firstRow; row <= lastRow && r.good(); ++row) {
        for (int column = firstColumn; column <= lastColumn && r.good(); ++column) {
            uint16_t index = r.u16();
            // The row is the high byte of the code and the column the low byte: row 0x25, column
            // 0x10 is 0x2510. Codes without a glyph get no entry, though their index has been read
            // to keep the place.
            if (index != NO_GLYPH) glyphOf[uint32_t(row) << 8 | uint32_t(column)] = index;
        }
    }
    return r.good();
}

// Mirrors the byte, so 0x13 becomes 0xC8.
uint8_t reversedBits(uint8_t b) {
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) out = uint8_t(out | (0x80 >> i));
    return out;
}

// Brings a glyph's bytes into most significant bit first and natural byte order (the
// normalisation FreeType's PCF reader applies as well).
void normalise(std::vector<uint8_t>& data, uint32_t format) {
    if ((format & PCF_BIT_MASK) == 0)
        for (uint8_t& b : data) b = reversedBits(b);
    bool byteMsb = (format & PCF_BYTE_MASK) != 0, bitMsb = (format & PCF_BIT_MASK) != 0;
    size_t unit = size_t(1) << ((format >> PCF_SCAN_UNIT_SHIFT) & 3);
    // With equal byte and bit order the pixels already run from left to right once the bits are
    // turned.
    if (byteMsb == bitMsb || unit == 1) return;
    // Reverses the bytes within each scan unit: with a unit of 4, a b c d becomes d c b a.
    for (size_t i = 0; i + unit <= data.size(); i += unit)
        for (size_t a = i, b = i + unit - 1; a < b; ++a, --b) std::swap(data[a], data[b]);
}

// Offsets are in bytes from the start of data, one for each glyph, in the same numbering as the
// metrics.
struct Bitmaps {
    uint32_t format = 0;
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> data;
};

bool readBitmaps(const std::vector<uint8_t>& bytes, const TocEntry& entry, Bitmaps& out) {
    Reader r = openTable(bytes, entry, out.format);
    uint32_t count = r.u32();
    for (uint32_t i = 0; i < count && r.good(); ++i) out.offsets.push_back(r.u32());
    // One total for each possible row padding. All four must be read, as the bitmap data follows
    // the last, though only the one chosen by the format's low two bits counts.
    uint32_t sizes[4] = {r.u32(), r.u32(), r.u32(), r.u32()};
    uint32_t size = sizes[out.format & PCF_GLYPH_PAD_MASK];
    size_t start = r.position();
    // Moves nothing that is needed later; it proves that size bytes are there before they are
    // copied from start.
    r.skip(size);
    if (!r.good()) return false;
    out.data.assign(bytes.begin() + long(start), bytes.begin() + long(start + size));
    return true;
}

bool makeGlyph(const Metric& m, const Bitmaps& bitmaps, uint32_t offset, PcfGlyph& glyph) {
    glyph.leftBearing = m.leftBearing;
    glyph.advance = m.advance;
    glyph.ascent = m.ascent;
    glyph.descent = m.descent;
    // A left bearing of -1 and a right bearing of 7 make 8 columns.
    glyph.columns = m.rightBearing - m.leftBearing;
    int height = m.ascent + m.descent;
    // Must precede the size_t casts below, which would turn a negative number into a huge one.
    if (glyph.columns < 0 || height < 0) return false;
    size_t pad = size_t(1) << (bitmaps.format & PCF_GLYPH_PAD_MASK);
    // Whole bytes first, then whole padding units: 9 columns need 2 bytes, and with a pad of 4 the
    // row takes 4.
    size_t rowBytes = (size_t(glyph.columns + 7) / 8 + pad - 1) / pad * pad;
    size_t length = rowBytes * size_t(height);
    if (offset + length > bitmaps.data.size()) return false;
    std::vector<uint8_t> data(bitmaps.data.begin() + offset, bitmaps.data.begin() + long(offset + length));
    // Works on the glyph's own copy, and has to run before the loop below, which takes the high
    // bit as the leftmost pixel.
    normalise(data, bitmaps.format);
    for (int y = 0; y < height; ++y) {
        std::vector<bool> row(size_t(glyph.columns));
        const uint8_t* bits = data.data() + size_t(y) * rowBytes;
        for (int x = 0; x < glyph.columns; ++x) row[size_t(x)] = bits[x / 8] & (0x80 >> (x % 8));
        glyph.rows.push_back(std::move(row));
    }
    return true;
}

bool readToc(const std::vector<uint8_t>& bytes, std::map<uint32_t, TocEntry>& toc) {
    // 8 bytes hold the magic and the table count, so the comparison can't read past a shorter
    // file.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), PCF_MAGIC, 4) != 0) return false;
    Reader r(bytes, 4);
    uint32_t count = r.u32le();
    for (uint32_t i = 0; i < count && r.good(); ++i) {
        // The sizes may be rounded past the end of the file; the tables' readers check bounds.
        TocEntry e{r.u32le(), r.u32le(), r.u32le(), r.u32le()};
        if (e.offset >= bytes.size()) return false;
        // If a type occurs twice, the later entry replaces the earlier one.
        toc[e.type] = e;
    }
    return r.good();
}

} // namespace

bool readPcf(const std::string& path, PcfFont& font, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readWhole(path, bytes)) return error = "cannot read " + path, false;
    std::map<uint32_t, TocEntry> toc;
    if (!readToc(bytes, toc)) return error = path + " is not a PCF font", false;
    // Checked before the toc[...] lookups below, since operator[] would add an empty entry for a
    // missing type.
    for (uint32_t needed : {PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS})
        if (!toc.count(needed)) return error = path + " lacks a table the generator needs", false;
    uint32_t accelerators = toc.count(PCF_BDF_ACCELERATORS) ? PCF_BDF_ACCELERATORS : PCF_ACCELERATORS;
    std::vector<Metric> metrics;
    Bitmaps bitmaps;
    std::map<uint32_t, uint16_t> glyphOf;
    // The count test guards the fallback table, which the loop above doesn't check. The chain
    // stops at the first table that fails.
    bool ok = toc.count(accelerators) && readAccelerators(bytes, toc[accelerators], font) &&
              readMetrics(bytes, toc[PCF_METRICS], metrics) && readBitmaps(bytes, toc[PCF_BITMAPS], bitmaps) &&
              readEncodings(bytes, toc[PCF_BDF_ENCODINGS], glyphOf);
    if (!ok) return error = path + ": a table is damaged", false;
    for (const auto& [code, index] : glyphOf) {
        // Metrics and offsets come from separate tables and may differ in length, so the index is
        // checked against both.
        if (index >= metrics.size() || index >= bitmaps.offsets.size())
            return error = path + ": bad glyph index", false;
        PcfGlyph glyph;
        if (!makeGlyph(metrics[index], bitmaps, bitmaps.offsets[index], glyph))
            return error = path + ": a glyph's bitmap runs past its table", false;
        // Codes that share a glyph index each get their own copy. Glyphs stored before a later
        // failure stay in font.
        font.glyphs[code] = std::move(glyph);
    }
    return true;
}

} // namespace fontgen
