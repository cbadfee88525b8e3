// The icon generator: the column order of the file it writes, the icon it installs in the
// drive, and the sources it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/icongen/IconSource.h"

using namespace icongen;

namespace {

// A legend and 16 rows in which only row 2 holds something, left of the middle: 'r' at
// columns 0 and 1, 'g' at column 5.
std::string source(const std::string& rows) { return "; test\ncolour . 199\ncolour r 40\ncolour g 100\n\nicon\n" + rows; }

std::string rows(int count, const std::string& row = "................") {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i == 2 ? "rr...g.........." : row) + "\n";
    return out;
}

bool read(const std::string& text, Icon& icon, std::string& error) {
    std::istringstream in(text);
    return readIconSource(in, icon, error);
}

TEST(IconGen, FileIsStoredColumnByColumn) {
    Icon icon;
    std::string error;
    ASSERT_TRUE(read(source(rows(16)), icon, error)) << error;
    const std::vector<uint8_t> bytes = iconFileBytes(icon);
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes[0 * 16 + 2], 40);  // column 0, row 2
    EXPECT_EQ(bytes[1 * 16 + 2], 40);  // column 1, row 2
    EXPECT_EQ(bytes[5 * 16 + 2], 100); // column 5, row 2
    EXPECT_EQ(bytes[2 * 16 + 5], TRANSPARENT) << "row 5, column 2 is empty: the order is not row by row";
    EXPECT_EQ(bytes[2 * 16 + 0], TRANSPARENT);
    int drawn = 0;
    for (uint8_t b : bytes) drawn += b != TRANSPARENT;
    EXPECT_EQ(drawn, 3);
}

struct BadSource {
    const char* name;
    std::string text;
    const char* message;
};

void PrintTo(const BadSource& c, std::ostream* out) { *out << c.name; }

class IconGenRefuses : public ::testing::TestWithParam<BadSource> {};

TEST_P(IconGenRefuses, WithTheLineAndTheProblem) {
    Icon icon;
    icon.pixels[0][0] = 7;
    std::string error;
    EXPECT_FALSE(read(GetParam().text, icon, error));
    EXPECT_THAT(error, ::testing::HasSubstr(GetParam().message));
    EXPECT_EQ(icon.pixels[0][0], 7) << "a refused source leaves the icon as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Sources, IconGenRefuses,
    ::testing::Values(
        BadSource{"ShortRow", source(rows(3) + "...............\n" + rows(12)), "line 10: row 3 has 15 characters, not 16"},
        BadSource{"LongRow", source(rows(16, ".................")), "has 17 characters, not 16"},
        BadSource{"TooFewRows", source(rows(15)), "ends after 15 of 16 rows"},
        BadSource{"TooManyRows", source(rows(17)), "line 23: expected \"colour\", \"icon\""},
        BadSource{"UnknownCharacter", source(rows(4) + "......x.........\n" + rows(11)), "line 11: 'x' has no colour"},
        BadSource{"NoIcon", "colour . 199\n", "no \"icon\" line"},
        BadSource{"IndexTooLarge", "colour . 256\nicon\n", "line 1: expected \"colour CHARACTER INDEX\""},
        BadSource{"ColourTwice", "colour . 199\ncolour . 0\n", "line 2: the colour of '.' is given twice"}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });

TEST(IconGen, DriveHoldsTheInformationIconBesideItsProgram) {
    std::ifstream in(std::string(MORVEL_DRIVE) + "/MORVEL/PROGRAMS/SYSINFO/VAVUZI.QMI", std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(file.size(), FILE_BYTES);
    EXPECT_EQ(file[0], TRANSPARENT) << "the corners are transparent";
    EXPECT_EQ(file[15 * 16 + 0], TRANSPARENT);
    // The dot of the "i": rows 3 and 4 of columns 7 and 8 are white.
    for (int column : {7, 8})
        for (int row : {3, 4}) EXPECT_EQ(file[size_t(column * 16 + row)], 31) << column << "," << row;
    // Lit from the upper left: the highlight is on the left, the shadow on the right.
    EXPECT_EQ(file[1 * 16 + 5], 172);
    EXPECT_EQ(file[14 * 16 + 5], 165);
}

} // namespace
