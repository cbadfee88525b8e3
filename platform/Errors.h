#pragma once
// DOS error codes (INT 21h, carry set, code in AX) and their description texts.
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

enum class DosError : uint16_t {
    None = 0,
    InvalidFunction = 1,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    ArenaTrashed = 7,
    NotEnoughMemory = 8,
    InvalidBlock = 9,
    BadEnvironment = 10,
    InvalidFormat = 11,
    InvalidAccess = 12,
    InvalidData = 13,
    InvalidDrive = 15,
    CurrentDirectory = 16,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    WriteFault = 29, // the disk took nothing more
    DiskFull = 39, // a write stored fewer bytes than asked
    FileExists = 80,
};

// The system's description of an error, as the standard error report prints it.
const char* errorText(DosError error);

// The standard error report: "prefix: description" and a line end, on the console.
void reportError(const char* prefix, DosError error);

} // namespace dos
#pragma GCC visibility pop
