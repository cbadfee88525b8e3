/*
 * Keeps a 16-bit rectangle and passes it, with its own latch, to the shared click machine.
 * pollClick has to be called repeatedly, since a click takes at least three calls to complete.
 */
#include "ui/ClickArea.h"

#include "runtime/KernelClient.h"
#include "ui/Label.h"

namespace morvel {

void ClickArea::init() {
    x = 0;
    y = 0;
    width = 0;
    height = 0;
}

void ClickArea::setBounds(int x_, int y_, int width_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
    height = int16_t(height_);
}

int ClickArea::isMouseOver() const { return mouseInRect(x, y, x + width, y + height); }

int ClickArea::pollClick() { return pollLatchedClick(clickLatch, x, y, width, height); }

} // namespace morvel
