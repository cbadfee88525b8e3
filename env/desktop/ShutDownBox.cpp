/*
 * Puts up a question with two buttons and turns the input into a DialogResult. After open(),
 * slice() looks at the frame and the buttons while key() takes the keyboard. Any result but None
 * comes back with the box already closed, so the caller has only to act on it. Placing and drawing
 * go through one file-wide pointer, which serves the box opened last.
 */
#include "ShutDownBox.h"

#include "Keys.h"

namespace morvel::desktop {

namespace {

constexpr int WIDTH = 280, HEIGHT = 118;
constexpr int BUTTON_W = 90, BUTTON_H = 24, BUTTON_GAP = 20;
constexpr int CENTRED = 1;

// The frame is handed placeAndDraw as a plain function, which finds its box only here; open()
// therefore sets this first.
ShutDownBox* self = nullptr;

void placeAndDraw() {
    ShutDownBox& b = *self;
    const int L = b.frame.left(), T = b.frame.top();
    b.question.setBounds(L + 10, T + 30, WIDTH - 20, 24);
    // Centres the pair: (280 - 2 * 90 - 20) / 2 = 40, so the buttons start 40 and 150 pixels from
    // the frame's left edge.
    const int buttonsLeft = L + (WIDTH - 2 * BUTTON_W - BUTTON_GAP) / 2;
    b.yes.setBounds(buttonsLeft, T + 66, BUTTON_W, BUTTON_H);
    b.no.setBounds(buttonsLeft + BUTTON_W + BUTTON_GAP, T + 66, BUTTON_W, BUTTON_H);
    b.draw();
}

} // namespace

void ShutDownBox::open(const Rect& area) {
    self = this;
    if (!frame.isOpen) {
        frame.open("Shut down", WIDTH, HEIGHT, area, placeAndDraw, STACK_QUESTION);
        question.init();
        question.loadColors();
        question.frameStyle = 1; // flat: the text stands on the window's face
        question.hAlign = CENTRED;
        question.setText("Shut down Morvel now?");
        yes.init();
        yes.loadColors();
        yes.setCaption("Shut down");
        no.init();
        no.loadColors();
        no.setCaption("Cancel");
    }
    placeAndDraw();
}

void ShutDownBox::takeColours() {
    frame.takeColours();
    question.loadColors();
    yes.loadColors();
    yes.setCaption("Shut down");
    no.loadColors();
    no.setCaption("Cancel");
}

void ShutDownBox::draw() {
    if (!frame.isOpen) return;
    frame.drawFrame();
    question.draw();
    yes.draw();
    no.draw();
}

DialogResult ShutDownBox::slice() {
    if (!frame.isOpen) return DialogResult::None;
    if (frame.poll() == FrameEvent::Close) {
        close();
        return DialogResult::Closed;
    }
    if (yes.pollClick()) {
        close();
        return DialogResult::ShutDown;
    }
    if (no.pollClick()) {
        close();
        return DialogResult::Closed;
    }
    return DialogResult::None;
}

// Unlike slice(), this does not check that the box is open: call it only while it is.
DialogResult ShutDownBox::key(int k) {
    switch (k) {
    case key::ENTER: close(); return DialogResult::ShutDown;
    case key::BACKSPACE:
    case 'n':
    case 'N': close(); return DialogResult::Closed;
    default: return DialogResult::None; // the question holds every key while it is open
    }
}

void ShutDownBox::close() {
    yes.forgetPress();
    no.forgetPress();
    frame.close();
}

void ShutDownBox::release() {
    yes.forgetPress();
    no.forgetPress();
    frame.release();
}

} // namespace morvel::desktop
