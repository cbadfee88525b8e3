/*
 * Draws a bevelled push button and turns polled mouse state into clicks. pollClick samples the
 * pointer, asks buttonClickStep for the next state, does the drawing that step calls for and then
 * stores the state. A press saves the face and puts it back one pixel right and down; a release or
 * leaving puts it back in place. Buttons with a saved face are linked in one list, so
 * forgetHeldPresses can drop them together, and a button must leave that list before it is reset
 * or destroyed.
 */
#include "ui/Button.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "runtime/KernelClient.h"
#include "ui/Label.h"
#include "ui/PointerGuard.h"
#include "ui/RegistryColour.h"

namespace morvel {

namespace {

struct BevelColours {
    uint8_t outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

// A saved area is put back only while its block is still the one the press saved: a block
// given back elsewhere may since belong to someone else.
bool areaLive(uint16_t handle) { return handle != 0 && xmsBlockSizeKb(handle) != 0; }

// The buttons holding a saved face, each once, through Button::nextHeld.
Button* heldButtons = nullptr;

bool isHeld(const Button* button) {
    for (const Button* b = heldButtons; b != nullptr; b = b->nextHeld)
        if (b == button) return true;
    return false;
}

void holdFace(Button* button) {
    // Linking the head a second time would point nextHeld at the button itself, and a walk of the
    // list would never end.
    if (isHeld(button)) return;
    button->nextHeld = heldButtons;
    heldButtons = button;
}

// Walks the links rather than the buttons, so the head is removed like any other entry; a button
// not in the list is left unlinked.
void letGoFace(Button* button) {
    for (Button** at = &heldButtons; *at != nullptr; at = &(*at)->nextHeld)
        if (*at == button) {
            *at = button->nextHeld;
            break;
        }
    button->nextHeld = nullptr;
}

} // namespace

// Ends because forgetPress unlinks the button it is called on, which moves the head along.
void forgetHeldPresses() {
    while (heldButtons != nullptr) heldButtons->forgetPress();
}

// Drops a press without redrawing or reporting a click; the next poll starts from idle.
void Button::forgetPress() {
    if (areaLive(saved)) gfxFreeArea(saved);
    saved = 0;
    state = BUTTON_IDLE;
    letGoFace(this);
}

// A click takes polls inside the button: idle to armed, armed to pressed with the mouse button
// down, pressed to idle once it is up, which returns clicked 1. Moving out while pressed ends in
// Leave with clicked 0.
ButtonStep buttonClickStep(int state, bool inside, bool down) {
    if (!inside) {
        if (state == BUTTON_PRESSED) return {BUTTON_IDLE, ButtonAction::Leave, 0};
        return {BUTTON_IDLE, ButtonAction::None, 0};
    }
    if (state == BUTTON_IDLE) return {BUTTON_ARMED, ButtonAction::None, 0};
    if (state == BUTTON_ARMED && down) return {BUTTON_PRESSED, ButtonAction::Press, 0};
    if (state == BUTTON_PRESSED && !down) return {BUTTON_IDLE, ButtonAction::Release, 1};
    return {int16_t(state), ButtonAction::None, 0};
}

Button::~Button() { letGoFace(this); }

void Button::init() {
    letGoFace(this); // a button set up again while pressed would leave the list pointing into it
    *this = Button{};
}

void Button::loadColors() {
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
    darkEdge = uint8_t(registryColour(4));
    lightEdge = uint8_t(registryColour(3));
    shadow = uint8_t(registryColour(2));
    face = uint8_t(registryColour(1));
#else
    // Entry 7 of a 16-colour ramp leaves room for the bevel's steps of 6 either way: registry
    // colour 2 gives 39, with edges from 33 to 45.
    face = uint8_t(registryColour(1) * 16 + 7);
    // A caption set before this call is lost in this build.
    caption[0] = 0;
#endif
}

void Button::setBounds(int x_, int y_, int width_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
    height = int16_t(height_);
}

void Button::setCaption(const char* text) {
    // Null counts as empty text, and longer text is cut to leave room for the terminator.
    const size_t length = text ? strnlen(text, BUTTON_CAPTION_CHARS) : 0;
    if (length > 0) std::memmove(caption, text, length);
    caption[length] = 0;
}

void Button::draw() {
    if (height == 0 || width == 0) return;
    PointerGuard guard;
    const int r = x + width, b = y + height;
    if (style == 1) drawBevel(1);
    else if (style == 0) drawBevel(0);
    if (face != BUTTON_LOOK.noFace) {
        const uint8_t colour = uint8_t(face + BUTTON_LOOK.faceShade);
        // Style 2 has no bevel, so its fill starts at the very edge; the others keep two pixels
        // clear for the bevel's lines.
        if (style == 2) gfxBar(x, y, r, b, FILL_SOLID, colour);
        else gfxBar(x + 2, y + 2, r - 2, b - 2, FILL_SOLID, colour);
    }
    if (caption[0] == 0) return;
    const int tw = gfxTextWidth(caption, font, fontSize);
    const TextOrigin at = alignedText(x, y, width, height, hAlign, vAlign, tw, x + hAlign);
    const int tx = at.x, ty = at.y;
    // Text positions count from the viewport's corner, so a button at x 100 with its text at 130
    // draws it at 30.
    gfxSetViewport(x, y, r - 1, b - 1, 1);
    gfxText(tx - x, ty - y, caption, textColor, font, fontSize);
    gfxResetViewport();
}

void Button::drawBevel(int up) {
    const int r = x + width, b = y + height;
    BevelColours c{};
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
    if (up) c = {lightEdge, darkEdge, face, shadow};
    else c = {0, 15, 8, 7};
#else
    if (up) c = {uint8_t(face + 6), uint8_t(face - 6), uint8_t(face + 3), uint8_t(face - 3)};
    else c = {uint8_t(face - 6), uint8_t(face + 6), uint8_t(face - 3), uint8_t(face + 3)};
#endif
    // Only a hide made here is undone below, so a caller that has already hidden the pointer keeps
    // it hidden.
    const bool hide = pointerMeets(x, y, r, b) != 0 && isPointerVisible() != 0;
    if (hide) hidePointer();
    gfxLine(x, y, r - 1, y, c.outerTopLeft);
    gfxLine(x, y, x, b - 1, c.outerTopLeft);
    gfxLine(x, b, r, b, c.outerBottomRight);
    gfxLine(r, y, r, b - 1, c.outerBottomRight);
    gfxLine(x + 1, y + 1, r - 2, y + 1, c.innerTopLeft);
    gfxLine(x + 1, y + 1, x + 1, b - 2, c.innerTopLeft);
    gfxLine(x + 1, b - 1, r - 1, b - 1, c.innerBottomRight);
    gfxLine(r - 1, y + 1, r - 1, b - 2, c.innerBottomRight);
    if (hide) showPointer();
}

int Button::isMouseOver() const { return mouseInRect(x, y, x + width, y + height); }

int Button::pollClick() {
    const bool inside = isMouseOver() != 0;
    // The button is asked only where the machine needs it.
    const bool down = inside && state != BUTTON_IDLE && isLeftDown() != 0;
    const ButtonStep step = buttonClickStep(state, inside, down);
    switch (step.action) {
    case ButtonAction::None: break;
    case ButtonAction::Press:
        hidePointer();
        if (areaLive(saved)) gfxFreeArea(saved); // a press that was never ended
        saved = gfxSaveArea(x + 1, y + 1, x + width - 2, y + height - 2);
        // Without a saved block the press still counts, shown by the sunken bevel alone.
        if (saved != 0) {
            holdFace(this);
            gfxPutArea(x + 2, y + 2, saved);
        }
        // Drawn after the face is moved, so that the bevel's lines end up on top.
        drawBevel(0);
        showPointer();
        break;
    case ButtonAction::Release:
        hidePointer();
        if (areaLive(saved)) {
            gfxPutArea(x + 1, y + 1, saved);
            drawBevel(1);
            xmsFree(saved);
        } else {
            drawBevel(1);
        }
        saved = 0;
        letGoFace(this);
        showPointer();
        break;
    case ButtonAction::Leave:
        hidePointer();
        if (areaLive(saved)) {
            gfxPutArea(x + 1, y + 1, saved);
            drawBevel(1);
            gfxFreeArea(saved);
        } else {
            drawBevel(1);
        }
        saved = 0;
        letGoFace(this);
        showPointer();
        break;
    }
    state = step.state;
    return step.clicked;
}

} // namespace morvel
