/*
 * Draws a small framed box and turns polled pointer and button readings into changes of its state.
 * poll hands the readings and the four machine fields to checkBoxStep, which draws nothing, stores
 * what comes back and calls draw when the step asks for it. setState goes round the machine and
 * draws at once, while init and setPosition change fields only.
 */
#include "ui/CheckBox.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"
#include "ui/PointerGuard.h"

namespace morvel {

namespace {

constexpr uint8_t BLACK = 0, GREY = 7, DARK_GREY = 8, WHITE = 15;
constexpr int FONT = 6;
constexpr int CAPTION_LEFT = 20, CAPTION_BASELINE = 11;

int16_t toggled(int16_t prevState) { return prevState == CHECKBOX_OFF ? CHECKBOX_ON : CHECKBOX_OFF; }

} // namespace

CheckBoxStep checkBoxStep(CheckBoxMachine m, bool inside, bool down) {
    bool draw = false;
    if (inside && down) {
        // The state is saved only on the way into the pressed one. A later slice of the same press
        // would otherwise save PRESSED itself, which toggled turns into off whatever the box
        // showed before.
        if (m.state != CHECKBOX_PRESSED) m.prevState = m.state;
        m.state = CHECKBOX_PRESSED;
        m.pressFlag = 1;
        if (m.pressDrawn == 0) {
            draw = true;
            m.pressDrawn = 1;
        }
    }
    if (inside && !down && m.pressFlag == 1) {
        m.pressFlag = 0;
        m.pressDrawn = 0;
        m.state = toggled(m.prevState);
        draw = true;
    }
    // Leaving keeps pressFlag at 1, so a later hover with the button up toggles prevState again
    // and lands on the same state: off before the press, on after leaving, still on after the
    // hover.
    if (!inside && m.state == CHECKBOX_PRESSED) {
        m.state = toggled(m.prevState);
        draw = true;
    }
    return {m, draw};
}

void CheckBox::init() {
    x = 0;
    y = 0;
    state = CHECKBOX_OFF;
    pressFlag = 0;
    pressDrawn = 0;
}

void CheckBox::setPosition(int x_, int y_) {
    x = int16_t(x_);
    y = int16_t(y_);
}

#if MORVEL_CHECKBOX_CAPTION
void CheckBox::setCaption(const char* text) {
    const size_t length = text ? strnlen(text, CHECKBOX_CAPTION_CHARS) : 0;
    if (length > 0) std::memmove(caption, text, length);
    caption[length] = 0;
}
#endif

void CheckBox::setState(int newState) {
    // The program's own state ends any press in progress: a press left open by sliding off
    // the box would otherwise toggle the new state at the next hover.
    state = int16_t(newState);
    pressFlag = 0;
    pressDrawn = 0;
    draw();
}

int CheckBox::isOn() const { return state == CHECKBOX_ON ? 1 : 0; }

int CheckBox::isMouseOver() const { return mouseInRect(x, y, x + CHECKBOX_SIZE, y + CHECKBOX_SIZE); }

void CheckBox::draw() {
    PointerGuard guard;
    const int e = x + CHECKBOX_SIZE, f = y + CHECKBOX_SIZE;
    gfxLine(x, y, e, y, DARK_GREY);
    gfxLine(x, y, x, f, DARK_GREY);
    gfxLine(e, y, e, f, WHITE);
    gfxLine(x, f, e, f, WHITE);
    gfxLine(x + 11, y + 1, x + 11, y + 11, GREY);
    gfxLine(x + 1, y + 11, x + 11, y + 11, GREY);
    gfxLine(x + 1, y + 1, x + 1, y + 10, BLACK);
    gfxLine(x + 1, y + 1, x + 10, y + 1, BLACK);
    switch (state) {
    case CHECKBOX_OFF: gfxBar(x + 2, y + 2, x + 10, y + 10, FILL_SOLID, WHITE); break;
    case CHECKBOX_ON:
        gfxBar(x + 2, y + 2, x + 10, y + 10, FILL_SOLID, WHITE);
        gfxRectangle(x + 5, y + 5, x + 7, y + 7, BLACK);
        gfxLine(x + 6, y + 4, x + 6, y + 8, BLACK);
        gfxLine(x + 4, y + 6, x + 8, y + 6, BLACK);
        break;
    case CHECKBOX_PRESSED: gfxBar(x + 2, y + 2, x + 10, y + 10, FILL_SOLID, GREY); break;
    // Any other value, which setState can store, redraws the frame but leaves the inside as it
    // was.
    default: break;
    }
#if MORVEL_CHECKBOX_CAPTION
    gfxText(x + CAPTION_LEFT, y + CAPTION_BASELINE, caption, BLACK, FONT, 1);
#endif
}

void CheckBox::poll() {
    const bool inside = isMouseOver() != 0;
    const bool down = isLeftDown() != 0;
    const CheckBoxStep step = checkBoxStep({state, pressFlag, pressDrawn, prevState}, inside, down);
    // The fields are stored before drawing because draw picks the inside from state.
    state = step.after.state;
    pressFlag = step.after.pressFlag;
    pressDrawn = step.after.pressDrawn;
    prevState = step.after.prevState;
    if (step.draw) draw();
}

} // namespace morvel
