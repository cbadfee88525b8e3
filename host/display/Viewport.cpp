/*
 * Places a screen inside a window area and maps area points back to screen pixels. fit() sets the
 * rectangle that screenX and screenY read, so it must run again when the area changes size. The
 * constructor fits the screen to its own size, which makes the mapping usable from the start.
 */
#include "host/display/Viewport.h"

#include <algorithm>
#include <cstdint>

namespace host {

namespace {

// The share of the desktop a new window may take, leaving room for panels and decorations.
constexpr int COMFORT_PERCENT = 90;

} // namespace

Viewport::Viewport(int screenWidth, int screenHeight, Scaling scaling)
    : screenWidth_(std::max(screenWidth, 1)), screenHeight_(std::max(screenHeight, 1)), scaling_(scaling) {
    fit(screenWidth_, screenHeight_);
}

void Viewport::fit(int areaWidth, int areaHeight) {
    areaWidth = std::max(areaWidth, 1);
    areaHeight = std::max(areaHeight, 1);
    // A 320x200 screen in 1000x700 gives min(3, 3) = 3, so 960x600 at (20, 50). An area smaller
    // than the screen gives 0 and goes to keepAspect.
    int scale = std::min(areaWidth / screenWidth_, areaHeight / screenHeight_);
    if (scale >= 1 && scaling_ == Scaling::WholeMultiples) {
        integer_ = true;
        rect_.width = screenWidth_ * scale;
        rect_.height = screenHeight_ * scale;
    } else {
        keepAspect(areaWidth, areaHeight);
        integer_ = rect_.width % screenWidth_ == 0 && rect_.height % screenHeight_ == 0 &&
                   rect_.width / screenWidth_ == rect_.height / screenHeight_;
    }
    rect_.x = (areaWidth - rect_.width) / 2;
    rect_.y = (areaHeight - rect_.height) / 2;
}

// The side that fits worse decides, the other follows the aspect.
void Viewport::keepAspect(int areaWidth, int areaHeight) {
    // Cross products compare the ratios without rounding: 1000x700 for 320x200 gives 200000
    // against 224000, so the width decides and the height becomes 625.
    if (int64_t(areaWidth) * screenHeight_ <= int64_t(areaHeight) * screenWidth_) {
        rect_.width = areaWidth;
        rect_.height = int(int64_t(areaWidth) * screenHeight_ / screenWidth_);
    } else {
        rect_.height = areaHeight;
        rect_.width = int(int64_t(areaHeight) * screenWidth_ / screenHeight_);
    }
    // In a very thin area the other side can round down to 0, and toScreen divides by it.
    rect_.width = std::max(rect_.width, 1);
    rect_.height = std::max(rect_.height, 1);
}

int Viewport::screenX(int areaX) const { return toScreen(areaX, rect_.x, rect_.width, screenWidth_); }
int Viewport::screenY(int areaY) const { return toScreen(areaY, rect_.y, rect_.height, screenHeight_); }

int Viewport::toScreen(int areaPosition, int viewStart, int viewLength, int screenLength) {
    int64_t offset = int64_t(areaPosition) - viewStart;
    if (offset < 0) return 0;
    int64_t pixel = offset * screenLength / viewLength;
    return int(std::min<int64_t>(pixel, screenLength - 1));
}

int Viewport::initialScale(int desktopWidth, int desktopHeight, int screenWidth, int screenHeight) {
    int roomWidth = desktopWidth * COMFORT_PERCENT / 100;
    int roomHeight = desktopHeight * COMFORT_PERCENT / 100;
    // A 1920x1080 desktop leaves 1728x972, so 320x200 gets min(5, 4) = 4.
    int scale = std::min(roomWidth / std::max(screenWidth, 1), roomHeight / std::max(screenHeight, 1));
    return std::max(scale, 1);
}

} // namespace host
