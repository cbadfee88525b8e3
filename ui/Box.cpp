/*
 * Draws a group frame from two offset rectangles and sets its caption into a gap in the top edge.
 */
#include "ui/Box.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"
#include "ui/PointerGuard.h"

namespace morvel {

namespace {
constexpr int FONT = 6;
}

void Box::setBounds(int x_, int y_, int width_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
    height = int16_t(height_);
}

int Box::isMouseOver() const { return mouseInRect(x, y, x + width, y + height); }

void Box::setCaption(const char* text) {
    size_t length = text ? strnlen(text, BOX_CAPTION_CHARS) : 0;
    // memmove allows text to point into caption itself.
    if (length > 0) std::memmove(caption, text, length);
    caption[length] = 0;
}

void Box::draw() const {
    PointerGuard guard;
    gfxBar(x, y, x + width, y + height, FILL_SOLID, face);
    gfxRectangle(x + 3, y + 7, x + width - 2, y + height - 2, highlight);
    // Drawn second and one pixel up and left of the highlight, so the shadow wins where the two
    // cross.
    gfxRectangle(x + 2, y + 6, x + width - 3, y + height - 3, shadow);
    if (caption[0] == 0) return;
    const int tw = gfxTextWidth(caption, FONT, fontSize);
    // Clears the frame behind the caption before the text is drawn. With x = 10 and a text width
    // of 40 the gap runs from 19 to 63, and the text starts at 22.
    gfxBar(x + 9, y + 2, x + tw + 13, y + 12, FILL_SOLID, face);
    gfxText(x + 12, y + 12, caption, textColor, FONT, fontSize);
}

} // namespace morvel
