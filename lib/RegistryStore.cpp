/*
 * Changes values in the registry file by editing a copy in the caller's buffer and then swapping a
 * new file in. store and storedValue both start with readText, which checks the file and leaves a
 * zero-terminated text for RegistryText to work on in place. store makes all its edits in memory
 * before writeText touches the disk, so a setting that fails leaves the file alone. The outcome
 * travels back as a Result, which describe turns into a line for the user.
 */
#include "lib/RegistryStore.h"

#include <cstdint>
#include <cstring>

#include "lib/RegistryText.h"
#include "platform/Files.h"

namespace morvel::RegistryStore {
namespace {

using dos::DosError;

// Must fit the uint16_t count that writeAll passes on; a full text of 20480 bytes goes out in five
// pieces.
constexpr uint16_t WRITE_PIECE = 4096;

Result failure(Outcome outcome, DosError error = DosError::None, const char* key = nullptr) {
    return Result{outcome, error, key};
}

// The whole file, zero-terminated; CannotRead when it is longer than the kernel reads.
Result readText(char* buffer, size_t& length) {
    dos::FileHandle file = 0;
    if (DosError e = dos::openFile(FILE_NAME, dos::OpenMode::Read, file); e != DosError::None)
        return failure(Outcome::CannotRead, e);
    uint32_t size = 0;
    DosError e = dos::fileLength(file, size);
    // Checked before the size is narrowed to uint16_t and before anything is read, as the buffer
    // need only hold TEXT_BYTES and a zero.
    if (e == DosError::None && size > TEXT_BYTES) e = DosError::InvalidData;
    uint16_t done = 0;
    if (e == DosError::None) e = dos::readFile(file, buffer, uint16_t(size), done);
    dos::closeFile(file);
    // A short read is an error, because store would otherwise write back a text that lacks its
    // end.
    if (e == DosError::None && done != size) e = DosError::InvalidData;
    if (e != DosError::None) return failure(Outcome::CannotRead, e);
    buffer[size] = '\0';
    // A zero within the text ends it for the kernel's reader; storing what follows it is
    // refused rather than lost.
    if (std::memchr(buffer, '\0', size) != nullptr) return failure(Outcome::CannotRead, DosError::InvalidData);
    length = size;
    return Result{};
}

DosError writeAll(dos::FileHandle file, const char* text, size_t length) {
    size_t written = 0;
    while (written < length) {
        const uint16_t piece = uint16_t(length - written < WRITE_PIECE ? length - written : WRITE_PIECE);
        uint16_t done = 0;
        if (DosError e = dos::writeFile(file, text + written, piece, done); e != DosError::None) return e;
        // Fewer bytes taken without an error count as a full disk. A text of 10000 bytes goes out
        // as 4096, 4096 and 1808.
        if (done != piece) return DosError::DiskFull;
        written += piece;
    }
    return dos::commitFile(file);
}

// The new file whole and on the disk, then in the old one's place. On any failure the new
// file is taken away again (as far as the drive still lets it) and the old one is untouched.
Result writeText(const char* text, size_t length) {
    dos::FileHandle file = 0;
    if (DosError e = dos::createFile(NEW_FILE_NAME, file); e != DosError::None) return failure(Outcome::CannotWrite, e);
    DosError e = writeAll(file, text, length);
    // Closed even after a failed write, and before the replacement; its own error counts only when
    // none came earlier.
    const DosError closed = dos::closeFile(file);
    if (e == DosError::None) e = closed;
    if (e == DosError::None) e = dos::replaceFile(NEW_FILE_NAME, FILE_NAME);
    if (e != DosError::None) {
        dos::deleteFile(NEW_FILE_NAME);
        return failure(Outcome::CannotWrite, e);
    }
    return Result{};
}

// `at` must be below `size`, since the closing zero goes to out[at]. The result is the place of
// that zero, where the next call goes on. Text that does not fit is cut: a size of 10 keeps
// "Settings ".
size_t append(char* out, size_t size, size_t at, const char* text) {
    while (*text != '\0' && at + 1 < size) out[at++] = *text++;
    out[at] = '\0';
    return at;
}

} // namespace

bool storedValue(const char* keyPath, char* out, size_t size, char* buffer, size_t bufferBytes) {
    if (size == 0) return false;
    out[0] = '\0';
    size_t length = 0;
    if (buffer == nullptr || bufferBytes < TEXT_BYTES + 1 || readText(buffer, length).outcome != Outcome::Stored)
        return false;
    const RegistryText::Place place = RegistryText::find(buffer, keyPath);
    // An entry at the very end of the text with no separator counts as missing, while an empty
    // value is found and gives true.
    if (!place.found || !place.hasSeparator) return false;
    const size_t n = place.valueLength < size - 1 ? place.valueLength : size - 1;
    std::memcpy(out, buffer + place.valueStart, n);
    out[n] = '\0';
    return true;
}

Result store(const Setting* settings, size_t count, char* buffer, size_t bufferBytes) {
    if (buffer == nullptr || bufferBytes < TEXT_BYTES + 1) return failure(Outcome::CannotRead, DosError::NotEnoughMemory);
    size_t length = 0;
    if (Result r = readText(buffer, length); r.outcome != Outcome::Stored) return r;
    // Later settings work on the text the earlier ones left, and the limit holds after each: at
    // 20475 bytes a value that grows by 8 fails, even if the next would shrink by 10.
    for (size_t i = 0; i < count; ++i) {
        switch (RegistryText::setValue(buffer, TEXT_BYTES, settings[i].keyPath, settings[i].value)) {
        case RegistryText::Change::Changed: break;
        // The result points at the caller's own key string, which must outlive it.
        case RegistryText::Change::NotFound: return failure(Outcome::NoSuchKey, DosError::None, settings[i].keyPath);
        case RegistryText::Change::TextFull: return failure(Outcome::TooLong);
        }
    }
    // Measured again, because the length readText gave no longer holds once a value has changed
    // its length.
    return writeText(buffer, std::strlen(buffer));
}

void describe(const Result& result, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    out[0] = '\0';
    size_t at = 0;
    switch (result.outcome) {
    case Outcome::Stored: append(out, size, 0, "Settings stored."); return;
    case Outcome::CannotRead: at = append(out, size, 0, "Cannot read Data\\Morvel.reg: "); break;
    case Outcome::NoSuchKey: append(out, size, 0, "Not stored: a key is missing in Data\\Morvel.reg"); return;
    case Outcome::TooLong:
        // The number is written out here, so it has to change together with TEXT_BYTES.
        append(out, size, 0, "Not stored: Data\\Morvel.reg would pass 20480 bytes");
        return;
    case Outcome::CannotWrite: at = append(out, size, 0, "Not stored: "); break;
    }
    append(out, size, at, dos::errorText(result.error));
}

} // namespace morvel::RegistryStore
