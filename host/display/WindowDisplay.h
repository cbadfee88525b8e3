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

// What a user sets for the window once (the command line and the settings file).
struct WindowSettings {
    // The multiple of the screen the window opens at; 0: the largest that fits the desktop.
    int scale = 0;
    // The picture fills the window at any factor, its aspect kept, instead of whole multiples.
    bool fit = false;
    bool fullscreen = false;  // at the start
    std::string shotsFolder;  // where Ctrl+F5 saves; empty: the current directory

    static constexpr int MAX_SCALE = 8;
};

std::unique_ptr<Display> openWindowDisplay(const WindowSettings& settings, std::string& error);

// Whether DISPLAY or WAYLAND_DISPLAY names a display server: without either no window can open.
bool displayServerNamed();
// Where the window library is looked for.
std::string windowLibraryPath();

inline constexpr const char* WINDOW_LIBRARY = "morvel_window.so";
// The window library's one entry: a new display, owned by the caller, or null with `error` set.
inline constexpr const char* WINDOW_ENTRY = "morvelOpenWindowDisplay";
using WindowEntry = Display* (*)(const WindowSettings& settings, std::string& error);

} // namespace host
