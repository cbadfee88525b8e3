#pragma once
// A sunken single-line text field. Once activated it takes the keys typed while the pointer
// is over it and blinks a caret after its text.
#include <cstdint>

#include "ui/IntervalTimer.h"

namespace morvel {

constexpr unsigned TEXTLINE_TEXT_CHARS = 99;
constexpr uint8_t TEXTLINE_NO_FRAME = 199; // edgeTopLeft: only the text is drawn
constexpr int TEXTLINE_HEIGHT = 16;        // y..y+16

struct TextLine {
    uint8_t active = 0; // 1 after activate: takes keys, blinks the caret
    int16_t hidden = 0; // nonzero: the text is not drawn
    int16_t x = 0, y = 0, width = 0;
    uint8_t edgeTopLeft = 8;
    uint8_t edgeBottomRight = 15; // also the text colour from fontSize 2 on
    uint8_t innerTopLeft = 0;
    uint8_t innerBottomRight = 7;
    uint8_t face = 15;
    uint8_t textColor = 0; // fontSize 0 and 1
    uint8_t fontSize = 1;
    char text[TEXTLINE_TEXT_CHARS + 1] = "Adjustable Textline";
    int16_t textWidth = 0;
    int16_t maxLength = 25; // most characters typing may produce
    int16_t drawn = 0;
    int16_t hAlign = 0; // 0 left, 1 centred, 2 right
    int16_t vAlign = 1; // 0 and 1: baseline at y+12; 2: at y+14
    int16_t clickLatch = 0;
    IntervalTimer caretTimer;
    uint8_t caretOn = 0;

    void init();
    void setBounds(int x, int y, int width);
    void activate();
    // A text that differs is copied (cut to 99 characters) and, once drawn, drawn at once;
    // the width is always asked again.
    void setText(const char* text);
    void draw();
    int isMouseOver() const;
    int pollClick();
    // Takes a key typed over the active field, blinks the caret; the key taken, else 0.
    int handleKey();
    // What handleKey does with a key read: 0 then `next` is an extended key, removed like
    // a backspace; 8 removes the last character; 13 changes nothing; any other code is
    // appended unless the text holds maxLength characters. Returns 0 when refused (nothing
    // redrawn), else 1 after drawing and asking the width again.
    int typeKey(int key);
    void blinkCaret();
    void drawCaret(int on);
    int caretColumn() const;
};

} // namespace morvel
