/*
 * Computes the built-in colours from small brightness tables and sends them to the graphics
 * driver. paletteEntry splits an index into a ramp of 16 shades and a place in it, then uses the
 * grey formula or a hue pattern whose channels each select a table. buildPalette tests the mode
 * stored by keepGraphicsMode, so that call has to come first.
 */
#include "kernel/Palette.h"

#include "kernel/KernelKeys.h"
#include "lib/GraphicsClient.h"

namespace morvel::kernel {

namespace {

constexpr int SHADES = 16;
constexpr int HALF = 8;
constexpr int GREY_RAMP = 1;
constexpr int FIRST_HUE_RAMP = 2;
constexpr int LAST_HUE_RAMP = 13;
constexpr uint8_t FULL = 63;

constexpr uint8_t DARK_MAIN[HALF] = {6, 14, 22, 30, 38, 46, 54, 61};
constexpr uint8_t DARK_HALF[HALF] = {5, 7, 11, 15, 19, 23, 27, 31};
constexpr uint8_t LIGHT_PALE[HALF] = {5, 13, 21, 29, 37, 45, 53, 59};
constexpr uint8_t LIGHT_HALF[HALF] = {35, 39, 43, 47, 51, 55, 59, 59};

// What each channel of a hue ramp carries: in the dark half 0, the main or the half value;
// in the light half full, the pale or the half value.
enum Channel : uint8_t { NONE, MAIN, SEMI };

struct Hue {
    Channel red, green, blue;
};

constexpr Hue HUES[LAST_HUE_RAMP - FIRST_HUE_RAMP + 1] = {
    {MAIN, NONE, NONE}, // red
    {MAIN, SEMI, NONE}, // orange
    {MAIN, MAIN, NONE}, // yellow
    {SEMI, MAIN, NONE}, // yellow-green
    {NONE, MAIN, NONE}, // green
    {NONE, MAIN, SEMI}, // sea green
    {NONE, MAIN, MAIN}, // cyan
    {NONE, SEMI, MAIN}, // sky blue
    {NONE, NONE, MAIN}, // blue
    {SEMI, NONE, MAIN}, // violet
    {MAIN, NONE, MAIN}, // magenta
    {MAIN, NONE, SEMI}, // rose
};

uint8_t darkShade(Channel c, int s) { return c == MAIN ? DARK_MAIN[s] : c == SEMI ? DARK_HALF[s] : 0; }
uint8_t lightShade(Channel c, int s) { return c == MAIN ? FULL : c == SEMI ? LIGHT_HALF[s] : LIGHT_PALE[s]; }

// Entry 50 is ramp 3 (orange), shade 2, and gives 22, 11, 0; entry 60 is shade 12 of the same
// ramp, so s = 4, and gives 63, 51, 37.
PaletteEntry hueEntry(const Hue& hue, int shade) {
    if (shade < HALF) return {darkShade(hue.red, shade), darkShade(hue.green, shade), darkShade(hue.blue, shade)};
    int s = shade - HALF;
    return {lightShade(hue.red, s), lightShade(hue.green, s), lightShade(hue.blue, s)};
}

PaletteEntry greyEntry(int i) {
    // The formula runs from 4 at i = 0 to 60 at i = 14; at i = 15 it would give 64, one above
    // FULL.
    uint8_t v = i == SHADES - 1 ? FULL : uint8_t(4 * i + 4);
    return {v, v, v};
}

void send(int index, PaletteEntry e) { gfxSetPaletteEntry(index, e.red, e.green, e.blue); }

uint16_t keptMode = 0;

} // namespace

PaletteEntry paletteEntry(int index) {
    int ramp = index / SHADES, shade = index % SHADES;
    if (ramp == GREY_RAMP) return greyEntry(shade);
    if (ramp >= FIRST_HUE_RAMP && ramp <= LAST_HUE_RAMP) return hueEntry(HUES[ramp - FIRST_HUE_RAMP], shade);
    return {0, 0, 0};
}

void keepGraphicsMode(uint16_t mode) { keptMode = mode; }
uint16_t graphicsMode() { return keptMode; }

void buildPalette() {
    if (keptMode == MODE_16_COLOURS) return;
    // Blackening comes first because the ramps lie inside this range; entries 224 to 254 stay
    // black, and 255 is not touched.
    for (int i = FIRST_SET_ENTRY; i <= LAST_SET_ENTRY; ++i) send(i, {0, 0, 0});
    for (int i = GREY_RAMP * SHADES; i < (GREY_RAMP + 1) * SHADES; ++i) send(i, paletteEntry(i));
    for (int i = FIRST_HUE_RAMP * SHADES; i < (LAST_HUE_RAMP + 1) * SHADES; ++i) send(i, paletteEntry(i));
}

} // namespace morvel::kernel
