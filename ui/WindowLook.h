#pragma once
// Where the window's library generations differ, in one place. The switches decide which
// drawing the window has (ramp colours and the title bitmap, or registry colours and glyph
// buttons with a pressed look) and whether it can be resized, and with them which fields the
// record has; the numbers are the bottom bar's end segments and the rows of icon and title.
#include "runtime/Generation.h"

#define MORVEL_WINDOW_GLYPHS (MORVEL_LIBRARY == MORVEL_LIBRARY_309)
#define MORVEL_WINDOW_RAMPS (!MORVEL_WINDOW_GLYPHS)
#define MORVEL_WINDOW_RESIZE (MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT)

namespace morvel {

struct WindowLook {
    int barSegmentEnd; // the bottom bar's end segments run L+2..L+end and R-end..R-2
    int iconTop;       // icon row 0 at T + iconTop
    int textTop;       // title text baseline at T + textTop, its shadow one pixel right and down
};

#if MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT
inline constexpr WindowLook WINDOW_LOOK = {14, 3, 15};
#elif MORVEL_LIBRARY == MORVEL_LIBRARY_INFO
inline constexpr WindowLook WINDOW_LOOK = {19, 3, 15};
#else
inline constexpr WindowLook WINDOW_LOOK = {14, 6, 18};
#endif

} // namespace morvel
