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

int ClickArea::pollClick() {
    const bool inside = isMouseOver() != 0;
    const bool down = inside && clickLatch != 0 && isLeftDown() != 0;
    const LabelClickStep step = labelClickStep(clickLatch, inside, down);
    clickLatch = step.latch;
    return step.clicked;
}

} // namespace morvel
