/*
 * Flattens the pointer shapes into one zero-filled buffer of fixed size, transposing the row-first
 * pixels to column-first order.
 */
#include "tools/pointergen/PointerShapes.h"

namespace pointergen {

std::vector<uint8_t> pointerFileBytes(const PointerShapes& set) {
    std::vector<uint8_t> bytes(FILE_BYTES, 0);
    for (size_t n = 0; n < set.shapes.size(); ++n) {
        const PointerShape& shape = set.shapes[n];
        uint8_t* out = bytes.data() + SHAPE_BYTES * n;
        // For shape 1, pixel (2, 3) lands at byte 627 + 2 * 25 + 3 = 680.
        for (int dx = 0; dx < SHAPE_SIZE; ++dx)
            for (int dy = 0; dy < SHAPE_SIZE; ++dy) out[dx * SHAPE_SIZE + dy] = shape.pixels[size_t(dy)][size_t(dx)];
        out[HOT_X_BYTE] = shape.hotX;
        out[HOT_Y_BYTE] = shape.hotY;
    }
    return bytes;
}

} // namespace pointergen
