#pragma once
// The display with a real window. Opening it fails (null, and `error` says why) where no
// window can be shown, for example without an X or Wayland server.
#include <memory>
#include <string>

#include "host/Display.h"

namespace host {

std::unique_ptr<Display> openWindowDisplay(std::string& error);

} // namespace host
