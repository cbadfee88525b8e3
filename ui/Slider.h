#pragma once
// A vertical slider: a groove 20 pixels wide with a raised thumb that centres on the pointer
// while the left button drags it, mapping the thumb's position linearly onto a value range.
#include <cstdint>

namespace morvel {

constexpr int SLIDER_WIDTH = 20;  // x..x+19
constexpr int SLIDER_THUMB = 10;  // the thumb's top runs over 0..height-10
constexpr int16_t SLIDER_NO_OFFSET = int16_t(0x8235); // matches no real pointer offset

struct Slider {
    int16_t x = 0, y = 0;
    int16_t height = 0;         // y..y+height is the track
    int16_t lastOffset = SLIDER_NO_OFFSET; // pointer y - y at the last drag step
    int16_t thumb = 0;          // top of the thumb below y
    int16_t dragX = 0, dragY = 0; // the pointer at the last drag step
    int16_t topValue = 0;       // value with the thumb at the top
    int16_t bottomValue = 0;    // value with the thumb at the bottom
    int16_t thumbColor = 7;

    void init();
    void setBounds(int x, int y, int height);
    void draw();
    int isMouseOver() const;
    void poll(); // one drag step per slice
    int hasChanged() const; // 1 when the last pointer offset differs from the thumb's top
    int value() const;
    // Moves the thumb to the value and draws it, unless the user is dragging this slider.
    void setValue(int v);
};

// The mappings in single precision, truncated toward zero.
int sliderValue(int thumb, int height, int topValue, int bottomValue);
int sliderThumb(int value, int height, int topValue, int bottomValue);

} // namespace morvel
