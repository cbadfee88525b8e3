#pragma once
// The Did You Know window's picture: a light bulb drawn from code in the system palette's
// ramps, stored as DYKNOW.RAW (one palette index a byte, rows from the top, no header).
#include <cstdint>
#include <vector>

namespace picturegen {

constexpr int PICTURE_WIDTH = 150;
constexpr int PICTURE_HEIGHT = 119;
constexpr uint8_t CLEAR = 199; // the pixel operation's transparent colour: the window shows through

// Ramps of the system palette: entry ramp * 16 + shade.
constexpr uint8_t GREY = 1, ORANGE = 3, YELLOW = 4;
constexpr uint8_t shade(uint8_t ramp, int s) { return uint8_t(ramp * 16 + s); }

// PICTURE_WIDTH * PICTURE_HEIGHT bytes, byte row * PICTURE_WIDTH + column.
std::vector<uint8_t> lightBulb();

} // namespace picturegen
