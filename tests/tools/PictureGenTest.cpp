// The Did You Know picture generator: the size of the file the window reads, its transparent
// surround, and the bulb's parts in the palette ramps they are drawn in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/picturegen/PictureScene.h"

using namespace picturegen;

namespace {

uint8_t at(const std::vector<uint8_t>& p, int x, int y) { return p[size_t(y * PICTURE_WIDTH + x)]; }
int rampOf(uint8_t index) { return index / 16; }

TEST(PictureGen, TheBulbIsDrawnInItsRampsOnATransparentSurround) {
    const std::vector<uint8_t> p = lightBulb();
    ASSERT_EQ(p.size(), 17850u);
    EXPECT_EQ(at(p, 0, 0), CLEAR);
    EXPECT_EQ(at(p, 149, 118), CLEAR) << "the last byte";
    EXPECT_EQ(at(p, 3, 60), CLEAR) << "left of the glass";
    EXPECT_EQ(rampOf(at(p, 75, 20)), YELLOW) << "the glass above the filament";
    EXPECT_GT(at(p, 63, 33) % 16, at(p, 95, 60) % 16) << "paler at the highlight than at the lower right";
    EXPECT_EQ(rampOf(at(p, 75, 95)), GREY) << "the screw base";
    EXPECT_EQ(at(p, 75, 86 + 4), shade(GREY, 4)) << "a thread of the screw";
    EXPECT_EQ(rampOf(at(p, 75, 50)), ORANGE) << "the filament";
    const auto clear = std::count(p.begin(), p.end(), CLEAR);
    EXPECT_GT(clear, 17850 / 3);
    EXPECT_LT(clear, 17850 * 9 / 10);
    // Left and right differ: the highlight sits on one side.
    int asymmetric = 0;
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
        for (int x = 0; x < PICTURE_WIDTH / 2; ++x) asymmetric += at(p, x, y) != at(p, PICTURE_WIDTH - 1 - x, y);
    EXPECT_GT(asymmetric, 50);
}

TEST(PictureGen, TheDriveHoldsTheGeneratedPicture) {
    std::ifstream in(std::filesystem::path(MORVEL_DRIVE) / "MORVEL" / "PROGRAMS" / "DIDYOU" / "DYKNOW.RAW", std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, lightBulb());
}

} // namespace
