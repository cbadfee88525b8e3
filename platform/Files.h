#pragma once
// DOS file and directory services on drive C (INT 21h 3Ch..47h, 6Ch).
// Paths use backslashes, may start with a drive letter, and may hold "." and "..";
// names match without regard to case.
#include <cstdint>
#include "platform/Errors.h"
#include "platform/FarPtr.h"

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

// File attributes, as a directory search reports them and takes them as a mask.
constexpr uint8_t ATTRIBUTE_READ_ONLY = 0x01, ATTRIBUTE_HIDDEN = 0x02, ATTRIBUTE_SYSTEM = 0x04,
                  ATTRIBUTE_VOLUME = 0x08, ATTRIBUTE_DIRECTORY = 0x10, ATTRIBUTE_ARCHIVE = 0x20;

// What a directory search writes into the disk transfer area (INT 21h 4Eh, 4Fh): 21 bytes of
// the search's own state, then the entry found. The name is "NAME.EXT" and a zero.
struct [[gnu::packed]] FindRecord {
    uint8_t search[21];
    uint8_t attribute;
    uint16_t time; // hours << 11 | minutes << 5 | seconds / 2
    uint16_t date; // (year - 1980) << 9 | month << 5 | day
    uint32_t size;
    char name[13];
};
static_assert(sizeof(FindRecord) == 43);

// The disk transfer area (INT 21h 1Ah, 2Fh): where a search writes its record. Each program
// starts with the 128 bytes at offset 80h of its prefix; its parent's area comes back when it
// ends or stays resident. A resident program searching inside an event sets an area of its
// own first and puts the one it found back afterwards.
void setTransferArea(FarPtr area);
FarPtr transferArea();

// The first entry of a directory that `pattern` names (INT 21h 4Eh): a path whose last part may
// hold "?" (any one character, or none at the end of the name or the extension) and "*" (the
// rest of the name or the extension), matched as DOS matches, its parts cut to 8 and 3
// characters. Plain files (read-only and archived among them) are always found; directories
// only when `attributes` holds ATTRIBUTE_DIRECTORY. The drive has no volume label, hidden or
// system files, and "." and ".." are not listed; a host name that is not of the form
// NAME.EXT (at most 8 and 3 characters) is no DOS name and is skipped. Entries come in the
// order of their names, upper-cased as DOS spells them. A directory that is not there is
// PathNotFound; no entry that matches is NoMoreFiles. The record goes to the transfer area,
// which must hold 43 bytes.
DosError findFirst(const char* pattern, uint8_t attributes);
// The next entry of the search whose record the transfer area holds (INT 21h 4Fh); after the
// last one, or for a record no search wrote, NoMoreFiles.
DosError findNext();

// The current directory as a full path, for example "C:\MORVEL" ("C:\" at the root).
// `buffer` receives at most `size` - 1 characters and a zero.
DosError getCurrentDirectory(char* buffer, unsigned size);
DosError changeDirectory(const char* path);

} // namespace dos
#pragma GCC visibility pop
