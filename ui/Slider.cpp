/*
 * Maps a thumb offset to a value and back, and draws and drags the thumb. poll turns the pointer
 * position into a clamped offset and redraws, while setValue goes the other way. The value itself
 * is not stored: value computes it from thumb, height and the two end values. The caller assigns
 * topValue and bottomValue directly, and they and the height must be set before setValue.
 */
#include "ui/Slider.h"

#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"
#include "ui/PointerGuard.h"

namespace morvel {

namespace {

constexpr uint8_t BLACK = 0, GREY = 7, DARK_GREY = 8, WHITE = 15;

// A height of 110 allows offsets 0 to 100. The upper limit is applied last.
int clampThumb(int thumb, int height) {
    if (thumb < 0) thumb = 0;
    if (thumb > height - SLIDER_THUMB) thumb = height - SLIDER_THUMB;
    return thumb;
}

// Truncation toward zero, kept inside the 16-bit range the fields hold.
int truncated(float f) {
    // The range is tested before the conversion, because converting a float that does not fit into
    // an int is undefined in C++.
    if (!(f > -32768.0f)) return -32768; // also NaN
    if (f > 32767.0f) return 32767;
    return int(f);
}

} // namespace

// The top value may be the larger one: thumb 25, height 110, top 100 and bottom 0 give 100 + 25 *
// -100 / 100 = 75.
int sliderValue(int thumb, int height, int topValue, int bottomValue) {
    const float q = float(height - SLIDER_THUMB);
    if (q == 0.0f) return topValue; // a track without room has one position
    const float p = float(bottomValue - topValue);
    const float r = float(thumb) * p;
    const float s = r / q;
    const float result = float(topValue) + s;
    return truncated(result);
}

// The inverse of sliderValue, but both truncate, so a round trip can come back lower. With height
// 110 and values 0 to 3, value 1 gives thumb 33, and thumb 33 gives 0.99, cut to 0.
int sliderThumb(int value, int height, int topValue, int bottomValue) {
    const float p = float(bottomValue - topValue);
    if (p == 0.0f) return 0; // every value is at the top
    const float d = float(value - topValue);
    const float m = d * float(height - SLIDER_THUMB);
    return truncated(m / p);
}

// The end values are left as they were.
void Slider::init() {
    x = 0;
    y = 0;
    height = 0;
    lastOffset = SLIDER_NO_OFFSET;
    thumb = 0;
    dragX = 0;
    dragY = 0;
    thumbColor = GREY;
}

void Slider::setBounds(int x_, int y_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    height = int16_t(height_);
}

void Slider::draw() {
    // The height may have shrunk since the thumb was placed, so the offset is brought back onto
    // the track first.
    if (thumb > height - SLIDER_THUMB) thumb = int16_t(height - SLIDER_THUMB);
    PointerGuard guard;
    const int b = y + height, t = y + thumb;
    const uint8_t groove[4] = {DARK_GREY, BLACK, GREY, WHITE};
    // The groove is drawn in two pieces, above and below the thumb, so it never paints across the
    // thumb's face.
    for (int i = 0; i < 4; ++i) gfxLine(x + 8 + i, y, x + 8 + i, t, groove[i]);
    for (int i = 0; i < 4; ++i) gfxLine(x + 8 + i, t + 10, x + 8 + i, b, groove[i]);
    gfxLine(x + 8, y, x + 11, y, DARK_GREY);
    gfxLine(x + 8, b, x + 11, b, WHITE);
    gfxLine(x + 9, y + 1, x + 10, y + 1, BLACK);
    gfxLine(x + 9, b - 1, x + 10, b - 1, GREY);
    gfxBar(x, y, x + 7, b, FILL_SOLID, GREY);
    gfxBar(x + 12, y, x + 19, b, FILL_SOLID, GREY);
    gfxLine(x, t, x + 18, t, WHITE);
    gfxLine(x, t, x, t + 9, WHITE);
    gfxLine(x + 1, t + 9, x + 18, t + 9, DARK_GREY);
    gfxLine(x + 18, t + 8, x + 18, t + 1, DARK_GREY);
    gfxLine(x, t + 10, x + 19, t + 10, BLACK);
    gfxLine(x + 19, t + 9, x + 19, t + 1, BLACK);
    gfxBar(x + 1, t + 1, x + 17, t + 8, FILL_SOLID, thumbColor);
}

// A margin of 3 pixels around the control lets a drag go on when the pointer strays slightly off
// it.
int Slider::isMouseOver() const { return mouseInRect(x - 3, y - 3, x + 22, y + height + 3); }

void Slider::poll() {
    if (isMouseOver() == 0 || isLeftDown() == 0) return;
    int px = 0, py = 0;
    cachedMousePosition(px, py);
    dragX = int16_t(px);
    dragY = int16_t(py);
    const int16_t offset = int16_t(dragY - y);
    // A held but vertically still pointer causes no redraw.
    if (offset == lastOffset) return;
    lastOffset = offset;
    // Subtracting 5 centres the 10-pixel thumb on the pointer: offset 40 puts its top at 35, and
    // offset 3 is clamped to 0.
    thumb = int16_t(clampThumb(offset - 5, height));
    hidePointer();
    draw();
    showPointer();
}

int Slider::hasChanged() const { return lastOffset != thumb ? 1 : 0; }

int Slider::value() const { return sliderValue(thumb, height, topValue, bottomValue); }

void Slider::setValue(int v) {
    if (isLeftDown() != 0 && isMouseOver() != 0) return; // the user is dragging it
    // A value outside the range would put the thumb off the track.
    thumb = int16_t(clampThumb(sliderThumb(v, height, topValue, bottomValue), height));
    draw();
}

} // namespace morvel
