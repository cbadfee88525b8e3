#pragma once
// Starting the programs the kernel runs: the graphics driver at boot, and the programs of the
// process table. Paths are relative to the home directory.
#include <cstddef>

namespace morvel::kernel {

constexpr size_t PROGRAM_PATH_CHARS = 99;
constexpr size_t PROGRAM_DIRECTORY_BYTES = 256;
constexpr size_t DRIVER_DIRECTORY_BYTES = 262;
constexpr size_t PROGRAM_FILE_BYTES = 14; // 13 characters
constexpr size_t DRIVER_FILE_BYTES = 10;  // 9 characters
constexpr size_t HOME_TEXT_BYTES = 258;   // 257 characters

// Directory := home directory, a backslash and the path; the part after its last backslash
// moves to `file`. A path with a drive letter leaves both as they were. False, with both
// left as they were, when the path is longer than PROGRAM_PATH_CHARS or a part does not fit
// its buffer.
bool splitProgramPath(const char* path, char* directory, size_t directorySize, char* file, size_t fileSize);

// The home directory from the system block; the text lives until the next call.
const char* homeDirectory();

// 1 when the driver ran (whatever it answered), 0 when it could not be started.
int loadGraphicsDriver(const char* path);

// Program starting belongs to the process table, which registers what it starts; until that
// table serves programs, nothing is run and 0 is returned.
int startProgram(const char* path);

// Redraws pixel (0, 0) in its own colour, after a child program may have left the screen
// corner stale.
void refreshScreenCorner();

} // namespace morvel::kernel
