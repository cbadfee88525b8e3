#include "Paint.h"

#include <cstring>

#include "Colours.h"
#include "CutText.h"
#include "Layout.h"
#include "lib/GraphicsClient.h"

namespace morvel::desktop {

namespace {

constexpr size_t LABEL_CHARS = 120;

// Cuts the text to the longest start whose width is at most `room`.
void fitText(char* text, int room) {
    if (textWidth(text) <= room) return;
    size_t fits = 0, tooLong = std::strlen(text);
    while (tooLong - fits > 1) {
        size_t mid = (fits + tooLong) / 2;
        char kept = text[mid];
        text[mid] = 0;
        bool ok = textWidth(text) <= room;
        text[mid] = kept;
        (ok ? fits : tooLong) = mid;
    }
    text[fits] = 0;
}

} // namespace

int textWidth(const char* text) { return gfxTextWidth(text, FONT, FONT_SIZE); }

void paintBar(const Rect& r, int colour) { gfxBar(r.x1, r.y1, r.x2, r.y2, FILL_SOLID, colour); }

void paintBevel(const Rect& r, int face) {
    paintBar(r, face);
    gfxLine(r.x1, r.y1, r.x2, r.y1, EDGE_LIGHT);
    gfxLine(r.x1, r.y1, r.x1, r.y2, EDGE_LIGHT);
    gfxLine(r.x1, r.y2, r.x2, r.y2, EDGE_DARK);
    gfxLine(r.x2, r.y1, r.x2, r.y2, EDGE_DARK);
}

void paintLabel(const Rect& r, const char* text, int colour, Align align) {
    char label[LABEL_CHARS + 1];
    copyCut(label, LABEL_CHARS, text);
    int room = r.width() - 2 * TEXT_INSET;
    if (room <= 0) return;
    fitText(label, room);
    if (label[0] == 0) return;
    int x = r.x1 + TEXT_INSET;
    if (align == Align::Centre) x = r.x1 + (r.width() - textWidth(label)) / 2;
    int baseline = r.y1 + (r.height() - TEXT_ROWS) / 2 + TEXT_ASCENT;
    gfxText(x, baseline, label, colour, FONT, FONT_SIZE);
}

} // namespace morvel::desktop
