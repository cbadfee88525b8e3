#pragma once
// The DOS machine a fuzz target's code runs on: headless, silent, with XMS, on a drive
// folder that the build names. Made once per process and kept to its end.
#include <string>

namespace fuzz {

// The machine, made on the first call, on `driveRoot`.
void powerOn(const std::string& driveRoot);

} // namespace fuzz
