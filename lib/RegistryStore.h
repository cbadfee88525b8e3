#pragma once
// Storing settings in the registry file, for a program whose settings must outlast a restart.
// The kernel keeps its copy of the registry in memory and never writes the file; a program
// that changed a key there (kernel function 56) stores the same change in the file with
// `store`, which the next boot reads.
//
// The file is never changed where it lies: the new text is written whole to
// "Data\MORVEL.NEW", committed to the disk and then put in the place of "Data\Morvel.reg" in
// one step (dos::replaceFile). A store that fails at any point, or a machine that goes off in
// the middle of one, leaves the old file whole; a later boot reads either it or the new one.
#include <cstddef>
#include "platform/Errors.h"

namespace morvel::RegistryStore {

constexpr const char* FILE_NAME = "Data\\Morvel.reg";
constexpr const char* NEW_FILE_NAME = "Data\\MORVEL.NEW";
constexpr size_t TEXT_BYTES = 20480; // the longest file the kernel reads

struct Setting {
    const char* keyPath;
    const char* value;
};

enum class Outcome : unsigned char {
    Stored,
    CannotRead,  // the file could not be read (error says why), or is longer than the kernel reads
    NoSuchKey,   // a key path is not in the file (failedKey names it); nothing stored
    TooLong,     // the text would grow past TEXT_BYTES; nothing stored
    CannotWrite, // the new file could not be written or put in place (error says why)
};

struct Result {
    Outcome outcome = Outcome::Stored;
    dos::DosError error = dos::DosError::None;
    const char* failedKey = nullptr;
};

// Reads the file from the current directory into `buffer` (at least TEXT_BYTES + 1 bytes),
// sets each setting in order as the kernel's update does, and stores the text.
Result store(const Setting* settings, size_t count, char* buffer, size_t bufferBytes);

// The value the file in the current directory holds for `keyPath`, as the next boot will
// read it (at most `size` - 1 characters and a zero; `buffer` as for store). False, with `out`
// empty, when the file cannot be read or lacks the key.
bool storedValue(const char* keyPath, char* out, size_t size, char* buffer, size_t bufferBytes);

// One line for the user: "Settings stored." or what went wrong, into `out` (at most
// `size` - 1 characters and a zero).
void describe(const Result& result, char* out, size_t size);

} // namespace morvel::RegistryStore
