/*
 * Turns rectangles and texts into driver calls, all in one font and size. Texts go through
 * paintText(), which cuts a copy to the room before placing it, while paintLabel() only narrows
 * the room first.
 */
#include "Paint.h"

#include <cstring>

#include "Colours.h"
#include "CutText.h"
#include "lib/GraphicsClient.h"
#include "lib/TextFit.h"

namespace morvel::desktop {

namespace {

constexpr size_t LABEL_CHARS = 120;

} // namespace

int textWidth(const char* text) { return gfxTextWidth(text, FONT, FONT_SIZE); }

void fitText(char* text, int room) {
    if (room <= 0) {
        text[0] = 0;
        return;
    }
    // The capacity passed is the text's present length and its terminator, so an ellipsis can
    // replace characters but not lengthen the text.
    morvel::fitText(text, std::strlen(text) + 1, room, FONT, FONT_SIZE);
}

void paintBar(const Rect& r, int colour) { gfxBar(r.x1, r.y1, r.x2, r.y2, FILL_SOLID, colour); }

void paintBevel(const Rect& r, int face) {
    paintBar(r, face);
    gfxLine(r.x1, r.y1, r.x2, r.y1, EDGE_LIGHT);
    gfxLine(r.x1, r.y1, r.x1, r.y2, EDGE_LIGHT);
    gfxLine(r.x1, r.y2, r.x2, r.y2, EDGE_DARK);
    gfxLine(r.x2, r.y1, r.x2, r.y2, EDGE_DARK);
}

void paintText(const Rect& room, const char* text, int colour, Align align) {
    // A copy, since fitText() cuts in place and the caller's text is const; anything beyond 120
    // characters is lost before measuring.
    char label[LABEL_CHARS + 1];
    copyCut(label, LABEL_CHARS, text);
    fitText(label, room.width());
    if (label[0] == 0) return;
    int x = room.x1;
    if (align == Align::Centre) x = room.x1 + (room.width() - textWidth(label)) / 2;
    int baseline = room.y1 + (room.height() - TEXT_ROWS) / 2 + TEXT_ASCENT;
    gfxText(x, baseline, label, colour, FONT, FONT_SIZE);
}

void paintLabel(const Rect& r, const char* text, int colour, Align align) {
    paintText({r.x1 + TEXT_INSET, r.y1, r.x2 - TEXT_INSET, r.y2}, text, colour, align);
}

// Runs go down a column because the pixels are stored that way. One colour in rows 2 to 5 becomes
// a single line from y + 2 to y + 5; a run of one is a pixel.
void paintIcon(int x, int y, const uint8_t (&pixels)[ICON_BYTES]) {
    for (int col = 0; col < ICON_SIDE; ++col) {
        const uint8_t* column = pixels + col * ICON_SIDE;
        int row = 0;
        while (row < ICON_SIDE) {
            const uint8_t c = column[row];
            int end = row + 1;
            while (end < ICON_SIDE && column[end] == c) ++end;
            if (c != TRANSPARENT_COLOUR) {
                if (end - row == 1) gfxPutPixel(x + col, y + row, c);
                else gfxLine(x + col, y + row, x + col, y + end - 1, c);
            }
            row = end;
        }
    }
}

} // namespace morvel::desktop
