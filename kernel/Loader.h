#pragma once
// Starting the programs the kernel runs: the graphics driver at boot, and the programs of the
// process table. Paths are relative to the home directory.
#include <cstddef>
#include <cstdint>

namespace morvel::kernel {

constexpr size_t PROGRAM_PATH_CHARS = 99;
constexpr size_t PROGRAM_DIRECTORY_BYTES = 256;
constexpr size_t DRIVER_DIRECTORY_BYTES = 262;
constexpr size_t PROGRAM_FILE_BYTES = 14; // 13 characters
constexpr size_t DRIVER_FILE_BYTES = 10;  // 9 characters
constexpr size_t HOME_TEXT_BYTES = 258;   // 257 characters

// Directory := home directory, a backslash and the path; the part after its last backslash
// moves to `file`. A path that starts with "C:\" names its place on the drive itself and is
// split the same way. Any other path with a drive letter, a path longer than
// PROGRAM_PATH_CHARS and a directory longer than its buffer leave both outputs as they were;
// a file name longer than its buffer leaves `file` as it was, so that no cut name is run.
// True when both were written.
bool splitProgramPath(const char* path, char* directory, size_t directorySize, char* file, size_t fileSize);

// The home directory from the system block; the text lives until the next call.
const char* homeDirectory();

// 1 when the driver ran (whatever it answered), 0 when it could not be started.
int loadGraphicsDriver(const char* path);

// Runs the program as a child and registers it in the process table when it stays resident.
// 1 when it ran (resident or not), 0 when it could not be started, the table was full or
// another start had not finished (a program starting one while it is being registered).
// A program asked for the start: a file that cannot be run is named in the message box once
// graphics run. The boot's own starts leave that to the machine's report.
enum class StartAsker : uint8_t { Boot, Program };
int startProgram(const char* path, StartAsker asker = StartAsker::Boot);

// Redraws pixel (0, 0) in its own colour, after a child program may have left the screen
// corner stale.
void refreshScreenCorner();

} // namespace morvel::kernel
