#include "TaskIcon.h"

#include <cstring>

#include "Colours.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "runtime/AppRuntime.h"

namespace morvel::desktop {

namespace {

// A small window: dark frame, blue title bar with a light close box, white client area with
// two lines of text. Rows from the top; '.' is transparent.
constexpr const char* PROGRAM_PICTURE[ICON_SIDE] = {
    "................",
    ".##############.",
    ".#TTTTTTTTTTxx#.",
    ".#TTTTTTTTTTxx#.",
    ".##############.",
    ".#WWWWWWWWWWWW#.",
    ".#WkkkkkkkWWWW#.",
    ".#WWWWWWWWWWWW#.",
    ".#WkkkkkWWWWWW#.",
    ".#WWWWWWWWWWWW#.",
    ".#WkkkkkkkkWWW#.",
    ".#WWWWWWWWWWWW#.",
    ".#WWWWWWWWWWWW#.",
    ".##############.",
    "................",
    "................",
};

constexpr uint8_t pictureColour(char c) {
    switch (c) {
    case '#': return uint8_t(rampColour(RAMP_GREY, 1));
    case 'T': return uint8_t(rampColour(RAMP_SKY_BLUE, 6));
    case 'x': return uint8_t(rampColour(RAMP_GREY, 13));
    case 'W': return uint8_t(rampColour(RAMP_GREY, 15));
    case 'k': return uint8_t(rampColour(RAMP_GREY, 7));
    default: return TRANSPARENT_COLOUR;
    }
}

void programPicture(uint8_t (&pixels)[ICON_BYTES]) {
    for (int col = 0; col < ICON_SIDE; ++col)
        for (int row = 0; row < ICON_SIDE; ++row)
            pixels[col * ICON_SIDE + row] = pictureColour(PROGRAM_PICTURE[row][col]);
}

} // namespace

void readTaskIcon(uint16_t block, uint8_t (&pixels)[ICON_BYTES]) {
    // No move is made with handle 0: it would read conventional memory from address 0.
    if (block != 0 && xmsBlockSizeKb(block) != 0 && xmsLoad(scratchAddress(), block, 0, ICON_BYTES) != 0) {
        std::memcpy(pixels, scratch(), ICON_BYTES);
        return;
    }
    programPicture(pixels);
}

} // namespace morvel::desktop
