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

// The desktop's look: its background colour, pattern and the pattern's lines.
constexpr const char* BACKGROUND_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Background Colour,";
constexpr const char* PATTERN_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Background Pattern,";
constexpr const char* LINES_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Pattern Colour,";
constexpr int PATTERN_COUNT = 3;
constexpr const char* PATTERNS[PATTERN_COUNT] = {"Solid", "Stripes", "Grid"};
constexpr int STRIPE_PERIOD = 4, GRID_PERIOD = 8; // a line where x or y % period is period - 1
// The desktop's defaults, for a key that is missing or holds no colour.
constexpr int DEFAULT_BACKGROUND = 147, DEFAULT_LINES = 148;

// A colour as the desktop reads it (blanks around the digits allowed, 0 to 255), or -1.
int colourValue(const char* text);
// The index of a pattern's name (without regard to case), or -1.
int patternIndex(const char* name);

// The index of a mode's name (without regard to case), or -1.
int modeIndex(const char* name);

// The file name of a program path ("Data\Drivers\Graph\VGA.EXE" gives "VGA.EXE").
const char* fileName(const char* path);

} // namespace gfxset
