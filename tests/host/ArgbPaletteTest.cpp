// The DAC as window colours.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/machine/ArgbPalette.h"

using host::ArgbPalette;

namespace {

// The expected bytes follow v * 255 / 63 rounded down: 32 gives 129 (0x81) and 62 gives 250
// (0xFA). Shifting left by two and filling in the top bits would give 130 and 251, so these two
// components tell the formulas apart. The top byte is alpha, full in each case.
TEST(ArgbPalette, WidensSixBitComponentsToTheFullRange) {
    struct Case {
        dos::DacEntry entry;
        uint32_t expected;
    };
    for (const Case& c : {Case{{0, 0, 0}, 0xFF000000u},
                          Case{{63, 63, 63}, 0xFFFFFFFFu},
                          Case{{63, 0, 32}, 0xFFFF0081u},
                          Case{{1, 2, 62}, 0xFF0408FAu}}) {
        EXPECT_EQ(ArgbPalette::argb(c.entry), c.expected)
            << int(c.entry.red) << "," << int(c.entry.green) << "," << int(c.entry.blue);
    }
}

TEST(ArgbPalette, ReportsAChangeOnlyWhenTheDacDiffers) {
    std::array<dos::DacEntry, ArgbPalette::ENTRIES> dac{};
    ArgbPalette palette;
    EXPECT_TRUE(palette.update(dac.data())); // the first DAC is always news
    EXPECT_FALSE(palette.update(dac.data()));
    // One changed entry out of the table is enough to count as news. Entry 199 is checked as well,
    // to show that its neighbour keeps the opaque black of a zeroed DAC.
    dac[200] = {10, 20, 30};
    EXPECT_TRUE(palette.update(dac.data()));
    EXPECT_EQ(palette.colour(200), ArgbPalette::argb({10, 20, 30}));
    EXPECT_EQ(palette.colour(199), 0xFF000000u);
    EXPECT_FALSE(palette.update(dac.data()));
}

TEST(ArgbPalette, ConvertsIndicesThroughTheCurrentColours) {
    std::array<dos::DacEntry, ArgbPalette::ENTRIES> dac{};
    dac[1] = {63, 0, 0};
    dac[255] = {0, 0, 63};
    ArgbPalette palette;
    palette.update(dac.data());
    const std::vector<uint8_t> indices = {0, 1, 255, 1};
    std::vector<uint32_t> out(indices.size());
    palette.convert(indices.data(), out.data(), indices.size());
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFF000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u}));
}

} // namespace
