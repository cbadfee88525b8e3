#pragma once
// An outlined rectangle filled with one colour (a palette index).
#include <cstdint>

namespace morvel {

struct ColorSwatch {
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t color = 7;

    void init() { *this = ColorSwatch{}; }
    void setBounds(int x, int y, int width, int height);
    int isMouseOver() const;
    void draw() const;
    // Refills the inside at once, without hiding the pointer.
    void setColor(int colour);
};

} // namespace morvel
