#pragma once
// The kernel's start on the browser machine, for the page's worker and for node alike.

namespace host::web {

inline constexpr int FAULT_STATUS = 1; // the kernel could not be run

// Runs C:\MORVEL\MORVEL.EXE from its home directory on the machine that is current and gives
// its exit status; FAULT_STATUS, with the reason on standard error, when it cannot be run.
int runKernel();

} // namespace host::web
