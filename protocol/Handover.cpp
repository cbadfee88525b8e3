/*
 * Passes one far address from a program to the next through a small file: writeHandover stores it,
 * readHandover takes it back and deletes the file. versionAbove stands apart and compares version
 * texts as numbers.
 */
#include "protocol/Handover.h"

#include <cstdlib>

#include "platform/Files.h"

namespace morvel {

using dos::DosError;

DosError writeHandover(dos::FarPtr sharedRecord) {
    dos::FileHandle file = 0;
    if (DosError e = dos::openOrCreateFile(HANDOVER_FILE, dos::OpenMode::ReadWrite, file); e != DosError::None)
        return e;
    // Offset before segment, low byte first: 1234:0010 (hex) is stored as 10 00 34 12, the order
    // readHandover rebuilds.
    uint8_t bytes[4] = {uint8_t(sharedRecord.offset), uint8_t(sharedRecord.offset >> 8),
                        uint8_t(sharedRecord.segment), uint8_t(sharedRecord.segment >> 8)};
    uint16_t written = 0;
    DosError e = dos::writeFile(file, bytes, sizeof bytes, written);
    if (DosError closed = dos::closeFile(file); e == DosError::None) e = closed;
    if (e == DosError::None && written != sizeof bytes) e = DosError::DiskFull;
    // A file cut short would hand the next program a wrong address.
    if (e != DosError::None) dos::deleteFile(HANDOVER_FILE);
    return e;
}

DosError readHandover(dos::FarPtr& sharedRecord) {
    dos::FileHandle file = 0;
    if (DosError e = dos::openFile(HANDOVER_FILE, dos::OpenMode::Read, file); e != DosError::None) return e;
    uint8_t bytes[4] = {};
    uint16_t read = 0;
    DosError e = dos::readFile(file, bytes, sizeof bytes, read);
    dos::closeFile(file);
    // Deleting comes before the checks, so a failed or short read uses the file up too;
    // sharedRecord then keeps its old value.
    dos::deleteFile(HANDOVER_FILE);
    if (e != DosError::None) return e;
    if (read != sizeof bytes) return DosError::InvalidData;
    sharedRecord = dos::FarPtr{uint16_t(bytes[0] | bytes[1] << 8), uint16_t(bytes[2] | bytes[3] << 8)};
    return DosError::None;
}

// Equal numbers give false; 3.5 is above 3.25.
bool versionAbove(const char* required, const char* offered) {
    return std::strtod(required, nullptr) > std::strtod(offered, nullptr);
}

} // namespace morvel
