/*
 * Lays out, paints and polls a row of slanted tabs above a page. setBounds loads the colours that
 * draw needs, and addTab places each tab to the right of the one before, as offsets from the
 * strip's x. poll turns those offsets into screen rectangles, and on a press over an unselected
 * tab it changes selected and calls draw, which repaints the page, the tabs and the line under
 * them.
 */
#include "ui/TabStrip.h"

#include <cstdio>
#include <cstring>

#include "lib/GraphicsClient.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"
#include "ui/RegistryColour.h"

namespace morvel {

namespace {

constexpr int GLYPH_ROWS = 16, GLYPH_COLUMNS = 12;

// 'A' highlight, 'B' dark edge, 'C' shadow; blanks are not drawn.
constexpr const char* LEFT_SLANT[GLYPH_ROWS] = {
    "         AA ", "        A   ", "       A    ", "      A     ", "      A     ", "     A      ",
    "     A      ", "    A       ", "    A       ", "   A        ", "   A        ", "  A         ",
    "  A         ", " A          ", " A          ", "A           ",
};
constexpr const char* RIGHT_SLANT[GLYPH_ROWS] = {
    "AA          ", "  A         ", "   C        ", "    C       ", "    CB      ", "     CB     ",
    "     CB     ", "      CB    ", "      CB    ", "       CB   ", "       CB   ", "        CB  ",
    "        CB  ", "         CB ", "         CB ", "          CC",
};

} // namespace

// A held button selects a tab once, since the tab then counts as selected already; sliding onto
// another tab with the button still down selects that one too.
bool tabPressSelects(bool over, bool down, bool alreadySelected) { return over && down && !alreadySelected; }

void TabStrip::init() {
    count = 0;
    selected = 0;
    nextLeft = TAB_FIRST_LEFT;
    x = 100;
    y = 100;
    width = 0;
    height = 0;
    // Old captions and offsets stay in the entries; addTab overwrites them when it uses an entry
    // again.
    for (TabEntry& tab : tabs) tab.area.init();
}

void TabStrip::setBounds(int x_, int y_, int width_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
    height = int16_t(height_);
    face = uint8_t(registryColour(1));
    shadow = uint8_t(registryColour(2));
    highlight = uint8_t(registryColour(3));
    darkEdge = uint8_t(registryColour(4));
}

int TabStrip::addTab(const char* text) {
    if (count >= TABSTRIP_CAPACITY) {
        std::snprintf(scratch(), SCRATCH_BYTES, "F Program (%s) tab strip full: a sixth tab was refused",
                      theApplet.programName);
        writeLog(scratch());
        return 0;
    }
    TabEntry& tab = tabs[count];
    const size_t length = text ? strnlen(text, TAB_CAPTION_CHARS) : 0;
    if (length > 0) std::memmove(tab.caption, text, length);
    tab.caption[length] = 0;
    const int cw = gfxTextWidth(tab.caption, TAB_FONT, 1);
    tab.left = nextLeft;
    tab.right = int16_t(nextLeft + cw);
    // This rectangle is relative to the strip, not the screen; poll sets the screen rectangle
    // before each hit test.
    tab.area.setBounds(nextLeft, 1, cw, TAB_AREA_HEIGHT);
    // A first caption 40 pixels wide has left 5 and right 45, and the next tab starts at 5 + 40 +
    // 27 = 72.
    nextLeft = int16_t(nextLeft + cw + TAB_EXTRA);
    ++count;
    return 1;
}

void TabStrip::drawTab(int tx, int ty, const char* caption) {
    const int w = gfxTextWidth(caption, TAB_FONT, 1) + TAB_EXTRA;
    for (int row = 0; row < GLYPH_ROWS; ++row)
        for (int column = 0; column < GLYPH_COLUMNS; ++column)
            if (LEFT_SLANT[row][column] == 'A') gfxPutPixel(tx + column, ty + row, highlight);
    // For a caption 40 wide, w is 67: the top line runs from tx + 11 to tx + 52, and the right
    // slant takes the columns tx + 53 to tx + 64.
    gfxLine(tx + 11, ty, tx + w - 15, ty, highlight);
    // The shadow goes first, one pixel right and down, so that the caption lies on top of it.
    gfxText(tx + 13, ty + 13, caption, shadow, TAB_FONT, 1);
    gfxText(tx + 12, ty + 12, caption, highlight, TAB_FONT, 1);
    for (int row = 0; row < GLYPH_ROWS; ++row)
        for (int column = 0; column < GLYPH_COLUMNS; ++column) {
            const char c = RIGHT_SLANT[row][column];
            if (c == ' ') continue;
            const uint8_t colour = c == 'A' ? highlight : c == 'B' ? darkEdge : shadow;
            gfxPutPixel(tx + w - 14 + column, ty + row, colour);
        }
}

void TabStrip::draw() {
    const int X = x, Y = y, R = x + width, B = y + height;
    // Only a pointer whose picture meets the strip would be drawn over.
    const bool hide = isPointerVisible() != 0 && pointerMeets(X, Y, R, B) != 0;
    if (hide) hidePointer();

    // The fill must come first: it also covers the tab row, wiping the old tabs and the old gap in
    // the line below them before both are drawn again.
    gfxBar(X + 2, Y + 2, R - 2, B - 2, FILL_SOLID, face);
    gfxLine(X + 1, Y + 22, X + 1, B - 5, face);
    gfxLine(X + 2, Y + 20, X + 2, Y + 21, face);
    gfxLine(X + 3, Y + 19, X + 4, Y + 19, face);

    gfxPutPixel(X + 2, Y + 19, highlight);
    gfxLine(X + 1, Y + 20, X + 1, Y + 21, highlight);
    gfxLine(X, Y + 22, X, B - 5, highlight);
    gfxLine(R - 4, Y + 19, R - 3, Y + 19, highlight);
    gfxLine(X + 1, B - 4, X + 1, B - 3, highlight);

    gfxPutPixel(X + 2, B - 2, shadow);
    gfxLine(X + 3, B - 1, R - 5, B - 1, shadow);
    gfxLine(R - 4, B - 2, R - 3, B - 2, shadow);
    gfxLine(R - 2, B - 4, R - 2, B - 3, shadow);
    gfxLine(R - 1, B - 5, R - 1, Y + 21, shadow);
    gfxPutPixel(R - 2, Y + 20, shadow);

    gfxLine(X + 5, B, R - 5, B, face);
    gfxLine(R - 4, B - 1, R - 3, B - 1, face);
    gfxPutPixel(R - 2, B - 2, face);
    gfxLine(R - 1, B - 3, R - 1, B - 4, face);
    gfxLine(R, B - 5, R, Y + 23, face);

    for (int i = 0; i < count; ++i) drawTab(X + tabs[i].left, Y + 3, tabs[i].caption);

    // The tabs' glyphs start at Y + 3 and have 16 rows, so their feet stand on Y + 18. The line on
    // that row stops at the selected tab's left foot and resumes at its right foot, caption width
    // + 24 further on, which leaves that tab open to the page.
    gfxLine(X + 3, Y + 18, X + tabs[selected].left, Y + 18, highlight);
    gfxLine(X + tabs[selected].right + 24, Y + 18, R - 5, Y + 18, highlight);

    if (hide) showPointer();
}

int TabStrip::poll() {
    for (int i = 0; i < count; ++i) {
        TabEntry& tab = tabs[i];
        // The hit rectangle is set in 6 pixels from each foot, about halfway up the slants. With
        // left 5 and a caption 40 wide the tab spans x + 5 to x + 69, and the rectangle starts at
        // x + 11 and is 52 wide.
        tab.area.setBounds(x + tab.left + 6, y + 3, tab.right - tab.left + 12, TAB_AREA_HEIGHT);
        const bool over = tab.area.isMouseOver() != 0;
        if (tabPressSelects(over, over && isLeftDown() != 0, i == selected)) {
            // selected must change before draw, which places the gap by it. Returning here ends
            // the poll at its first selection.
            selected = int16_t(i);
            draw();
            return i + 1;
        }
    }
    return 0;
}

} // namespace morvel
