/*
 * Rows are compared with the copy held here, and only those that differ are copied and widen a
 * single band, which grows across takes until drawn() empties it.
 */
#include "host/display/ShownFrame.h"

#include <algorithm>
#include <cstring>

namespace host {

bool ShownFrame::take(const uint8_t* pixels, int width, int height, const uint8_t* changedRows) {
    const size_t rowBytes = size_t(width);
    // forget() clears the bytes but not the dimensions, so the size test catches a forgotten frame
    // in an unchanged mode.
    if (width != width_ || height != height_ || frame_.size() != rowBytes * size_t(height)) {
        width_ = width;
        height_ = height;
        frame_.assign(pixels, pixels + rowBytes * size_t(height));
        staleAll();
        return true;
    }
    bool changed = false;
    for (int y = 0; y < height; ++y) {
        if (changedRows != nullptr && changedRows[y] == 0) continue;
        const uint8_t* from = pixels + size_t(y) * rowBytes;
        uint8_t* to = frame_.data() + size_t(y) * rowBytes;
        if (std::memcmp(to, from, rowBytes) == 0) continue;
        std::memcpy(to, from, rowBytes);
        mark(y, y);
        changed = true;
    }
    return changed;
}

void ShownFrame::staleAll() { mark(0, height_ - 1); }

ShownFrame::Band ShownFrame::stale() const {
    return Band{std::max(staleTop_, 0), std::min(staleBottom_, height_ - 1)};
}

void ShownFrame::drawn() {
    // Opposite extremes make the next mark(5, 5) give exactly 5 to 5.
    staleTop_ = NO_ROW;
    staleBottom_ = -1;
}

void ShownFrame::mark(int top, int bottom) {
    staleTop_ = std::min(staleTop_, top);
    staleBottom_ = std::max(staleBottom_, bottom);
}

} // namespace host
