/*
 * Turns a one-byte request code into an interrupt on a mailbox the caller has already filled. The
 * call functions differ just in vector and target and meet in call(), which raises the interrupt
 * through traced(). simulateInterrupt() takes the same traced path but leaves code, target and
 * cursor alone.
 */
#include "protocol/Calls.h"

#include "platform/Interrupts.h"
#include "platform/Trace.h"
#include "protocol/Mailbox.h"

namespace morvel {

namespace {

const uint8_t* raw() { return reinterpret_cast<const uint8_t*>(currentMailbox()); }

template <class Raise>
void traced(uint8_t vector, Raise raise) {
    // Read once, so that a call traced on entry is also traced on return if the setting changes
    // meanwhile.
    bool trace = dos::traceEnabled();
    if (trace) dos::traceCall(vector, raw());
    raise();
    if (trace) dos::traceReturn(vector, raw());
}

void call(uint8_t vector, uint8_t code, uint8_t target) {
    Mailbox* m = currentMailbox();
    m->code = code;
    m->target = target;
    traced(vector, [vector] { dos::interrupt(vector); });
    resetCursor();
}

} // namespace

void kernelCall(uint8_t function) { call(VEC_KERNEL, function, VEC_KERNEL); }
void graphicsCall(uint8_t operation) { call(VEC_GRAPHICS, operation, VEC_GRAPHICS); }
void graphicsCallViaKernel(uint8_t operation) { forwardedCall(operation, VEC_GRAPHICS); }
void desktopCall(uint8_t event) { forwardedCall(event, VEC_FIRST_PROGRAM); }
void forwardedCall(uint8_t code, uint8_t target) { call(VEC_KERNEL, code, target); }

void simulateInterrupt(uint8_t vector) {
    traced(vector, [vector] { dos::simulatedInterrupt(vector); });
}

} // namespace morvel
