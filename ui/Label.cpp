/*
 * Draws one line of text clipped to a rectangle, with an optional bevelled face, and holds the
 * click machine that ClickArea shares. LABEL_LOOK selects colours, shadow and init behaviour at
 * compile time. Bounds and colours belong before the first draw, because from then on setText
 * redraws by itself. For clicks, pollLatchedClick samples the mouse, labelClickStep decides the
 * next latch, and the latch carries the state from one poll to the next.
 */
#include "ui/Label.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"
#include "ui/PointerGuard.h"
#include "ui/RegistryColour.h"

namespace morvel {

namespace {

constexpr int FONT = 6;
constexpr int SHADOW_COLOUR_KEY = 13;

struct Edges {
    uint8_t topLeft, bottomRight;
};

// Exchanging the two colours turns a sunken frame into a raised one. In the branch without
// registry edges a background of 23 gives 20 and 29 for style 0, and 29 and 20 for style 2. Any
// other style gives 26, which is also the face colour there, so the frame merges with the face.
Edges edgeColours(uint8_t style, uint8_t background) {
    if constexpr (LABEL_LOOK.registryEdges) {
        switch (style) {
        case 0: return {uint8_t(registryColour(2)), uint8_t(registryColour(3))};
        case 2: return {uint8_t(registryColour(3)), uint8_t(registryColour(2))};
        default: return {background, background};
        }
    } else {
        switch (style) {
        case 0: return {uint8_t(background - 3), uint8_t(background + 6)};
        case 2: return {uint8_t(background + 6), uint8_t(background - 3)};
        default: return {uint8_t(background + 3), uint8_t(background + 3)};
        }
    }
}

} // namespace

// Polls that see hover, press and release return latches 1, 2 and 0, with the click on the last.
// Leaving at any point gives 0, so a release outside completes nothing.
LabelClickStep labelClickStep(int latch, bool inside, bool down) {
    if (!inside) return {0, 0};
    if (latch == 0) return {1, 0};
    if (latch == 1 && down) return {2, 0};
    if (latch == 2 && !down) return {0, 1};
    // Armed without a press, or still held down: the latch waits unchanged.
    return {int16_t(latch), 0};
}

int pollLatchedClick(int16_t& latch, int x, int y, int width, int height) {
    const bool inside = mouseInRect(x, y, x + width, y + height) != 0;
    // The button is asked only where the machine needs it.
    const bool down = inside && latch != 0 && isLeftDown() != 0;
    const LabelClickStep step = labelClickStep(latch, inside, down);
    latch = step.latch;
    return step.clicked;
}

TextOrigin alignedText(int x, int y, int width, int height, int hAlign, int vAlign, int tw, int otherX) {
    TextOrigin o{otherX, y};
    switch (hAlign) {
    case 0: o.x = x + 3; break;
    // With x 10, width 100 and a text 30 wide this is 10 + 50 - 15 = 45.
    case 1: o.x = x + width / 2 - tw / 2; break;
    case 2: o.x = x + width - tw - 3; break;
    default: break;
    }
    switch (vAlign) {
    case 0: o.y = y + 12; break;
    case 1: o.y = y + height / 2 + 5; break;
    case 2: o.y = y + height - 2; break;
    default: break;
    }
    return o;
}

void Label::init() {
    // The assignment below resets every field, so the text colour has to be saved first for the
    // look that keeps it. It also clears drawn, which keeps setText off the screen until the next
    // draw.
    const uint8_t kept = textColor;
    *this = Label{};
    if constexpr (!LABEL_LOOK.initSetsTextColour) textColor = kept;
}

void Label::loadColors() {
    if constexpr (LABEL_LOOK.paletteColours) {
        background = uint8_t(registryColour(1));
        textColor = uint8_t(registryColour(8));
#if MORVEL_LIBRARY == MORVEL_LIBRARY_INFO
        spareColor = uint8_t(registryColour(3));
#endif
    } else {
        // With Colors,1 at 1 the background is 23 and the text 16, shades 7 and 0 of the same
        // ramp.
        background = uint8_t(registryColour(1) * 16 + 7);
        textColor = uint8_t(background - 7);
    }
}

void Label::setBounds(int x_, int y_, int width_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
    height = int16_t(height_);
}

void Label::setText(const char* newText) {
    char cut[LABEL_TEXT_CHARS + 1];
    size_t length = newText ? strnlen(newText, LABEL_TEXT_CHARS) : 0;
    if (length > 0) std::memcpy(cut, newText, length);
    cut[length] = 0;
    // The cut copy is compared, so a long text whose first 99 characters match the held one counts
    // as unchanged. Copying through the buffer also lets newText point into text.
    if (std::strcmp(cut, text) == 0) return;
    std::memcpy(text, cut, length + 1);
    if (drawn == 1) draw();
}

void Label::draw() {
    // Returning before drawn is set means that a label without a size does not count as drawn.
    if (width == 0 || height == 0) return;
    drawn = 1;
    PointerGuard guard;
    if (background != LABEL_LOOK.transparent) {
        gfxBar(x + 1, y + 1, x + width - 1, y + height - 1, FILL_SOLID, uint8_t(background + LABEL_LOOK.faceShade));
        const Edges e = edgeColours(frameStyle, background);
        gfxLine(x, y, x + width, y, e.topLeft);
        gfxLine(x, y, x, y + height, e.topLeft);
        gfxLine(x + width, y, x + width, y + height, e.bottomRight);
        gfxLine(x, y + height, x + width, y + height, e.bottomRight);
    }
    if (text[0] == 0) return;
    const int tw = gfxTextWidth(text, FONT, fontSize);
    const TextOrigin at = alignedText(x, y, width, height, hAlign, vAlign, tw, x);
    const int tx = at.x, ty = at.y;
    // Inside the viewport, positions count from its corner, hence the subtraction of x and y
    // below. It must be reset before returning, or later drawing would stay shifted and clipped.
    gfxSetViewport(x, y, x + width - 1, y + height - 1, 1);
    if (hidden == 0) {
        const int size = fontSize <= 1 ? fontSize : 1;
        // The shadow lies one pixel right and down and is drawn first, so that the text covers it.
        if (LABEL_LOOK.largeTextShadow && fontSize > 1 && gfxGetMode() == MODE_256_COLOURS)
            gfxText(tx - x + 1, ty - y + 1, text, uint8_t(registryColour(SHADOW_COLOUR_KEY)), FONT, size);
        gfxText(tx - x, ty - y, text, textColor, FONT, size);
    }
    gfxResetViewport();
}

int Label::isMouseOver() const { return mouseInRect(x, y, x + width, y + height); }

int Label::pollClick() { return pollLatchedClick(clickLatch, x, y, width, height); }

} // namespace morvel
