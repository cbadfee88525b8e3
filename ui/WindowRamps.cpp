// The drawing of the window in the generations with colour ramps: the title bitmap with its
// three button boxes, the frame, the title bar, the client area and the bottom bar.
#include "ui/Window.h"

#if MORVEL_WINDOW_RAMPS

#include <initializer_list>

#include "lib/GraphicsClient.h"
#include "ui/PointerGuard.h"
#include "ui/RegistryColour.h"
#include "ui/TitleBitmap.h"

namespace morvel {

namespace {
// A ramp is sixteen neighbouring palette entries: ramp 1 with k 4 gives 20. The mask wraps ramps
// above 15 back into the palette, so ramp 17 gives 20 as well.
int shade(int ramp, int k) { return (ramp * 16 + k) & 0xFF; }
} // namespace

// draw uses these two fields and does not read them from the registry, so a changed scheme shows
// only after this call and a redraw.
void Window::loadColors() {
    frameRamp = uint8_t(registryColour(1));
    titleRamp = uint8_t(registryColour(2));
}

void Window::draw() {
    PointerGuard guard;
    if (!beginDraw()) return;
    const int L = x, T = y, R = x + width, B = y + height;
    // The bitmap's letters become shades of this ramp: with frameRamp 1, 'a' is shade 13 and
    // colour 29, while 'n' is shade 0 and colour 16.
    const int f = frameRamp;

    // A letter that comes out as the transparent colour is not drawn (gfxPutPixel skips it).
    for (int i = 0; i < TITLE_BITMAP_ROWS; ++i)
        for (int j = 0; j < TITLE_BITMAP_COLUMNS; ++j)
            gfxPutPixel(R - TITLE_BITMAP_COLUMNS + j, T + 1 + i,
                        shade(f, TITLE_BITMAP_SHADE_BASE - TITLE_BITMAP[i][j]));

    // The four outline sides stop one pixel short of the corners, which keep whatever was on the
    // screen.
    gfxLine(R, T + 1, R, B - 1, 0);
    gfxLine(L, T + 1, L, B - 1, 0);
    gfxLine(L + 1, B, R - 1, B, 0);
    gfxLine(L + 1, T, R - 1, T, 0);
    gfxLine(R - 1, T + 1, R - 1, B - 1, shade(f, 4));
    gfxLine(L + 1, B - 1, R - 1, B - 1, shade(f, 4));
    // The left border starts this low because drawTitleBar runs its own two columns down to T + 42
    // and T + 41.
    gfxLine(L + 1, T + 43, L + 1, B - 2, shade(f, 15));
    gfxLine(L + 2, T + 42, L + 2, B - 7, shade(f, 11));
    // These two pixels separate the title colour from the frame colour; they overwrite the tops of
    // the lines just drawn, so they must come after them.
    gfxPutPixel(L + 2, T + 42, 0);
    gfxPutPixel(L + 1, T + 43, 0);

    drawTitleBar();

    gfxLine(R - 2, T + 19, R - 2, B - 7, shade(f, 10));
    gfxLine(L + 3, T + 19, L + 3, B - 7, shade(f, 4));
    gfxLine(L + 3, T + 19, R - 3, T + 19, shade(f, 4));
    gfxLine(L + 3, B - 7, R - 3, B - 7, shade(f, 4));
    gfxLine(R - 3, T + 19, R - 3, B - 7, shade(f, 4));
    // Fills the client area inside its border, leaving the seven rows above the bottom edge for
    // the bottom bar.
    gfxBar(L + 4, T + 20, R - 4, B - 8, FILL_SOLID, shade(f, 10));

    // With e at 14 the left segment is L + 2 to L + 14, its dark and light dividers are at L + 15
    // and L + 16, and the middle starts at L + 17. The right side mirrors these distances, with
    // the dark divider at R - 16 and the light one at R - 15.
    const int e = WINDOW_LOOK.barSegmentEnd;
    gfxLine(L + 2, B - 6, L + e, B - 6, shade(f, 14));
    gfxLine(L + e + 1, B - 6, L + e + 1, B - 2, shade(f, 4));
    gfxBar(L + 2, B - 5, L + e, B - 2, FILL_SOLID, shade(f, 10));
    gfxLine(L + e + 2, B - 6, L + e + 2, B - 2, shade(f, 14));
    gfxLine(L + e + 3, B - 6, R - (e + 3), B - 6, shade(f, 14));
    gfxBar(L + e + 3, B - 5, R - (e + 3), B - 2, FILL_SOLID, shade(f, 10));
    gfxLine(R - (e + 1), B - 6, R - 2, B - 6, shade(f, 14));
    gfxLine(R - (e + 1), B - 5, R - (e + 1), B - 2, shade(f, 14));
    gfxLine(R - (e + 2), B - 6, R - (e + 2), B - 2, shade(f, 4));
    gfxBar(R - e, B - 5, R - 2, B - 2, FILL_SOLID, shade(f, 10));

    const int offset = drawIcon(WINDOW_LOOK.iconTop);
    // The title's ramp is read at every draw, unlike the frame and title bar ramps.
    const int textRamp = registryColour(5);
    drawTitleText(offset, WINDOW_LOOK.textTop, shade(textRamp, 14), shade(textRamp, 4));

    for (int which : {BUTTON_MINIMIZE, BUTTON_MAXIMIZE, BUTTON_CLOSE})
        if (buttonState(which) != BUTTON_ABSENT) drawTitleButton(1, which);
    endDraw();
}

void Window::drawTitleBar() {
    PointerGuard guard;
    const int L = x, T = y, R = x + width;
    const int t = titleRamp;
    // This column divides the bar, which ends at R - 54, from the button bitmap, which begins at R
    // - 52.
    gfxLine(R - 53, T + 1, R - 53, T + 18, 0);
    gfxLine(L + 1, T + 1, L + 1, T + 42, shade(t, 8));
    gfxLine(L + 2, T + 1, L + 2, T + 41, shade(t, 5));
    gfxLine(L + 2, T + 1, R - 54, T + 1, shade(t, 8));
    gfxBar(L + 3, T + 2, R - 54, T + 18, FILL_SOLID, shade(t, 5));
}

// The buttons are part of the title bitmap: a press shows nothing.
void Window::drawTitleButton(int, int which) { loadGlyph(which); }

} // namespace morvel

#endif
