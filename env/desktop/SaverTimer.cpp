/*
 * Computes the bouncing box's positions and decides when the saver starts and ends, from passed
 * values and the timer's own state alone.
 */
#include "SaverTimer.h"

namespace morvel::desktop {

namespace {
Rect placed(int x1, int y1) { return {x1, y1, x1 + BOX_SIDE - 1, y1 + BOX_SIDE - 1}; }
} // namespace

BouncingBox firstBox(const Rect& screen) {
    BouncingBox box;
    box.at = placed(screen.x1 + screen.width() / 2 - BOX_SIDE - 31, screen.y1 + screen.height() / 2 - BOX_SIDE - 17);
    box.dx = BOX_STEP;
    box.dy = BOX_STEP;
    box.colourIndex = 0;
    return box;
}

// A step that would cross an edge is stopped at it and the direction turned. With the right edge
// at 639, a box at 600 moving by 4 stays at 600 and next goes to 596. Hitting a corner turns both
// directions but moves the colour on once.
BouncingBox nextBox(const BouncingBox& box, const Rect& screen) {
    BouncingBox next = box;
    int x1 = box.at.x1 + box.dx, y1 = box.at.y1 + box.dy;
    bool bounced = false;
    if (x1 < screen.x1 || x1 + BOX_SIDE - 1 > screen.x2) {
        next.dx = -box.dx;
        x1 = x1 < screen.x1 ? screen.x1 : screen.x2 - BOX_SIDE + 1;
        bounced = true;
    }
    if (y1 < screen.y1 || y1 + BOX_SIDE - 1 > screen.y2) {
        next.dy = -box.dy;
        y1 = y1 < screen.y1 ? screen.y1 : screen.y2 - BOX_SIDE + 1;
        bounced = true;
    }
    next.at = placed(x1, y1);
    if (bounced) next.colourIndex = (box.colourIndex + 1) % BOX_COLOUR_COUNT;
    return next;
}

SaverStep SaverTimer::step(const saver::Settings& settings, int seconds, int inputs) {
    if (running_) {
        // While running, only a changed input count or the switch going off matters; the idle
        // seconds are not looked at.
        if (inputs == inputsAtStart_ && settings.on) return SaverStep::None;
        running_ = false;
        return SaverStep::End;
    }
    if (!settings.on || seconds < settings.minutes * saver::SECONDS_PER_MINUTE) return SaverStep::None;
    running_ = true;
    inputsAtStart_ = inputs;
    return SaverStep::Start;
}

} // namespace morvel::desktop
