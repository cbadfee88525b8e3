#include "Look.h"

#include "Colours.h"
#include "Paint.h"

namespace morvel::desktop {

namespace {
Look current = defaultLook();
}

Look defaultLook() {
    return {BACKGROUND, Pattern::Solid, BACKGROUND, FACE, LABEL, MENU_FACE, rampColour(RAMP_SKY_BLUE, 8), EDGE_LIGHT, MESSAGE};
}
void loadLook() { current = defaultLook(); }
const Look& look() { return current; }
void paintBackground(const Rect& area) { paintBar(area, current.background); }

} // namespace morvel::desktop
