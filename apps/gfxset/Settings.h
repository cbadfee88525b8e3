#pragma once
// What the panel lets the user change, as the registry holds it: the screen mode the kernel
// sets at boot ("[Display],Resolution"). A change is chosen on the page, and Apply (or Ok)
// sets it in the kernel's copy and stores it in the registry file; the screen takes the new
// mode at the next start, since the kernel and every program laid out their windows for the
// mode in use.
#include <cstddef>

namespace gfxset {

constexpr const char* RESOLUTION_KEY = "[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,";
constexpr const char* DRIVER_KEY = "[HKEY_LOCAL_MACHINE]|[Config]|[Display],Driver,";
constexpr int MODE_COUNT = 4;
// The graphics driver's modes, as the Resolution key and the driver name them.
constexpr const char* MODES[MODE_COUNT] = {"640x480x256", "800x600x256", "1024x768x256", "640x480x16"};

// The index of a mode's name (without regard to case), or -1.
int modeIndex(const char* name);

// The file name of a program path ("Data\Drivers\Graph\VGA.EXE" gives "VGA.EXE").
const char* fileName(const char* path);

} // namespace gfxset
