// The window's copy of the frame: only the rows offered are looked at, and the band to draw
// covers exactly the rows that came out different.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/display/ShownFrame.h"

using host::ShownFrame;

namespace {

constexpr int W = 5, H = 4;

std::vector<uint8_t> frameOf(uint8_t fill) { return std::vector<uint8_t>(size_t(W) * H, fill); }

void expectBand(const ShownFrame& f, int top, int bottom) {
    EXPECT_EQ(f.stale().top, top);
    EXPECT_EQ(f.stale().bottom, bottom);
}

TEST(ShownFrame, FirstFrameIsTakenWholeAndAllOfItIsToBeDrawn) {
    ShownFrame f;
    std::vector<uint8_t> pixels = frameOf(2);
    const uint8_t none[H] = {0, 0, 0, 0};
    EXPECT_TRUE(f.take(pixels.data(), W, H, none)) << "a frame of a new size is news whatever is marked";
    EXPECT_EQ(std::vector<uint8_t>(f.pixels(), f.pixels() + W * H), pixels);
    expectBand(f, 0, H - 1);
    f.drawn();
    EXPECT_TRUE(f.stale().empty());
}

TEST(ShownFrame, OnlyOfferedRowsAreTakenAndTheBandSpansTheRowsThatChanged) {
    ShownFrame f;
    std::vector<uint8_t> pixels = frameOf(0);
    f.take(pixels.data(), W, H, nullptr);
    f.drawn();
    pixels[size_t(1) * W + 4] = 7; // row 1, not offered
    pixels[size_t(3) * W + 0] = 8; // row 3, offered
    const uint8_t rows[H] = {1, 0, 1, 1}; // row 0 and row 2 offered but unchanged
    EXPECT_TRUE(f.take(pixels.data(), W, H, rows));
    EXPECT_EQ(f.row(1)[4], 0) << "a row not offered is not looked at";
    EXPECT_EQ(f.row(3)[0], 8);
    expectBand(f, 3, 3);
    EXPECT_FALSE(f.take(pixels.data(), W, H, rows)) << "nothing new in the rows offered";
    expectBand(f, 3, 3);
    // Without a record every row is compared; the band grows to cover both rows not drawn yet.
    EXPECT_TRUE(f.take(pixels.data(), W, H, nullptr));
    EXPECT_EQ(f.row(1)[4], 7);
    expectBand(f, 1, 3);
    f.drawn();
    f.staleAll();
    expectBand(f, 0, H - 1);
}

TEST(ShownFrame, ForgottenOrResizedFrameIsTakenWhole) {
    ShownFrame f;
    std::vector<uint8_t> pixels = frameOf(1);
    f.take(pixels.data(), W, H, nullptr);
    f.drawn();
    f.forget();
    EXPECT_TRUE(f.empty());
    pixels[size_t(2) * W + 2] = 5;
    const uint8_t none[H] = {0, 0, 0, 0};
    EXPECT_TRUE(f.take(pixels.data(), W, H, none));
    EXPECT_EQ(f.row(2)[2], 5);
    expectBand(f, 0, H - 1);
    std::vector<uint8_t> tall(size_t(H) * (W + 2), 9); // 4 wide, 7 high
    const uint8_t tallNone[W + 2] = {};
    EXPECT_TRUE(f.take(tall.data(), H, W + 2, tallNone));
    EXPECT_EQ(f.row(W + 1)[H - 1], 9);
    expectBand(f, 0, W + 1);
}

} // namespace
