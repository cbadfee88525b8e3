// Until a window display is linked in, opening one fails; a real definition replaces this one.
#include "host/WindowDisplay.h"

namespace host {

[[gnu::weak]] std::unique_ptr<Display> openWindowDisplay(std::string& error) {
    error = "no window support built in";
    return nullptr;
}

} // namespace host
