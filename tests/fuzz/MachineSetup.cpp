#include "tests/fuzz/MachineSetup.h"

#include "host/machine/Display.h"
#include "host/machine/Machine.h"

namespace fuzz {

void powerOn(const std::string& driveRoot) {
    if (host::Machine::exists()) return;
    host::MachineOptions options;
    options.driveRoot = driveRoot;
    options.headless = true;
    options.terminal = false;
    options.mouse = false;
    // Reachable to the end: the machine is the platform under every later input.
    static host::Machine* machine = new host::Machine(options);
    (void)machine;
}

} // namespace fuzz
