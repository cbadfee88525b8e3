#pragma once
// The display with a real window. It lives in a library of its own, WINDOW_LIBRARY beside the
// machine's, loaded (with SDL and the libraries SDL brings) only when a window is about to
// open, so that a headless run never loads any of them. Opening it fails (null, and `error`
// says why) when that library cannot be loaded or where no window can be shown, for example
// without an X or Wayland server.
#include <memory>
#include <string>

#include "host/machine/Display.h"

namespace host {

std::unique_ptr<Display> openWindowDisplay(std::string& error);
// Where the window library is looked for.
std::string windowLibraryPath();

inline constexpr const char* WINDOW_LIBRARY = "morvel_window.so";
// The window library's one entry: a new display, owned by the caller, or null with `error` set.
inline constexpr const char* WINDOW_ENTRY = "morvelOpenWindowDisplay";
using WindowEntry = Display* (*)(std::string& error);

} // namespace host
