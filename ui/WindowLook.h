#pragma once
// Where the window's library generations differ, in one place: which drawing the window has,
// whether it can be resized, the width of the bottom bar's end segments, and the rows of the
// icon and the title text. The record's own fields follow the generation in Window.h.
#include "runtime/Generation.h"

namespace morvel {

struct WindowLook {
    bool glyphButtons;   // striped title bar, buttons drawn from glyphs with a pressed look
    bool rampColours;    // colours as ramp x 16 + shade (loadColors); else palette indices read at each draw
    bool resizable;      // pollResize and the smallest size
    int barSegmentEnd;   // the bottom bar's end segments run L+2..L+end and R-end..R-2
    int iconTop;         // icon row 0 at T + iconTop
    int textTop;         // title text baseline at T + textTop, its shadow one pixel right and down
};

#if MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT
inline constexpr WindowLook WINDOW_LOOK = {false, true, true, 14, 3, 15};
#elif MORVEL_LIBRARY == MORVEL_LIBRARY_INFO
inline constexpr WindowLook WINDOW_LOOK = {false, true, false, 19, 3, 15};
#else
inline constexpr WindowLook WINDOW_LOOK = {true, false, false, 14, 6, 18};
#endif

// Generations without their own palette-index drawing must have a ramp drawing and vice versa.
static_assert(WINDOW_LOOK.glyphButtons != WINDOW_LOOK.rampColours);

} // namespace morvel
