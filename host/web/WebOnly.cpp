// The parts of the Linux machine the browser machine has no use for: its screen is the page's
// canvas (host/web/WebDisplay.h), never a window of its own, and it takes no scripts, so it has
// no PNG writer (the page makes its screenshots from the canvas).
#include <string>

#include "host/Screenshot.h"
#include "host/WindowDisplay.h"

namespace host {

std::unique_ptr<Display> openWindowDisplay(std::string& error) {
    error = "the browser machine shows its screen in the page only";
    return nullptr;
}

bool writeIndexedPng(const std::string&, const uint8_t*, int, int, const dos::DacEntry*, int) { return false; }

} // namespace host
