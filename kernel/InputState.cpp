/*
 * Turns raw keys and mouse readings into the state the rest of the kernel asks for: a queue of
 * keys, the button flags, the pointer position and a stop flag. A poll drains the keyboard first,
 * then steps the buttons, moves the pointer, tells the window stack about presses and releases,
 * and redraws the pointer if it moved. The button rule is a pure function of the old state and the
 * reading, so it needs no hardware.
 */
#include "kernel/InputState.h"

#include "kernel/IdleClock.h"
#include "kernel/MouseDriver.h"
#include "kernel/Pointer.h"
#include "kernel/WindowStack.h"
#include "lib/GraphicsClient.h"
#include "platform/Console.h"

namespace morvel::kernel {

namespace {

KeyBuffer keys;
ButtonState buttonState;
uint8_t stop = 0;

int16_t clamp(int16_t v, int16_t low, int16_t high) {
    if (v < low) v = low;
    if (v > high) v = high;
    return v;
}

} // namespace

bool KeyBuffer::push(uint8_t key) {
    if (count_ == CAPACITY) return false;
    keys_[count_++] = key;
    return true;
}

// The caller checks empty() first, since the count is lowered without a test. The remaining keys
// move down one place, which keeps the oldest at index 0 for front().
uint8_t KeyBuffer::pop() {
    uint8_t key = keys_[0];
    for (uint8_t i = 1; i < count_; ++i) keys_[i - 1] = keys_[i];
    --count_;
    return key;
}

ButtonState nextButtonState(ButtonState s, uint16_t b, bool moved) {
    if (b == LEFT_BUTTON) {
        // The poll that first sees the button down starts the count at 0, and later ones add 1, so
        // the hold is measured in polls, not in time.
        if (s.leftDown) {
            ++s.holdCount;
        } else {
            s.holdCount = 0;
            s.leftDown = 1;
        }
    } else {
        // A release counts as a click while the hold is under the limit: 2499 still clicks, 2500
        // does not. The flag then stays set until clearClickFlags.
        if (s.leftDown && s.holdCount < CLICK_HOLD_LIMIT) s.clicked = 1;
        s.leftDown = 0;
    }
    s.rightDown = b == RIGHT_BUTTON;
    if (b == BOTH_BUTTONS) s.rightDown = s.leftDown = 1;
    // This comes after the click test, so a move seen together with the release does not change
    // that release's verdict.
    if (moved) s.holdCount = 0;
    return s;
}

KeyBuffer& keyBuffer() { return keys; }
ButtonState& buttons() { return buttonState; }

bool stopRequested() { return stop != 0; }
void requestStop() { stop = 1; }
void clearStopRequest() { stop = 0; }

void pollKeyboard() {
    while (dos::keyWaiting()) {
        uint8_t key = dos::readKey();
        // Noted before the saver test, so that a swallowed key still ends the idle time and raises
        // the input count.
        noteInput();
        if (saverShown()) {
            continue; // the key wakes the screen and does nothing else
        } else if (key == KEY_ESC) {
            requestStop();
        } else if (key == KEY_P) {
            gfxKeyP();
        } else {
            keys.push(key);
        }
    }
}

void pollMouse() {
    PointerState& p = pointer();
    MouseStatus m = mouseStatus();
    int16_t x = m.column, y = m.row;
    if (p.accMouse) {
        x = int16_t(x / ACC_MOUSE_SCALE);
        y = int16_t(y / ACC_MOUSE_SCALE);
    }
    // The old state is kept because the next step overwrites it, and the press and release tests
    // below compare the two.
    const bool wasDown = buttonState.leftDown != 0;
    const ButtonState before = buttonState;
    buttonState = nextButtonState(buttonState, m.buttons, x != p.x || y != p.y);
    const int16_t oldX = p.x, oldY = p.y;
    p.x = clamp(x, p.bounds.left, p.bounds.right);
    p.y = clamp(y, p.bounds.top, p.bounds.bottom);
    // The user is there: the pointer moved or a button changed.
    if (p.x != oldX || p.y != oldY || buttonState.leftDown != before.leftDown || buttonState.rightDown != before.rightDown)
        noteInput();
    // A press belongs to the window it began on until its release.
    if (!wasDown && buttonState.leftDown) windowStack().pressed(p.x, p.y);
    // The pointer position is already updated here, but a release needs none: it goes to the
    // window stack without coordinates.
    if (wasDown && !buttonState.leftDown) windowStack().released();
    // Keys are typed where the user looks: those still waiting when the pointer reaches
    // another window (or leaves every window) were not wanted there.
    if (windowStack().pointerWindowChanged(p.x, p.y)) keys.clear();
    if ((p.x != p.drawnX || p.y != p.drawnY) && p.visible == 1) {
        // With the scaled mouse the driver is set back to the clamped position, so a pointer held
        // at column 10 is written as 80.
        if (p.accMouse) setMousePosition(ACC_MOUSE_SCALE * p.x, ACC_MOUSE_SCALE * p.y);
        erasePointer();
        drawPointer();
    }
}

void pollInput() {
    // Keys come first, so those typed before this poll are already queued when pollMouse finds the
    // pointer in another window and clears them.
    pollKeyboard();
    pollMouse();
}

void clearClickFlags() { buttonState.clicked = 0; }

} // namespace morvel::kernel
