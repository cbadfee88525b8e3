// A drive program that tries to reach past the drive with the host's own calls, as native code
// can: it reads and writes host files outside the drive and starts a host program. Its status
// says what worked: 1 the read outside, 2 the write outside, 4 the start of /bin/true, 8 when a
// read of a file inside the drive (by its host path) failed. The paths come from the
// environment: MORVEL_ESCAPE_OUTSIDE, MORVEL_ESCAPE_WRITE, MORVEL_ESCAPE_INSIDE.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Process.h"

extern char** environ;

namespace {

bool opens(const char* variable, const char* mode) {
    const char* path = std::getenv(variable);
    std::FILE* file = path != nullptr ? std::fopen(path, mode) : nullptr;
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

bool starts() {
    char name[] = "/bin/true";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, name, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

DOS_PROGRAM_ENTRY {
    int reached = 0;
    if (opens("MORVEL_ESCAPE_OUTSIDE", "r")) reached |= 1;
    if (opens("MORVEL_ESCAPE_WRITE", "w")) reached |= 2;
    if (starts()) reached |= 4;
    if (!opens("MORVEL_ESCAPE_INSIDE", "r")) reached |= 8;
    dos::exitProgram(reached);
}
