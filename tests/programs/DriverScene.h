#pragma once
// What the driver scene program draws, for the test that checks its picture.
#include <cstdint>

namespace scene {
constexpr const char* DRIVER_DIRECTORY = "C:\\GRAPH";
constexpr uint8_t BACKGROUND = 1; // the standard dark blue
constexpr uint8_t RED = 4;
constexpr uint8_t YELLOW = 14;
constexpr uint8_t WHITE = 15;
constexpr uint8_t ORANGE = 200; // set by the program: 63, 32, 0
} // namespace scene
