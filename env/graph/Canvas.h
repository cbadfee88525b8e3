#pragma once
// Drawing into the frame buffer: the viewport, clipping and the primitives. Coordinates are
// relative to the viewport's top-left corner; nothing is ever written outside the frame
// buffer, and with the viewport's clip flag nothing outside the viewport either.
#include <cstdint>

namespace graph {

struct Rect {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; empty when right < left

    bool empty() const { return right < left || bottom < top; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    int width() const { return empty() ? 0 : right - left + 1; }
    int height() const { return empty() ? 0 : bottom - top + 1; }
};

Rect intersection(const Rect& a, const Rect& b);
Rect normalised(int x1, int y1, int x2, int y2); // corners in any order

// The frame buffer as it stands now, read once per operation: no pixels in text mode. Every
// store goes through changeRow or follows markRows, so that the adapter's record names each
// row the driver changed (and the screen looks at those).
struct Surface {
    uint8_t* pixels = nullptr;
    uint8_t* changedRows = nullptr; // one byte per row, in the adapter's record
    int width = 0, height = 0;
    bool sixteenColours = false;

    Rect bounds() const { return Rect{0, 0, width - 1, height - 1}; }
    const uint8_t* row(int y) const { return pixels + long(y) * width; }
    uint8_t* changeRow(int y) const {
        changedRows[y] = 1;
        return pixels + long(y) * width;
    }
    void markRows(int top, int bottom) const; // rows inside the frame buffer
};
Surface surface();

struct Point {
    int x = 0, y = 0;
};

void setViewport(int x1, int y1, int x2, int y2, bool clip);
void resetViewport();
Point origin();               // the viewport's top-left corner on the screen
Rect clipRect(const Surface& s); // where drawing may go, in screen coordinates

// The byte a colour is stored as: the 16-colour mode shows colours above 15 as `mapTo16`.
uint8_t storedColour(const Surface& s, int colour);

void putPixel(int x, int y, int colour);
uint8_t getPixel(int x, int y); // 0 off the screen
void bar(int x1, int y1, int x2, int y2, int colour);
void line(int x1, int y1, int x2, int y2, int colour);
void rectangle(int x1, int y1, int x2, int y2, int colour);

} // namespace graph
