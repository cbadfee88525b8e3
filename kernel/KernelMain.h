#pragma once
// The whole life of the kernel: the boot log and set-up of every service, the main loop
// that gives every program its slice, and the shutdown with the farewell.
namespace morvel::kernel {

void kernelMain();

// The parts of kernelMain, in their order.
void boot();
void runMainLoop();
void runMainLoopRound(); // the input step and one round of the scheduler
void shutDown();

} // namespace morvel::kernel
