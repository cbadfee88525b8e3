#pragma once
// The fixed-size gradient button: a 60 x 20 face shaded from light at the top to dark at the
// bottom, the gradient turned over while pressed. Neither draw nor drawFace hides the pointer;
// pollClick hides it around its drawing.
#include <cstdint>

#include "ui/Button.h"

namespace morvel {

constexpr int KDE_BUTTON_WIDTH = 60;
constexpr int KDE_BUTTON_HEIGHT = 20;

struct KdeButton {
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t state = BUTTON_IDLE;
    int16_t font = 6;
    uint8_t ramp = 1; // the face's colour ramp: shade k is ramp * 16 + k
    char caption[BUTTON_CAPTION_CHARS + 1] = "Button";
    uint8_t fontSize = 1;

    void init();
    void loadColors();
    // The corner; the size is always 60 x 20.
    void setPosition(int x, int y);
    // Copies the caption, cut to 79 characters; draws nothing.
    void setCaption(const char* text);
    void draw();
    void drawFace(int up);
    int isMouseOver() const;
    int pollClick();
};

} // namespace morvel
