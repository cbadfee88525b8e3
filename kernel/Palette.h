#pragma once
// The built-in palette: ramp 0 stays the driver's, ramp 1 is grey, ramps 2 to 13 are hues
// from dark through the full hue to a pale tint, ramps 14 and 15 are black.
#include <cstdint>

namespace morvel::kernel {

struct PaletteEntry {
    uint8_t red, green, blue;
    friend bool operator==(PaletteEntry, PaletteEntry) = default;
};

constexpr int FIRST_SET_ENTRY = 16;
constexpr int LAST_SET_ENTRY = 254;

// The colour entry `index` (16..223) of the built-in palette.
PaletteEntry paletteEntry(int index);

// The colour mode the driver reported at boot; buildPalette tests this kept value.
void keepGraphicsMode(uint16_t mode);
uint16_t graphicsMode();

void buildPalette();

} // namespace morvel::kernel
