// The drawing of the window in the 3.09 generation: a rounded frame, a striped title bar and
// title buttons drawn from glyphs with a pressed look, every colour read from the registry as
// a palette index at the moment it is drawn.
#include "ui/Window.h"

#if MORVEL_WINDOW_GLYPHS

#include <initializer_list>

#include "lib/GraphicsClient.h"
#include "ui/PointerGuard.h"
#include "ui/RegistryColour.h"
#include "ui/TitleBitmap.h"

namespace morvel {

namespace {

// Keeps the low byte, so the result is a palette index from 0 to 255.
int colour(int n) { return registryColour(n) & 0xFF; }
void point(int px, int py, int c) { gfxLine(px, py, px, py, c); }

constexpr int GLYPH_INK = 0, GLYPH_GREY = 8;
// These are registry entry numbers, not colours; draw picks one by graphics mode and stores the
// colour it finds there in titleShade.
constexpr int TITLE_SHADE_16_COLOURS = 7, TITLE_SHADE_256_COLOURS = 11;

} // namespace

void Window::draw() {
    PointerGuard guard;
    // Set before drawTitleBar, which derives its stripes from this field instead of reading the
    // registry again.
    titleShade = uint8_t(colour(gfxGetMode() == MODE_16_COLOURS ? TITLE_SHADE_16_COLOURS : TITLE_SHADE_256_COLOURS));
    // The background has to be saved before the first pixel of the window is painted.
    if (!beginDraw()) return;
    const int L = x, T = y, R = x + width, B = y + height;

    const int face = colour(1);
    // The face goes down first because the corner points at L + 2 and R - 2 are painted over it by
    // the edges below.
    gfxBar(L + 2, T + 2, R - 2, B - 2, FILL_SOLID, face);
    gfxLine(L + 1, T + 5, L + 1, B - 5, face);
    gfxLine(L + 5, T + 1, R - 5, T + 1, face);

    const int light = colour(3);
    // The rounded corner is a staircase from (L + 5, T) through (L + 2, T + 2) to (L, T + 5).
    // Pixels outside the steps are left unpainted, so the screen behind shows there.
    gfxLine(L + 5, T, R - 5, T, light);
    gfxLine(L + 3, T + 1, L + 4, T + 1, light);
    point(L + 2, T + 2, light);
    gfxLine(L + 1, T + 3, L + 1, T + 4, light);
    gfxLine(L, T + 5, L, B - 5, light);
    gfxLine(R - 4, T + 1, R - 3, T + 1, light);
    gfxLine(L + 1, B - 4, L + 1, B - 3, light);

    const int shadow = colour(2);
    point(L + 2, B - 2, shadow);
    // This shade runs one pixel inside the bottom and right edges, leaving the outermost line to
    // the dark colour and giving the frame its raised look.
    gfxLine(L + 3, B - 1, R - 5, B - 1, shadow);
    gfxLine(R - 4, B - 2, R - 3, B - 2, shadow);
    gfxLine(R - 2, B - 4, R - 2, B - 3, shadow);
    gfxLine(R - 1, B - 5, R - 1, T + 3, shadow);
    point(R - 2, T + 2, shadow);

    const int dark = colour(4);
    gfxLine(L + 5, B, R - 5, B, dark);
    gfxLine(R - 4, B - 1, R - 3, B - 1, dark);
    point(R - 2, B - 2, dark);
    gfxLine(R - 1, B - 3, R - 1, B - 4, dark);
    gfxLine(R, B - 5, R, T + 5, dark);

    // The bar is filled solid, so the icon, title and buttons have to come after it.
    drawTitleBar();

    const int offset = drawIcon(WINDOW_LOOK.iconTop);
    const int textShadow = colour(6), text = colour(5);
    drawTitleText(offset, WINDOW_LOOK.textTop, text, textShadow);

    for (int which : {BUTTON_MINIMIZE, BUTTON_MAXIMIZE, BUTTON_CLOSE})
        if (buttonState(which) != BUTTON_ABSENT) drawTitleButton(1, which);
    endDraw();
}

void Window::drawTitleBar() {
    PointerGuard guard;
    const int L = x, T = y, R = x + width;
    const int shadow = colour(2), light = colour(3);
    // Shadow above and to the left with light below and to the right makes the bar look sunken,
    // the reverse of the outer frame.
    gfxLine(L + 4, T + 5, L + 4, T + 22, shadow);
    gfxLine(R - 5, T + 5, R - 5, T + 22, light);
    gfxLine(L + 5, T + 4, R - 6, T + 4, shadow);
    gfxLine(L + 5, T + 23, R - 6, T + 23, light);
    gfxBar(L + 5, T + 5, R - 6, T + 22, FILL_SOLID, 0);
    // Stripes every other row, lightest in the middle.
    constexpr int STRIPE_SHADES[9] = {4, 5, 6, 7, 8, 7, 6, 5, 4};
    // The stripes sit on rows T + 5 to T + 21. With titleShade 160 the outer ones get colour 164
    // and the middle one, at T + 13, gets 168; the rows between keep the 0 filled above.
    for (int i = 0; i < 9; ++i) gfxLine(L + 5, T + 5 + 2 * i, R - 6, T + 5 + 2 * i, (titleShade + STRIPE_SHADES[i]) & 0xFF);
}

void Window::drawTitleButton(int up, int which) {
    PointerGuard guard;
    const int X = x + width - buttonOffset(which), Y = y;
    const int face = colour(1), shadow = colour(2), light = colour(3), dark = colour(4);
    // Both looks paint exactly the same pixels, so either one replaces the other without erasing
    // first.
    if (up) {
        gfxBar(X + 1, Y + 9, X + 10, Y + 17, FILL_SOLID, face);
        gfxLine(X + 1, Y + 8, X + 10, Y + 8, light);
        gfxLine(X, Y + 9, X, Y + 17, light);
        gfxLine(X + 1, Y + 18, X + 10, Y + 18, shadow);
        gfxLine(X + 11, Y + 9, X + 11, Y + 17, shadow);
        gfxLine(X + 2, Y + 19, X + 11, Y + 19, dark);
        gfxLine(X + 11, Y + 18, X + 12, Y + 18, dark);
        gfxLine(X + 12, Y + 10, X + 12, Y + 17, dark);
    } else {
        // The pressed face is the raised one shifted a pixel right and down, with the light and
        // dark edges swapped.
        gfxBar(X + 2, Y + 10, X + 11, Y + 18, FILL_SOLID, face);
        gfxLine(X + 2, Y + 19, X + 11, Y + 19, light);
        gfxLine(X + 12, Y + 10, X + 12, Y + 18, light);
        gfxLine(X + 1, Y + 10, X + 1, Y + 18, shadow);
        gfxLine(X + 2, Y + 9, X + 11, Y + 9, shadow);
        gfxLine(X + 1, Y + 8, X + 10, Y + 8, dark);
        gfxLine(X, Y + 9, X + 1, Y + 9, dark);
        gfxLine(X, Y + 10, X, Y + 17, dark);
    }
    loadGlyph(which);
    // The glyph shifts along with the pressed face: the pixel at column 2, row 7 goes to (X + 3, Y
    // + 16) raised and (X + 4, Y + 17) pressed.
    const int p = up ? 0 : 1;
    // An inert button is still drawn, but all of its glyph is grey.
    const int ink = buttonState(which) == BUTTON_INERT ? GLYPH_GREY : GLYPH_INK;
    // i is the column and j the row. The tenth column holds the string's terminator, which matches
    // neither letter and draws nothing.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < GLYPH_ROWS; ++j) {
            const char c = glyph[j][i];
            if (c == 'x') gfxPutPixel(X + i + 1 + p, Y + j + 9 + p, ink);
            else if (c == '.') gfxPutPixel(X + i + 1 + p, Y + j + 9 + p, GLYPH_GREY);
        }
}

} // namespace morvel

#endif
