#include "Reveal.h"

#include <cstdint>

#include "lib/GraphicsClient.h"

namespace morvel::sysinfo {
namespace {

// The light across a band, from its top row down; the last row clears to black.
constexpr uint8_t SHADES[BAND_ROWS] = {167, 168, 169, 170, 171, 172, 173, 174, 173, 172, 171, 170, 169, 168, 0};

} // namespace

// Only pixels of the hidden text are recoloured. Every other pixel of a band inside the panel
// is black already; painting it black again would only damage a window that lies over the
// Information window there.
void revealBand(int x, int top) {
    for (int i = 0; i < BAND_ROWS; ++i)
        if (gfxGetPixel(x, top + i) == HIDDEN_TEXT) gfxPutPixel(x, top + i, SHADES[i]);
}

} // namespace morvel::sysinfo
