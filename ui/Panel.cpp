/*
 * Draws a bevelled rectangle whose shades are all offsets from one base colour. loadColors belongs
 * before draw, since it sets the base and turns the filling on.
 */
#include "ui/Panel.h"

#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"
#include "ui/RegistryColour.h"

namespace morvel {

void Panel::setBounds(int x_, int y_, int width_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
    height = int16_t(height_);
}

int Panel::isMouseOver() const { return mouseInRect(x, y, x + width, y + height); }

void Panel::loadColors() {
    base = uint8_t(registryColour(1) * 16 + 7);
    filled = 1;
}

void Panel::draw() const {
    if (filled) gfxBar(x, y, x + width, y + height, FILL_SOLID, uint8_t(base + 3));
    // The dark outline goes first and the light lines then cover its left and top edges. The top
    // line stops one pixel early, which leaves the right corner dark.
    gfxRectangle(x, y, x + width, y + height, uint8_t(base - 3));
    gfxLine(x, y, x, y + height, uint8_t(base + 6));
    gfxLine(x, y, x + width - 1, y, uint8_t(base + 6));
}

} // namespace morvel
