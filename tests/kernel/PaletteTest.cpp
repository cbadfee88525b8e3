// The built-in palette: the ramps' values and the requests buildPalette sends.
#include "kernel/Palette.h"

#include <gtest/gtest.h>

#include "tests/kernel/KernelFixture.h"

using namespace morvel::kernel;
using kerneltest::driver;

namespace {

struct EntryCase {
    int index;
    PaletteEntry rgb;
};

TEST(PaletteEntries, RampsHoldTheirShades) {
    // The grey cases fit 4 * (i - 15) capped at 63: entry 30 gives 60, and 31 gives 64, cut to 63.
    // The hues follow in runs of 16, eight dark shades and then eight light ones, so red starts at
    // 32, ends its dark half at 39 and turns light at 40.
    const EntryCase cases[] = {
        {16, {4, 4, 4}},      {30, {60, 60, 60}},   {31, {63, 63, 63}},   // grey
        {32, {6, 0, 0}},      {33, {14, 0, 0}},     {39, {61, 0, 0}},     // red, dark half
        {40, {63, 5, 5}},     {47, {63, 59, 59}},                         // red, light half
        {48, {6, 5, 0}},      {51, {30, 15, 0}},    {56, {63, 35, 5}},    // orange
        {63, {63, 59, 59}},   {71, {61, 61, 0}},    {72, {63, 63, 5}},    // orange, yellow
        {80, {5, 6, 0}},      {95, {59, 63, 59}},   {103, {0, 61, 0}},    // yellow-green, green
        {119, {0, 61, 31}},   {120, {5, 63, 35}},   {135, {0, 61, 61}},   // sea green, cyan
        {146, {0, 11, 22}},   {159, {59, 59, 63}},  {167, {0, 0, 61}},    // sky blue, blue
        {176, {5, 0, 6}},     {184, {35, 5, 63}},   {199, {61, 0, 61}},   // violet, magenta
        {208, {6, 0, 5}},     {223, {63, 59, 59}},  {224, {0, 0, 0}},     // rose, black
        {254, {0, 0, 0}},
    };
    for (const EntryCase& c : cases) EXPECT_EQ(paletteEntry(c.index), c.rgb) << "entry " << c.index;
}

class PaletteTest : public kerneltest::KernelTest {};

TEST_F(PaletteTest, BuildSetsEntries16To254BlackThenGreyThenHuesAndNeverTouchesTheOthers) {
    keepGraphicsMode(255);
    buildPalette();
    auto sets = driver().only(9);
    // Blackening 16 to 254 takes 254 - 16 + 1 = 239 requests; the greys then start at position 239
    // and the hues at 239 + 16 = 255.
    ASSERT_EQ(sets.size(), 239u + 16u + 192u);
    for (size_t i = 0; i < 239; ++i) EXPECT_EQ(sets[i].values, (std::vector<int>{int(16 + i), 0, 0, 0}));
    PaletteEntry dac[256] = {};
    // Replays the requests in order, so a later shade replaces the black sent first. The range
    // checks come before the write because the entry number indexes dac.
    for (const auto& r : sets) {
        ASSERT_GE(r.values[0], 16);
        ASSERT_LE(r.values[0], 254);
        dac[r.values[0]] = {uint8_t(r.values[1]), uint8_t(r.values[2]), uint8_t(r.values[3])};
    }
    EXPECT_EQ(sets[239].values[0], 16);
    EXPECT_EQ(sets[255].values[0], 32);
    EXPECT_EQ(sets.back().values[0], 223);
    for (int i = 16; i <= 254; ++i) EXPECT_EQ(dac[i], paletteEntry(i)) << "entry " << i;
}

TEST_F(PaletteTest, SixteenColourModeSendsNothingAndUsesTheKeptMode) {
    // The kept mode and the driver's disagree on purpose: a buildPalette that asked the driver
    // would see 255 and send requests.
    keepGraphicsMode(15);
    driver().mode = 255; // a fresh query would say otherwise
    buildPalette();
    EXPECT_TRUE(driver().requests.empty());
}

} // namespace
