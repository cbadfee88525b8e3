/*
 * Writes each call's values from a reset mailbox cursor before making it; an event carries no
 * values, only its code and target vector.
 */
#include "DesktopCalls.h"

#include "protocol/Calls.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"

namespace morvel::desktop {

void setWorkArea(const Rect& area) {
    resetCursor();
    pushValue(area.x1);
    pushValue(area.y1);
    pushValue(area.x2);
    pushValue(area.y2);
    kernelCall(KF_SET_WORK_AREA);
}

void sendEvent(uint8_t vector, uint8_t code) {
    resetCursor();
    forwardedCall(code, vector);
}

} // namespace morvel::desktop
