#pragma once
// The graphics drivers the drive holds: the .EXE files of the folder that the Driver key's
// path names, found with a DOS directory search, in the order of their names. A file the
// kernel would refuse to start as its driver (the kernel itself, the mouse driver) is no
// choice and is left out.
#include <cstddef>

#include "platform/FarPtr.h"

namespace gfxset {

constexpr int MOST_DRIVERS = 8;
constexpr size_t DRIVER_NAME_CHARS = 12; // NAME.EXT
constexpr size_t DRIVER_PATH_CHARS = 79; // a registry value

struct DriverList {
    int count = 0;
    char names[MOST_DRIVERS][DRIVER_NAME_CHARS + 1] = {};
    char folder[DRIVER_PATH_CHARS + 1] = ""; // as the key names it, with its last backslash

    // The entry of that file name (without regard to case), or -1.
    int indexOf(const char* name) const;
    // The key's value for entry i: the folder and the name; false when it would not fit.
    bool pathOf(int i, char* out, size_t capacity) const;
};

// The folder part of a program path, its last backslash kept ("Data\Drivers\Graph\VGA.EXE"
// gives "Data\Drivers\Graph\"; "VGA.EXE" gives "").
void folderOf(const char* path, char* out, size_t capacity);
// A program path as the kernel compares them: one of this drive ("C:\...") as it is, any
// other below the home directory.
void fullDosPath(const char* path, const char* home, char* out, size_t capacity);
// Whether two program paths name the same file, as the kernel compares them.
bool samePath(const char* a, const char* b, const char* home);
// Whether the kernel would refuse `candidate` (a path as the registry holds it) as its driver:
// it names the kernel's own file or the mouse driver's, without regard to case.
bool refusedAsDriver(const char* candidate, const char* home, const char* kernelFile, const char* mouseDriver);

// Searches the folder of `driverPath` through the transfer area `area` (43 bytes of the
// caller's), the caller's own area put back afterwards.
void findDrivers(DriverList& list, const char* driverPath, const char* home, const char* mouseDriver,
                 dos::FarPtr area);

} // namespace gfxset
