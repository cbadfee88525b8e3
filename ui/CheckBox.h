#pragma once
// A 13 x 13 check box with a sunken frame: white when off, a small cross-hair when on, grey
// while pressed. A press toggles it when it ends, by releasing over the box or by leaving it
// with the button held. The current library draws a caption right of the box.
#include <cstdint>

#include "runtime/Generation.h"

#define MORVEL_CHECKBOX_CAPTION (MORVEL_LIBRARY != MORVEL_LIBRARY_309)

namespace morvel {

constexpr unsigned CHECKBOX_CAPTION_CHARS = 29;
constexpr int CHECKBOX_SIZE = 12; // the box covers x..x+12, y..y+12

enum CheckBoxState : int16_t { CHECKBOX_OFF = 0, CHECKBOX_ON = 1, CHECKBOX_PRESSED = 2 };

// The fields the press machine changes.
struct CheckBoxMachine {
    int16_t state;
    int16_t pressFlag;
    int16_t pressDrawn;
    int16_t prevState;
};
// One slice of the press machine, without any drawing: the fields after it and whether the
// box is to be drawn.
struct CheckBoxStep {
    CheckBoxMachine after;
    bool draw;
};
CheckBoxStep checkBoxStep(CheckBoxMachine before, bool inside, bool down);

struct CheckBox {
    int16_t x = 0, y = 0;
    int16_t state = CHECKBOX_OFF;
    int16_t pressFlag = 0;  // 1 while a press that began over the box is in progress
    int16_t pressDrawn = 0; // 1 once the pressed look is drawn for the current press
    int16_t prevState = 0;  // the state before the current press
#if MORVEL_CHECKBOX_CAPTION
    char caption[CHECKBOX_CAPTION_CHARS + 1] = {};
#endif

    void init();
    void setPosition(int x, int y);
#if MORVEL_CHECKBOX_CAPTION
    // Copies the caption, cut to 29 characters; draws nothing.
    void setCaption(const char* text);
#endif
    // Stores the state (0, 1 or 2), ends a press in progress and draws the box at once.
    void setState(int state);
    int isOn() const; // 1 only when on; a pressed box reports 0
    int isMouseOver() const;
    void draw();
    void poll();
};

} // namespace morvel
