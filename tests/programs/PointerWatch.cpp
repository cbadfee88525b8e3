// The pointer watch of BOXPROBE, HIDER and LOGWRITE (PointerWatch.h), and their empty hooks.
#include "PointerWatch.h"

#include "runtime/AppRuntime.h"

namespace morvel::pointerwatch {

void onSlice() {
    const CachedInput& in = runtime().cachedInput;
    // Where the pointer is, for every spot, before any spot acts.
    bool there[MAX_SPOTS];
    for (int i = 0; i < spotCount; ++i) there[i] = in.x == spots[i].x && in.y == spots[i].y;
    for (int i = 0; i < spotCount; ++i)
        if (there[i] && !spots[i].wasThere) spots[i].arrive();
    for (int i = 0; i < spotCount; ++i) spots[i].wasThere = there[i];
}

void nothing() {}

int onCloseQuery() { return 1; }

} // namespace morvel::pointerwatch
