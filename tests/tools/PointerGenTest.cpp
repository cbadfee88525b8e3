// The pointer shapes generator: the file it writes for the drive, its layout, and the
// sources it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/pointergen/PointerShapes.h"
#include "tools/pointergen/ShapeSource.h"

using namespace pointergen;

namespace {

// The legend test below accepts 0 and 31 among its six values; the arrow tests use them for its
// tip and its inside.
constexpr uint8_t BLACK = 0;
constexpr uint8_t WHITE = 31;

// Reads the whole file in binary mode, so no byte is taken for a line end. A file that can't be
// opened gives an empty vector instead of an error, which is why the callers assert the size
// before they index.
std::vector<uint8_t> driveFile() {
    std::ifstream in(std::string(MORVEL_DRIVE) + "/MORVEL/DATA/MOUSE.PTR", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A shape's pixels lie column after column, so dx steps by SHAPE_SIZE and dy by one. With 25 rows
// to a column, pixel (7, 3) of shape 0 is byte 7 * 25 + 3 = 178. An index past the end throws from
// at() rather than reading beyond the vector.
uint8_t pixel(const std::vector<uint8_t>& file, int shape, int dx, int dy) {
    return file.at(SHAPE_BYTES * size_t(shape) + size_t(dx * SHAPE_SIZE + dy));
}

TEST(PointerFile, DriveFileHasTheKernelsLayout) {
    std::vector<uint8_t> file = driveFile();
    // An assertion, because the lines after it index the vector unchecked.
    ASSERT_EQ(file.size(), FILE_BYTES);
    EXPECT_EQ(file[HOT_X_BYTE], 7);
    EXPECT_EQ(file[HOT_Y_BYTE], 3);
    // The second shape's hot spot lies at the same offsets, one SHAPE_BYTES further on.
    EXPECT_EQ(file[SHAPE_BYTES + HOT_X_BYTE], 12);
    EXPECT_EQ(file[SHAPE_BYTES + HOT_Y_BYTE], 9);
    // What follows the last shape up to FILE_BYTES is padding and has to be zero.
    for (size_t i = SHAPE_BYTES * SHAPE_COUNT; i < FILE_BYTES; ++i) ASSERT_EQ(file[i], 0) << "byte " << i;
}

TEST(PointerFile, ArrowTipSitsOnItsHotSpotWithTransparencyAround) {
    std::vector<uint8_t> file = driveFile();
    ASSERT_EQ(file.size(), FILE_BYTES);
    EXPECT_EQ(pixel(file, 0, 7, 3), BLACK);
    // Six neighbours of the tip at (7, 3): both sides, the three above and the one below left. The
    // pixels below and below right are left out. The first element is spelled as a pair because
    // the type of the list is deduced from it.
    for (auto [dx, dy] : {std::pair{6, 3}, {8, 3}, {7, 2}, {6, 2}, {8, 2}, {6, 4}}) {
        EXPECT_EQ(pixel(file, 0, dx, dy), TRANSPARENT) << dx << "," << dy;
    }
    // No column left of the hot spot may hold a pixel of the arrow, over the full height of the
    // shape.
    for (int dx = 0; dx < 7; ++dx)
        for (int dy = 0; dy < SHAPE_SIZE; ++dy) ASSERT_EQ(pixel(file, 0, dx, dy), TRANSPARENT) << dx << "," << dy;
}

TEST(PointerFile, PixelsAreStoredColumnByColumn) {
    std::vector<uint8_t> file = driveFile();
    ASSERT_EQ(file.size(), FILE_BYTES);
    // Column 8, row 5 is inside the arrow; row 8, column 5 is left of it.
    EXPECT_EQ(file[8 * SHAPE_SIZE + 5], WHITE);
    // Byte 5 * 25 + 8 = 133 is column 5, row 8. Were the file stored row by row, this byte would
    // be column 8, row 5, which is white, and the two expectations would fail.
    EXPECT_EQ(file[5 * SHAPE_SIZE + 8], TRANSPARENT);
}

TEST(PointerFile, EveryShapeUsesOnlyTheLegendsColours) {
    std::vector<uint8_t> file = driveFile();
    ASSERT_EQ(file.size(), FILE_BYTES);
    const std::set<uint8_t> legend{TRANSPARENT, BLACK, WHITE, 24, 58, 39};
    for (int shape = 0; shape < SHAPE_COUNT; ++shape) {
        size_t opaque = 0;
        for (int dx = 0; dx < SHAPE_SIZE; ++dx)
            for (int dy = 0; dy < SHAPE_SIZE; ++dy) {
                uint8_t p = pixel(file, shape, dx, dy);
                ASSERT_TRUE(legend.count(p)) << "shape " << shape << " has colour " << int(p);
                opaque += p != TRANSPARENT;
            }
        // A blank shape would pass the legend check, since transparent is one of the legend's
        // values, so a minimum of drawn pixels is asked for as well.
        EXPECT_GT(opaque, 20u) << "shape " << shape;
        EXPECT_EQ(pixel(file, shape, 0, 24), TRANSPARENT) << "shape " << shape; // a corner
    }
}

// ---- the source ----------------------------------------------------------------------------

std::string row(char c = '.') { return std::string(SHAPE_SIZE, c) + "\n"; }

// Builds one header line and its rows. Rows passed in replace the 25 transparent ones entirely and
// must bring their own newlines; an empty string means the default rows. The '.' needs a colour
// line earlier in the source.
std::string shapeText(int number, int hotX = 1, int hotY = 2, const std::string& rows = "") {
    std::string text = "shape " + std::to_string(number) + " " + std::to_string(hotX) + " " + std::to_string(hotY) + " s\n";
    if (!rows.empty()) return text + rows;
    for (int y = 0; y < SHAPE_SIZE; ++y) text += row();
    return text;
}

// The smallest accepted source, with a comment, a remark after an index and blank lines mixed in.
// The shapes must come in rising order from 0.
std::string validSource() {
    std::string text = "; comment\ncolour . 199  transparent\ncolour # 0\n\n";
    for (int n = 0; n < SHAPE_COUNT; ++n) text += shapeText(n) + "\n";
    return text;
}

TEST(ShapeSource, ReadsShapesInRowsAndWritesThemInColumns) {
    std::string text = validSource();
    // Shape 2, row 5: a black pixel in column 3.
    size_t at = text.find("shape 2");
    // Steps over the header line, then over 5 rows of 26 characters (25 and the newline), then 3
    // columns in: 133 characters after the header.
    at = text.find('\n', at) + 1 + 5 * (SHAPE_SIZE + 1) + 3;
    text[at] = '#';
    std::istringstream in(text);
    PointerShapes shapes;
    std::string error;
    ASSERT_TRUE(readShapeSource(in, shapes, error)) << error;
    // In memory the row comes first, in the file the column: this pixel is pixels[5][3] here and
    // byte 3 * 25 + 5 = 80 of its shape below.
    EXPECT_EQ(shapes.shapes[2].pixels[5][3], 0);
    EXPECT_EQ(shapes.shapes[2].hotX, 1);
    EXPECT_EQ(shapes.shapes[2].hotY, 2);
    std::vector<uint8_t> file = pointerFileBytes(shapes);
    ASSERT_EQ(file.size(), FILE_BYTES);
    EXPECT_EQ(file[2 * SHAPE_BYTES + 3 * SHAPE_SIZE + 5], 0);
    EXPECT_EQ(file[2 * SHAPE_BYTES + 5 * SHAPE_SIZE + 3], TRANSPARENT);
    EXPECT_EQ(file[2 * SHAPE_BYTES + HOT_X_BYTE], 1);
    EXPECT_EQ(file[2 * SHAPE_BYTES + HOT_Y_BYTE], 2);
}

TEST(ShapeSource, AcceptsCrLfLineEnds) {
    std::string text;
    // If the carriage return were kept as part of a row, the row would count 26 characters and be
    // refused.
    for (char c : validSource()) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::istringstream in(text);
    PointerShapes shapes;
    std::string error;
    EXPECT_TRUE(readShapeSource(in, shapes, error)) << error;
}

struct BadSource {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    std::string message;
};

// GoogleTest finds this by argument type and prints the short name in place of the case's
// contents.
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.name; }

class ShapeSourceRefuses : public ::testing::TestWithParam<BadSource> {};

TEST_P(ShapeSourceRefuses, NamesTheLineAndTheFault) {
    std::istringstream in(GetParam().text);
    PointerShapes shapes;
    // 42 lies outside the accepted hot spots of 0 to 24, so no source could have put it there.
    shapes.shapes[0].hotX = 42;
    std::string error;
    EXPECT_FALSE(readShapeSource(in, shapes, error));
    EXPECT_EQ(error, GetParam().message);
    EXPECT_EQ(shapes.shapes[0].hotX, 42); // left as it was
}

const std::string LEGEND = "colour . 199\n";

std::string rows(int count, const std::string& last = row()) {
    std::string text;
    for (int y = 0; y + 1 < count; ++y) text += row();
    return count > 0 ? text + last : text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeSourceRefuses,
    ::testing::Values(
        BadSource{"TooFewShapes", LEGEND + shapeText(0), "line 27: only 1 of 10 shapes"},
        BadSource{"ShapeCutShort", LEGEND + shapeText(0, 1, 2, rows(3)), "line 5: shape 0 ends after 3 of 25 rows"},
        BadSource{"RowTooLong", LEGEND + shapeText(0, 1, 2, rows(2, std::string(SHAPE_SIZE + 1, '.') + "\n")),
                  "line 4: row 1 of shape 0 has 26 characters, not 25"},
        BadSource{"RowTooShort", LEGEND + shapeText(0, 1, 2, "...\n"), "line 3: row 0 of shape 0 has 3 characters, not 25"},
        BadSource{"CharacterWithoutColour", LEGEND + shapeText(0, 1, 2, row('x')), "line 3: 'x' has no colour"},
        BadSource{"ShapesOutOfOrder", LEGEND + shapeText(1), "line 2: shape 1 where shape 0 belongs"},
        BadSource{"HotSpotOffTheShape", LEGEND + shapeText(0, 25, 0),
                  "line 2: expected \"shape NUMBER HOTX HOTY NAME\" with a number from 0 to 9 and a hot spot from 0 to 24"},
        BadSource{"ShapeNumberBeyondNine", LEGEND + "shape 10 0 0 x\n",
                  "line 2: expected \"shape NUMBER HOTX HOTY NAME\" with a number from 0 to 9 and a hot spot from 0 to 24"},
        BadSource{"ColourIndexBeyond255", "colour # 256\n",
                  "line 1: expected \"colour CHARACTER INDEX\" with an index from 0 to 255"},
        BadSource{"ColourGivenTwice", "colour # 0\ncolour # 1\n", "line 2: the colour of '#' is given twice"},
        BadSource{"UnknownLine", "pointer 0\n",
                  "line 1: expected \"colour\", \"shape\" or a comment, found \"pointer 0\""}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

} // namespace
