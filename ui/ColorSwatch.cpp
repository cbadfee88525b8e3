/*
 * Draws a solid colour inside an outline of colour 0, and can refill the inside alone when the
 * colour changes. The bar is inset by one pixel on each side, so a refill leaves the outline as it
 * was.
 */
#include "ui/ColorSwatch.h"

#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"
#include "ui/PointerGuard.h"

namespace morvel {

void ColorSwatch::setBounds(int x_, int y_, int width_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
    height = int16_t(height_);
}

int ColorSwatch::isMouseOver() const { return mouseInRect(x, y, x + width, y + height); }

void ColorSwatch::draw() const {
    PointerGuard guard;
    gfxBar(x + 1, y + 1, x + width - 1, y + height - 1, FILL_SOLID, color);
    gfxRectangle(x, y, x + width, y + height, 0);
}

void ColorSwatch::setColor(int colour) {
    color = int16_t(colour);
    gfxBar(x + 1, y + 1, x + width - 1, y + height - 1, FILL_SOLID, color);
}

} // namespace morvel
