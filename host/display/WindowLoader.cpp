/*
 * Finds the window library, loads it and calls its entry to make the display. The handle is kept
 * after the first successful load, so later calls go straight to the entry lookup; a failed load
 * leaves it null and the next call tries again.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "host/display/WindowDisplay.h"

namespace host {

namespace {

constexpr const char* NO_SERVER = "no X or Wayland server reachable";

} // namespace

// Beside the machine's library, wherever that was loaded from.
std::string windowLibraryPath() {
    Dl_info info{};
    // Without an answer the bare name is returned, and dlopen then searches its usual library
    // directories.
    if (::dladdr(reinterpret_cast<const void*>(&openWindowDisplay), &info) == 0 || info.dli_fname == nullptr)
        return WINDOW_LIBRARY;
    return (std::filesystem::path(info.dli_fname).parent_path() / WINDOW_LIBRARY).string();
}

namespace {

std::string loadError(const char* fallback) {
    // dlerror() clears its message when read, so the pointer is fetched once.
    const char* why = ::dlerror();
    return std::string("cannot load the window library: ") + (why != nullptr ? why : fallback);
}

std::unique_ptr<Display> loadWindowDisplay(const WindowSettings& settings, std::string& error) {
    // Kept for the rest of the process: SDL's libraries are not made to be unloaded.
    static void* library = nullptr;
    if (library == nullptr) {
        const std::string path = windowLibraryPath();
        // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of at a
        // later call.
        library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            error = loadError(path.c_str());
            return nullptr;
        }
    }
    auto open = reinterpret_cast<WindowEntry>(::dlsym(library, WINDOW_ENTRY));
    if (open == nullptr) {
        error = loadError(WINDOW_ENTRY);
        return nullptr;
    }
    return std::unique_ptr<Display>(open(settings, error));
}

} // namespace

bool displayServerNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

std::unique_ptr<Display> openWindowDisplay(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<Display> display = loadWindowDisplay(settings, error);
    // With no server named, that reason replaces the loader's.
    if (!display && !displayServerNamed()) error = NO_SERVER;
    return display;
}

} // namespace host
