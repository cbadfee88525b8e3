/*
 * Runs the kernel program inside the DOS machine and returns its exit status, or FAULT_STATUS with
 * a line on standard error when its directory or the program itself fails.
 */
#include "host/web/Kernel.h"

#include <cstdio>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace host::web {

namespace {

constexpr const char* KERNEL_DIRECTORY = "C:\\MORVEL";
constexpr const char* KERNEL_FILE = "MORVEL.EXE";

} // namespace

int runKernel() {
    // This comes before exec because KERNEL_FILE has no path of its own.
    if (dos::DosError e = dos::changeDirectory(KERNEL_DIRECTORY); e != dos::DosError::None) {
        std::fprintf(stderr, "morvel: %s: %s\n", KERNEL_DIRECTORY, dos::errorText(e));
        return FAULT_STATUS;
    }
    dos::ExecResult result;
    if (dos::DosError e = dos::exec(KERNEL_FILE, result); e != dos::DosError::None) {
        std::fprintf(stderr, "morvel: %s\\%s: %s\n", KERNEL_DIRECTORY, KERNEL_FILE, dos::errorText(e));
        return FAULT_STATUS;
    }
    return result.status;
}

} // namespace host::web
