/*
 * Drops every picture and mode change; present reports false because no screen is ever drawn.
 */
#include "host/display/HeadlessDisplay.h"

namespace host {

void HeadlessDisplay::graphicsStarted(int, int) {}

void HeadlessDisplay::graphicsEnded() {}

bool HeadlessDisplay::present(const uint8_t*, int, int, const dos::DacEntry*, const uint8_t*) { return false; }

void HeadlessDisplay::pump(InputSink&) {}

} // namespace host
