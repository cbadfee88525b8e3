/*
 * Implements the display calls as no-ops: nothing is drawn and no input is delivered.
 */
#include "host/HeadlessDisplay.h"

namespace host {

void HeadlessDisplay::graphicsStarted(int, int) {}

void HeadlessDisplay::graphicsEnded() {}

void HeadlessDisplay::present(const uint8_t*, int, int, const dos::DacEntry*) {}

void HeadlessDisplay::pump(InputSink&) {}

} // namespace host
