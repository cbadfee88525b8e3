#pragma once
// A piece of the screen the driver keeps in an extended-memory block, to be put back later.
// The handle is 0 whenever no block is held.
#include <cstdint>

#include "Rect.h"

namespace morvel::desktop {

struct SavedArea {
    uint16_t handle = 0;
    int x = 0, y = 0;

    bool save(const Rect& r);  // false when the driver had no block to give
    void restore();            // puts the pixels back and frees the block
    void drop();               // frees the block without drawing
    void release();            // at unload: frees the block only if the XMS manager still knows it
};

} // namespace morvel::desktop
