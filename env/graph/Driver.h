#pragma once
// The driver as a resident program: its hand-over with the kernel and its unloading.

namespace graph {

// Puts the vector back, confirms with 1 in `code` and gives the program's memory back.
void unloadDriver();

} // namespace graph
