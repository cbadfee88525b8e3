// The part of the Linux machine the browser machine has no use for: it takes no scripts, so it
// has no PNG writer (the page makes its screenshots from the canvas, host/display/WebDisplay.h).
#include <string>

#include "host/machine/Screenshot.h"

namespace host {

bool writeIndexedPng(const std::string&, const uint8_t*, int, int, const dos::DacEntry*, int) { return false; }

} // namespace host
