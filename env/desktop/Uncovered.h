#pragma once
// What the desktop draws again when a window moved, hid or went and left a part of the screen
// out of date: the background there and every window that meets it, back to front. A window
// drawn again paints its whole self and saves what lies under it first, so the part grows by
// the place of each window drawn again until no window left as it is meets any of it: what
// such a window saves is then exactly what lies under it, and the windows left as they are
// (an animation among them) are not touched.
#include <cstdint>

#include "Rect.h"

namespace morvel::desktop {

constexpr int STACK_PLACES = 8; // as many as the kernel's window stack holds

// A place of the kernel's window stack, as the desktop reads it.
struct StackPlace {
    uint8_t vector = 0, window = 0;
    Rect rect;
};

struct UncoveredPlan {
    // Painted with the background: the part out of date, then the places of the windows
    // drawn again.
    Rect areas[STACK_PLACES + 1];
    int areaCount = 0;
    bool drawAgain[STACK_PLACES] = {}; // by place, 0 the back
};

bool meet(const Rect& a, const Rect& b);
// `places` from the back to the front.
UncoveredPlan planUncovered(const Rect& outOfDate, const StackPlace* places, int count);

} // namespace morvel::desktop
