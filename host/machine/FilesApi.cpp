// The file services of platform/Files.h: drive C: of the current machine.
#include "platform/Files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/machine/Drive.h"
#include "host/machine/Machine.h"
#include "host/machine/Programs.h"
#include "platform/Memory.h"
#include "host/machine/VideoAdapter.h"

namespace dos {

namespace {
// Looked up anew at each call, so that nothing here holds on to the drive of a machine that has
// ended. The file services need a current machine.
host::Drive& drive() { return host::Machine::current().drive(); }
} // namespace

DosError openFile(const char* path, OpenMode mode, FileHandle& handle) { return drive().open(path, mode, handle); }

DosError openOrCreateFile(const char* path, OpenMode mode, FileHandle& handle) {
    return drive().openOrCreate(path, mode, handle);
}

DosError createFile(const char* path, FileHandle& handle) { return drive().create(path, handle); }

DosError readFile(FileHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    DosError e = drive().read(handle, buffer, count, done);
    // Runs whether or not the read succeeded, which is why the error is kept in a variable first.
    // It covers the bytes delivered, not those asked for: a request for 512 that yields 100
    // reports 100.
    host::Machine::current().video().stored(buffer, done); // a read straight onto the screen is seen
    return e;
}

DosError writeFile(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    return drive().write(handle, buffer, count, done);
}

DosError seekFile(FileHandle handle, int32_t offset, SeekFrom from, uint32_t& position) {
    return drive().seek(handle, offset, from, position);
}

DosError fileLength(FileHandle handle, uint32_t& length) { return drive().length(handle, length); }

DosError closeFile(FileHandle handle) { return drive().close(handle); }

DosError commitFile(FileHandle handle) { return drive().commit(handle); }

DosError deleteFile(const char* path) { return drive().remove(path); }

DosError replaceFile(const char* from, const char* to) { return drive().replace(from, to); }

void setTransferArea(FarPtr area) { host::Machine::current().programs().setTransferArea(area); }

FarPtr transferArea() { return host::Machine::current().programs().transferArea(); }

namespace {
// The search record is an overlay on the program's transfer area, fetched again for each call, so
// a program that moves the area between two calls also moves to another record.
FindRecord* searchRecord() { return farObject<FindRecord>(transferArea()); }
} // namespace

DosError findFirst(const char* pattern, uint8_t attributes) {
    FindRecord* record = searchRecord();
    // A transfer area that gives no object to write to ends the search here, before the record is
    // dereferenced.
    if (record == nullptr) return DosError::InvalidFunction;
    return drive().findFirst(pattern, attributes, *record);
}

// Continues from what the record in the transfer area holds, so a findFirst must have filled that
// same area before.
DosError findNext() {
    FindRecord* record = searchRecord();
    if (record == nullptr) return DosError::InvalidFunction;
    return drive().findNext(*record);
}

DosError getCurrentDirectory(char* buffer, unsigned size) {
    // A size of 0 must be turned away here, because size - 1 below would wrap to the largest
    // unsigned value and the copy would overrun the buffer.
    if (buffer == nullptr || size == 0) return DosError::InvalidFunction;
    const std::string directory = drive().currentDirectory();
    // One byte is kept for the terminator. A path too long is cut without an error: with size 4,
    // "GAMES" comes back as "GAM" and the result is still None.
    const size_t n = std::min<size_t>(directory.size(), size - 1);
    std::memcpy(buffer, directory.data(), n);
    buffer[n] = '\0';
    return DosError::None;
}

DosError changeDirectory(const char* path) { return drive().changeDirectory(path); }

} // namespace dos
