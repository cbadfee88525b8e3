#pragma once
// The hand-over file QMPTR.DAT: the 4-byte far address of the kernel's shared record (offset
// word, then segment word, little-endian), written by the kernel in the directory of the
// program it starts and read and deleted by that program.
#include <cstdint>
#include "platform/Errors.h"
#include "platform/FarPtr.h"

namespace morvel {

constexpr const char* HANDOVER_FILE = "QMPTR.DAT";
constexpr uint8_t ANSWER_TOO_OLD = 1;
constexpr uint8_t ANSWER_RESIDENT = 255;
constexpr uint8_t ANSWER_TAG = 20;

// Creates the file or opens it without truncating it, and writes the 4 bytes.
dos::DosError writeHandover(dos::FarPtr sharedRecord);
// Reads the 4 bytes and deletes the file.
dos::DosError readHandover(dos::FarPtr& sharedRecord);

// Whether a program that requires `required` refuses the kernel version `offered`. The
// versions compare as decimal numbers, the standard text-to-floating-point way: "3.9" is
// above "3.11".
bool versionAbove(const char* required, const char* offered);

} // namespace morvel
