// The browser machine's start: drive C: is the in-memory folder /C that the worker filled from
// the page's drive pack; the kernel runs from its home directory as on Linux, and the page is
// told when the machine powers off.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/Machine.h"
#include "host/web/WebDisplay.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

constexpr const char* DRIVE_ROOT = "/C";
constexpr const char* KERNEL_DIRECTORY = "C:\\MORVEL";
constexpr const char* KERNEL_FILE = "MORVEL.EXE";
constexpr int FAULT_STATUS = 1;
constexpr unsigned long SLOWEST = 60, FASTEST = 10'000'000;

// `--speed N`: input polls a second, as the Linux machine's option of that name.
uint32_t speedFrom(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--speed") != 0) continue;
        char* end = nullptr;
        const unsigned long value = std::strtoul(argv[i + 1], &end, 10);
        if (end != argv[i + 1] && *end == '\0' && value >= SLOWEST && value <= FASTEST) return uint32_t(value);
        std::fprintf(stderr, "morvel: the speed %s is not a number from %lu to %lu; %u is used\n", argv[i + 1],
                     SLOWEST, FASTEST, unsigned(host::MachineOptions::DEFAULT_SPEED));
    }
    return host::MachineOptions::DEFAULT_SPEED;
}

int boot(host::Machine& machine) {
    (void)machine;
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

} // namespace

int main(int argc, char** argv) {
    host::MachineOptions options;
    options.driveRoot = DRIVE_ROOT;
    options.terminal = false; // the page shows the text screen
    options.speed = speedFrom(argc, argv);
    auto display = std::make_unique<host::WebDisplay>();
    host::WebDisplay& page = *display;
    int status = FAULT_STATUS;
    {
        host::Machine machine(options, std::move(display));
        page.attach(machine.console());
        status = boot(machine);
        page.powerOff(status);
    }
    return status;
}
