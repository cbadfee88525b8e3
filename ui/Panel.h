#pragma once
// A bevelled rectangle, filled once its colours are loaded.
#include <cstdint>

namespace morvel {

struct Panel {
    int16_t x = 0, y = 0, width = 0, height = 0;
    uint8_t filled = 0; // 1 after loadColors
    uint8_t base = 7;
    // Kept so that the record stays as the applets know it; no drawing uses them.
    uint8_t light = 15, shadow = 8, dark = 0;

    void init() { *this = Panel{}; }
    void setBounds(int x, int y, int width, int height);
    int isMouseOver() const;
    void loadColors();
    // Draws without touching the pointer.
    void draw() const;
};

} // namespace morvel
