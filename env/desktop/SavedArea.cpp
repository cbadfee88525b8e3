/*
 * Holds one saved block at a time: save frees an earlier block first, and restore, drop and
 * release leave the handle at 0, so repeating them does nothing.
 */
#include "SavedArea.h"

#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"

namespace morvel::desktop {

bool SavedArea::save(const Rect& r) {
    drop();
    handle = gfxSaveArea(r.x1, r.y1, r.x2, r.y2);
    x = r.x1;
    y = r.y1;
    return handle != 0;
}

void SavedArea::restore() {
    if (handle == 0) return;
    gfxPutArea(x, y, handle);
    drop();
}

void SavedArea::drop() {
    if (handle == 0) return;
    gfxFreeArea(handle);
    handle = 0;
}

void SavedArea::release() {
    if (handle != 0 && xmsBlockSizeKb(handle) != 0) gfxFreeArea(handle);
    handle = 0;
}

} // namespace morvel::desktop
