#pragma once
// The boot progress bar at the right end of the text screen's top line.
#include <cstdint>

namespace morvel::kernel {

constexpr int PROGRESS_CELLS = 10;

void showBootProgress(uint16_t cells);

} // namespace morvel::kernel
