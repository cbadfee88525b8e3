#pragma once
// The system's one mouse pointer: drawn by the kernel pixel by pixel from the shapes in the
// system block, with the screen pixels under it kept in a save-under buffer.
#include <cstdint>

namespace morvel::kernel {

constexpr int SHAPE_SIZE = 25;
constexpr int SHAPE_PIXELS = SHAPE_SIZE * SHAPE_SIZE;
constexpr int SHAPE_COUNT = 10;
constexpr int HOT_SPOT_X_BYTE = SHAPE_PIXELS;     // 625
constexpr int HOT_SPOT_Y_BYTE = SHAPE_PIXELS + 1; // 626

struct Rect {
    int16_t left, top, right, bottom;
    bool contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct PointerState {
    int16_t x, y;
    int8_t shape;
    uint8_t visible;
    int16_t drawnX, drawnY;
    uint8_t saveUnder[SHAPE_PIXELS]; // row by row
    int8_t hotSpotX[SHAPE_COUNT];
    int8_t hotSpotY[SHAPE_COUNT];
    Rect bounds;
    Rect screen;
    Rect workArea;
    uint16_t accMouse;
};

PointerState& pointer();

// Boot steps.
void loadPointerShapes();
void loadInputSettings();
void initPointer();

void drawPointer();
void erasePointer();

// Erases the pointer around the change when it is drawn. Numbers outside 0..9 name no shape
// and change nothing.
void setPointerShape(int shape);

} // namespace morvel::kernel
