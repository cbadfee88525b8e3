// The font generator: characters borrowed from the fallback face, glyphs whose ink reaches past
// their advance, letters raised above the baseline, and the faces it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "env/graph/FontFile.h"
#include "tools/fontgen/Cp437.h"
#include "tools/fontgen/FontBuilder.h"

using namespace fontgen;

namespace {

// A glyph from rows of '#' (ink) and '.', its top row `ascent` rows above the baseline.
PcfGlyph glyph(int leftBearing, int advance, int ascent, const std::vector<std::string>& rows) {
    PcfGlyph g;
    g.leftBearing = leftBearing;
    g.advance = advance;
    g.ascent = ascent;
    g.descent = int(rows.size()) - ascent;
    g.columns = int(rows[0].size());
    for (const std::string& r : rows) {
        std::vector<bool> row;
        for (char c : r) row.push_back(c == '#');
        g.rows.push_back(row);
    }
    return g;
}

// A fixed face with a glyph for every character: a 2-column bar on the baseline's row above.
PcfFont fixedFace() {
    PcfFont f;
    f.ascent = 3;
    f.descent = 1;
    for (unsigned c = 0; c < 256; ++c)
        if (uint32_t code = cp437ToUnicode(uint8_t(c)); code != 0) f.glyphs[code] = glyph(0, 2, 1, {"##"});
    return f;
}

// A proportional face with three letters: 'x' on the baseline, 'j' whose ink starts a column left
// of its origin and reaches below the baseline, 'f' whose ink runs a column past its advance.
PcfFont proportionalFace() {
    PcfFont f;
    f.ascent = 3;
    f.descent = 1;
    f.glyphs['x'] = glyph(0, 3, 2, {"#.#", ".#."});
    f.glyphs['j'] = glyph(-1, 2, 2, {"..#", "#.#", ".#."});
    f.glyphs['f'] = glyph(0, 2, 3, {".##", "#..", "#.."});
    return f;
}

struct Built {
    graph::FontFileHeader header{};
    std::vector<uint8_t> file;
    // Row `row` of character c as '#' and '.', as wide as its advance.
    std::string row(unsigned char c, int row) const {
        const uint8_t* g = file.data() + sizeof header + size_t(c) * graph::fontGlyphBytes(header) +
                           size_t(row) * header.bytesPerRow;
        std::string out;
        for (int x = 0; x < header.widths[c]; ++x) out += (g[x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
        return out;
    }
};

Built build(const PcfFont& font, const PcfFont* fallback, CellShape shape) {
    Built b;
    std::string error;
    EXPECT_TRUE(buildFontFile(font, fallback, shape, b.file, error)) << error;
    if (b.file.size() >= sizeof b.header) std::memcpy(&b.header, b.file.data(), sizeof b.header);
    return b;
}

TEST(FontGen, TheFacesLettersWithTheFallbacksCharactersForTheRest) {
    const PcfFont fixed = fixedFace();
    const Built b = build(proportionalFace(), &fixed, {3, 4, 0});
    EXPECT_EQ(b.header.widths['x'], 3);
    EXPECT_EQ(b.row('x', 1), "#.#");
    EXPECT_EQ(b.row('x', 2), ".#.");
    EXPECT_EQ(b.header.widths['A'], 2) << "borrowed";
    EXPECT_EQ(b.row('A', 2), "##");
    EXPECT_EQ(b.header.widths[0xC4], 2) << "a box drawing character too";
    EXPECT_EQ(b.row(0xC4, 2), "##");
    EXPECT_EQ(b.header.widths[1], 0) << "control characters take no room";
    EXPECT_EQ(b.header.bytesPerRow, 1);
}

TEST(FontGen, InkPastTheAdvanceWidensTheCellAndKeepsEveryPixel) {
    const PcfFont fixed = fixedFace();
    const Built b = build(proportionalFace(), &fixed, {3, 4, 0});
    EXPECT_EQ(b.header.widths['j'], 3) << "one column more on the left";
    EXPECT_EQ(b.row('j', 1), "..#");
    EXPECT_EQ(b.row('j', 2), "#.#");
    EXPECT_EQ(b.row('j', 3), ".#.");
    EXPECT_EQ(b.header.widths['f'], 3) << "one column more on the right";
    EXPECT_EQ(b.row('f', 0), ".##");
    EXPECT_EQ(b.row('f', 2), "#..");
}

TEST(FontGen, RaisedLettersStandRowsAboveTheBaselineAndMustStillFit) {
    const PcfFont fixed = fixedFace();
    const Built b = build(proportionalFace(), &fixed, {4, 5, 1});
    EXPECT_EQ(b.header.ascent, 4);
    EXPECT_EQ(b.row('x', 1), "#.#");
    EXPECT_EQ(b.row('x', 2), ".#.");
    EXPECT_EQ(b.row('x', 3), "...") << "the row above the baseline stays empty";
    EXPECT_EQ(b.row('j', 3), ".#.") << "the descender now ends above the baseline";

    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(buildFontFile(proportionalFace(), &fixed, {3, 4, 2}, file, error)) << "'f' would leave the top";
    EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
    EXPECT_FALSE(buildFontFile(proportionalFace(), &fixed, {3, 4, 4}, file, error)) << "a raise above the ascent";
}

TEST(FontGen, ACharacterNeitherFaceHasIsNamed) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_FALSE(buildFontFile(proportionalFace(), nullptr, {3, 4, 0}, file, error));
    EXPECT_NE(error.find("code page 437 character 32 (U+0020)"), std::string::npos) << error;
    PcfFont fixed = fixedFace();
    fixed.glyphs.erase(0x2591); // light shade, 176
    EXPECT_FALSE(buildFontFile(proportionalFace(), &fixed, {3, 4, 0}, file, error));
    EXPECT_NE(error.find("character 176"), std::string::npos) << error;
}

} // namespace
