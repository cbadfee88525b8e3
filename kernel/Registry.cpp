/*
 * Holds the whole registry text in memory and answers key lookups and value changes on it. The
 * text comes from the file or from a caller's bytes, and has to be there before a lookup can find
 * anything. Changes are made in the memory text alone; nothing here writes them to disk. A change
 * of length also needs the scratch buffer handed over beforehand.
 */
#include "kernel/Registry.h"

#include <cstring>
#include <initializer_list>
#include "lib/RegistryText.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace morvel::Registry {
namespace {

constexpr const char* NOT_FOUND_BEFORE = "Subfunction ";
constexpr const char* NOT_FOUND_AFTER = " not found in registery";
constexpr const char* OPEN_FAILED = "Error Opening Registry";
constexpr const char* FILE_TOO_LONG = "Registry file longer than 20480 bytes. Morvel aborted.";
constexpr uint8_t FAILURE_STATUS = 1;
constexpr char ENTRY_MARK = ',';

char registryText[AREA_BYTES];
char result[RESULT_BYTES];
uint8_t* scratchBuffer = nullptr;

// The three parts share one limit of MAX_VALUE characters, so a long key in the middle can push
// out the end of the message.
void setResult(const char* first, const char* second = "", const char* third = "") {
    size_t length = 0;
    for (const char* part : {first, second, third})
        for (const char* s = part; *s != '\0' && length < MAX_VALUE; ++s) result[length++] = *s;
    result[length] = '\0';
}

// The new value as it will be stored: cut at a comma and at MAX_VALUE characters, and
// copied first, because the caller may hand us text from the scratch buffer.
size_t takeValue(const char* value, char (&out)[RESULT_BYTES]) {
    // A null value counts as empty, and "8,5" is stored as "8", since a comma would otherwise end
    // the entry early.
    size_t length = 0;
    for (const char* s = value != nullptr ? value : ""; *s != '\0' && *s != ENTRY_MARK && length < MAX_VALUE; ++s)
        out[length++] = *s;
    out[length] = '\0';
    return length;
}

// The text behind the old value moves by the difference in length, through the scratch.
void rebuild(size_t start, size_t oldLength, const char* value, size_t newLength) {
    // With 20 characters of text, start 5, an old length of 3 and a new one of 5, the tail from 8
    // moves to 10: 13 bytes with the zero, giving 22 characters. The scratch must hold the whole
    // text and its zero.
    size_t textLength = std::strlen(registryText);
    std::memcpy(scratchBuffer, registryText, textLength + 1);
    std::memcpy(registryText + start, value, newLength);
    size_t tail = start + oldLength;
    std::memcpy(registryText + start + newLength, scratchBuffer + tail, textLength + 1 - tail);
}

// Ends the program, so load returns only with the complete text in place; callers close their file
// first.
[[noreturn]] void fail(const char* message) {
    dos::consolePrint(message);
    dos::consolePrint("\n");
    dos::exitProgram(FAILURE_STATUS);
}

} // namespace

void load() {
    dos::FileHandle file = 0;
    if (dos::openFile(FILE_NAME, dos::OpenMode::Read, file) != dos::DosError::None) fail(OPEN_FAILED);
    uint32_t length = 0;
    if (dos::fileLength(file, length) != dos::DosError::None) {
        dos::closeFile(file);
        fail(OPEN_FAILED);
    }
    // Checked before the read, which takes a 16-bit count and fills a fixed buffer.
    if (length > TEXT_BYTES) {
        dos::closeFile(file);
        fail(FILE_TOO_LONG);
    }
    uint16_t done = 0;
    dos::DosError read = dos::readFile(file, registryText, uint16_t(length), done);
    dos::closeFile(file);
    registryText[read == dos::DosError::None ? done : 0] = '\0';
    // A short read counts as a failure too, so a partial registry is not used.
    if (read != dos::DosError::None || done != length) fail(OPEN_FAILED);
}

bool loadText(const char* bytes, size_t length) {
    if (length > TEXT_BYTES) return false;
    std::memcpy(registryText, bytes, length);
    registryText[length] = '\0';
    return true;
}

// The returned text is overwritten by the next lookup. A missing key gives a message naming the
// part not found, not null or an empty text.
const char* lookup(const char* keyPath) {
    const RegistryText::Place place = RegistryText::find(registryText, keyPath);
    if (!place.found) {
        setResult(NOT_FOUND_BEFORE, place.missing, NOT_FOUND_AFTER);
        return result;
    }
    size_t length = place.valueLength;
    if (length > MAX_VALUE) length = MAX_VALUE;
    std::memcpy(result, registryText + place.valueStart, length);
    result[length] = '\0';
    return result;
}

UpdateResult update(const char* keyPath, const char* value) {
    const RegistryText::Place place = RegistryText::find(registryText, keyPath);
    // An entry cut off right behind its "=" has no separator and so no place for a value.
    if (!place.found || !place.hasSeparator) return UpdateResult::NotFound;
    char newValue[RESULT_BYTES];
    size_t newLength = takeValue(value, newValue);
    size_t start = place.valueStart;
    size_t oldLength = place.valueLength;
    // An equal length is overwritten in place and works without a scratch buffer.
    if (newLength == oldLength) {
        std::memcpy(registryText + start, newValue, newLength);
        return UpdateResult::Updated;
    }
    // The old length is part of the text, so subtracting it first cannot wrap. A refused change
    // leaves the text as it was.
    if (std::strlen(registryText) - oldLength + newLength > TEXT_BYTES) return UpdateResult::TextFull;
    if (scratchBuffer == nullptr) return UpdateResult::NoScratch;
    rebuild(start, oldLength, newValue, newLength);
    return UpdateResult::Updated;
}

void useScratch(uint8_t* scratch) { scratchBuffer = scratch; }

const char* text() { return registryText; }

} // namespace morvel::Registry
