#pragma once
// The test events the probe program answers.
#include <cstdint>

namespace probe {
constexpr uint8_t ECHO = 40;              // pops v; pushes v + 1 and its own vector
constexpr uint8_t FORWARD_INT = 41;       // pops a peer vector and v; asks the peer to echo v by INT
constexpr uint8_t FORWARD_SIMULATED = 42; // the same through a simulated interrupt
constexpr uint8_t COUNTER = 43;           // pushes a count of its own calls
constexpr uint8_t AFTER_FREE_HOOK = 0x90; // raised from its unload after it freed its memory
constexpr int NOT_STARTED_STATUS = 9;     // exit status without a hand-over file
constexpr int EXIT_STATUS = 7;            // the exit program's status
constexpr uint8_t THROW_VECTOR = 0x97;    // hooked by the throwing program before it throws
constexpr uint16_t THROW_ANSWER = 0x5A17; // what its handler puts in AX
} // namespace probe
