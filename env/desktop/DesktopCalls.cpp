#include "DesktopCalls.h"

#include "platform/Interrupts.h"
#include "platform/Trace.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace morvel::desktop {

namespace {

constexpr uint8_t KF_SET_WORK_AREA = 37;

} // namespace

void setWorkArea(const Rect& area) {
    resetCursor();
    pushValue(area.x1);
    pushValue(area.y1);
    pushValue(area.x2);
    pushValue(area.y2);
    kernelCall(KF_SET_WORK_AREA);
}

void sendEvent(uint8_t vector, uint8_t code) {
    Mailbox* m = currentMailbox();
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(m);
    resetCursor();
    m->code = code;
    m->target = vector;
    bool trace = dos::traceEnabled();
    if (trace) dos::traceCall(VEC_KERNEL, raw);
    dos::interrupt(VEC_KERNEL);
    if (trace) dos::traceReturn(VEC_KERNEL, raw);
    resetCursor();
}

} // namespace morvel::desktop
