// The browser machine's start: drive C: is the in-memory folder /C that the worker filled from
// the page's drive pack; the kernel runs from its home directory as on Linux, and the page is
// told when the machine powers off.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/display/WebDisplay.h"
#include "host/machine/Machine.h"
#include "host/web/Kernel.h"

namespace {

constexpr const char* DRIVE_ROOT = "/C";

// `--speed N`: input polls a second, as the Linux machine's option of that name.
uint32_t speedFrom(int argc, char** argv) {
    using host::MachineOptions;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--speed") != 0) continue;
        char* end = nullptr;
        const unsigned long value = std::strtoul(argv[i + 1], &end, 10);
        if (end != argv[i + 1] && *end == '\0' && value >= MachineOptions::MIN_SPEED &&
            value <= MachineOptions::MAX_SPEED)
            return uint32_t(value);
        std::fprintf(stderr, "morvel: the speed %s is not a number from %u to %u; %u is used\n", argv[i + 1],
                     unsigned(MachineOptions::MIN_SPEED), unsigned(MachineOptions::MAX_SPEED),
                     unsigned(MachineOptions::DEFAULT_SPEED));
    }
    return host::MachineOptions::DEFAULT_SPEED;
}

} // namespace

int main(int argc, char** argv) {
    host::MachineOptions options;
    options.driveRoot = DRIVE_ROOT;
    options.terminal = false; // the page shows the text screen
    options.speed = speedFrom(argc, argv);
    auto display = std::make_unique<host::WebDisplay>();
    host::WebDisplay& page = *display;
    host::Machine machine(options, std::move(display));
    page.attach(machine.console());
    const int status = machine.powerOff(host::web::runKernel());
    page.powerOff(status);
    return status;
}
