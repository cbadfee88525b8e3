/*
 * Draws a gradient push button and reports its clicks. setPosition gives the button its size,
 * without which draw does nothing. pollClick reads the pointer, lets buttonClickStep decide, and
 * has drawFace paint the pressed or the raised look. Each look is drawn anew from the shade
 * tables, so this button holds no saved copy of its face.
 */
#include "ui/KdeButton.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"
#include "ui/RegistryColour.h"

namespace morvel {

namespace {

// The face's rows below the light top edge, light to dark; pressed, the rows start higher
// and run dark to light.
constexpr uint8_t RAISED_ROWS[] = {14, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8};
constexpr uint8_t PRESSED_ROWS[] = {8, 8, 8, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The fifteen raised rows fill y + 4 to y + 18 under two light lines; the pressed rows fill y + 2
// to y + 16 and leave y + 17 and y + 18 to the light lines at the bottom.
constexpr int RAISED_FIRST_ROW = 4;
constexpr int PRESSED_FIRST_ROW = 2;
constexpr int CAPTION_BASELINE = 15;

} // namespace

void KdeButton::init() { *this = KdeButton{}; }

void KdeButton::loadColors() { ramp = uint8_t(registryColour(4)); }

void KdeButton::setPosition(int x_, int y_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = KDE_BUTTON_WIDTH;
    height = KDE_BUTTON_HEIGHT;
}

void KdeButton::setCaption(const char* text) {
    const size_t length = text ? strnlen(text, BUTTON_CAPTION_CHARS) : 0;
    if (length > 0) std::memmove(caption, text, length);
    caption[length] = 0;
}

// The face is drawn with the pointer hidden when its picture may meet the button: drawn over,
// the pointer's saved pixels would put the old face back, pointer-shaped, when it moves.
void KdeButton::draw() {
    if (width == 0 || height == 0) return;
    const bool hide = pointerMeets(x, y, x + width, y + height) != 0 && isPointerVisible() != 0;
    if (hide) hidePointer();
    drawFace(1);
    if (hide) showPointer();
}

void KdeButton::drawFace(int up) {
    const int r = x + width, b = y + height;
    // With ramp 1 the shades are colours 16 to 31. The cast keeps the low eight bits, so a ramp
    // above 15 wraps round.
    auto shade = [this](int k) { return uint8_t(ramp * 16 + k); };
    // The outer lines stop one pixel short of the corners, so the four corner pixels keep what was
    // there and the outline looks rounded.
    gfxLine(x + 1, y, r - 1, y, shade(2));
    gfxLine(x, y + 1, x, b - 1, shade(2));
    gfxLine(x + 1, b, r - 1, b, shade(2));
    gfxLine(r, y + 1, r, b - 1, shade(2));
    gfxLine(x + 1, y + 1, r - 1, y + 1, shade(8));
    gfxLine(x + 1, y + 1, x + 1, b - 1, shade(8));
    gfxLine(x + 1, b - 1, r - 1, b - 1, shade(8));
    gfxLine(r - 1, y + 1, r - 1, b - 1, shade(8));
    if (up) {
        gfxLine(x + 2, y + 2, r - 2, y + 2, shade(15));
        gfxLine(x + 2, y + 3, r - 2, y + 3, shade(15));
        gfxLine(x + 2, y + 3, x + 2, b - 2, shade(15));
        for (int i = 0; i < int(sizeof RAISED_ROWS); ++i)
            gfxLine(x + 3, y + RAISED_FIRST_ROW + i, r - 2, y + RAISED_FIRST_ROW + i, shade(RAISED_ROWS[i]));
    } else {
        gfxLine(x + 2, b - 2, r - 2, b - 2, shade(15));
        gfxLine(x + 2, b - 3, r - 2, b - 3, shade(15));
        gfxLine(r - 2, y + 3, r - 2, b - 2, shade(15));
        for (int i = 0; i < int(sizeof PRESSED_ROWS); ++i)
            gfxLine(x + 2, y + PRESSED_FIRST_ROW + i, r - 3, y + PRESSED_FIRST_ROW + i, shade(PRESSED_ROWS[i]));
    }
    const int tw = gfxTextWidth(caption, font, fontSize);
    const int pressedShift = up ? 0 : 1;
    // On the 60-pixel face a caption 40 wide starts at x + 30 - 20 + 1 = x + 11; pressed, it
    // starts at x + 12 and its baseline drops from y + 15 to y + 16.
    gfxText(x + width / 2 - tw / 2 + 1 + pressedShift, y + CAPTION_BASELINE + pressedShift, caption,
            shade(0), font, fontSize);
}

int KdeButton::isMouseOver() const { return mouseInRect(x, y, x + width, y + height); }

int KdeButton::pollClick() {
    const bool inside = isMouseOver() != 0;
    // From idle, down is passed as false even if the button is held, so a press is seen only in a
    // slice that starts in another state.
    const bool down = inside && state != BUTTON_IDLE && isLeftDown() != 0;
    const ButtonStep step = buttonClickStep(state, inside, down);
    switch (step.action) {
    case ButtonAction::None: break;
    case ButtonAction::Press:
        hidePointer();
        drawFace(0);
        showPointer();
        break;
    case ButtonAction::Release:
    case ButtonAction::Leave:
        hidePointer();
        drawFace(1);
        showPointer();
        break;
    }
    state = step.state;
    return step.clicked;
}

} // namespace morvel
