#pragma once
// DOS file and directory services on drive C (INT 21h 3Ch..47h, 6Ch).
// Paths use backslashes, may start with a drive letter, and may hold "." and "..";
// names match without regard to case.
#include <cstdint>
#include "platform/Errors.h"

#pragma GCC visibility push(default)
namespace dos {

using FileHandle = uint16_t;

enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

constexpr unsigned MAX_PATH = 80; // "C:\" + 64 characters of directory + name, zero included

DosError openFile(const char* path, OpenMode mode, FileHandle& handle);
// Opens the file, or creates it when it is missing; an existing file keeps its contents.
DosError openOrCreateFile(const char* path, OpenMode mode, FileHandle& handle);
// Creates the file, or empties it when it exists.
DosError createFile(const char* path, FileHandle& handle);
DosError readFile(FileHandle handle, void* buffer, uint16_t count, uint16_t& done);
DosError writeFile(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done);
DosError seekFile(FileHandle handle, int32_t offset, SeekFrom from, uint32_t& position);
DosError fileLength(FileHandle handle, uint32_t& length);
DosError closeFile(FileHandle handle);
// Writes what DOS holds of an open file out to the disk (INT 21h 68h), so that a machine
// that goes off afterwards keeps every byte written before.
DosError commitFile(FileHandle handle);
DosError deleteFile(const char* path);
// Puts the file `from` in the place of the file `to` in one step: at every moment `to` names
// either the old file whole or the new one whole, and afterwards `from` is gone. `to` may be
// missing. A service of this machine that DOS lacks: its rename (INT 21h 56h) refuses a name
// that exists, and a delete followed by a rename leaves a moment with no file at all.
// A read-only `to`, a directory or a device is AccessDenied.
DosError replaceFile(const char* from, const char* to);

// The current directory as a full path, for example "C:\MORVEL" ("C:\" at the root).
// `buffer` receives at most `size` - 1 characters and a zero.
DosError getCurrentDirectory(char* buffer, unsigned size);
DosError changeDirectory(const char* path);

} // namespace dos
#pragma GCC visibility pop
