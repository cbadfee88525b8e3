#pragma once
// An invisible rectangle that reports clicks: hovering arms it, a press holds it, the release
// inside completes the click (the machine of Label::pollClick).
#include <cstdint>

namespace morvel {

struct ClickArea {
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t clickLatch = 0;

    // Clears the rectangle; the latch is kept.
    void init();
    void setBounds(int x, int y, int width, int height);
    int isMouseOver() const;
    int pollClick();
};

} // namespace morvel
