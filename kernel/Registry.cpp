#include "kernel/Registry.h"

#include <cstring>
#include <initializer_list>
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
constexpr char SECTION_START = '[';
constexpr char SECTION_JOIN = '|';
constexpr char ENTRY_MARK = ',';
constexpr const char* ENTRY_END = ",=";

char registryText[AREA_BYTES];
char result[RESULT_BYTES];
uint8_t* scratchBuffer = nullptr;

// One component of a key path; characters beyond its buffer are dropped and remembered.
struct Component {
    char text[COMPONENT_BYTES];
    size_t length;
    bool cut;

    void clear() {
        text[0] = '\0';
        length = 0;
        cut = false;
    }
    void append(char c) {
        if (length + 1 < COMPONENT_BYTES) {
            text[length++] = c;
            text[length] = '\0';
        } else {
            cut = true;
        }
    }
    void append(const char* s) {
        while (*s != '\0') append(*s++);
    }
};

// A key path split into its sections and its entry component ",name,=". A path beyond the
// limits keeps the first component that broke them, so that the search can name it.
struct KeyPath {
    Component components[MAX_COMPONENTS];
    size_t count = 0;
    Component beyond;
    bool overflowed = false;

    Component* open() {
        if (count < MAX_COMPONENTS) {
            components[count].clear();
            return &components[count++];
        }
        if (overflowed) return nullptr;
        overflowed = true;
        beyond.clear();
        return &beyond;
    }
    const Component* brokenLimit() const {
        for (size_t i = 0; i < count; ++i)
            if (components[i].cut) return &components[i];
        return overflowed ? &beyond : nullptr;
    }
};

// 1. "[" opens a component, "|" closes it; other characters before the first comma join the
//    open component (those outside any component are dropped).
// 2. The characters after that comma up to the next one are the entry name, held as
//    ",name,=". A path without a comma has the empty name.
KeyPath split(const char* path) {
    KeyPath key;
    Component* current = nullptr;
    const char* p = path != nullptr ? path : "";
    for (; *p != '\0' && *p != ENTRY_MARK; ++p) {
        if (*p == SECTION_START) current = key.open();
        if (*p == SECTION_JOIN) {
            current = nullptr;
        } else if (current != nullptr) {
            current->append(*p);
        }
    }
    Component* entry = key.open();
    if (entry == nullptr) return key;
    entry->append(ENTRY_MARK);
    if (*p == ENTRY_MARK) ++p;
    for (; *p != '\0' && *p != ENTRY_MARK; ++p) entry->append(*p);
    entry->append(ENTRY_END);
    return key;
}

struct Match {
    bool found;
    size_t position;          // just behind the entry's "="
    const Component* missing; // the component not found
};

// Each component's first occurrence at or after the end of the one before it.
Match search(const KeyPath& key) {
    if (const Component* broken = key.brokenLimit()) return {false, 0, broken};
    size_t position = 0;
    for (size_t i = 0; i < key.count; ++i) {
        const Component& c = key.components[i];
        const char* hit = std::strstr(registryText + position, c.text);
        if (hit == nullptr) return {false, 0, &c};
        position = size_t(hit - registryText) + c.length;
    }
    return {true, position, nullptr};
}

void setResult(const char* first, const char* second = "", const char* third = "") {
    size_t length = 0;
    for (const char* part : {first, second, third})
        for (const char* s = part; *s != '\0' && length < MAX_VALUE; ++s) result[length++] = *s;
    result[length] = '\0';
}

// A value runs from one character behind the "=" (the separator) to the next comma, or to
// the end of the text when the comma is missing.
size_t valueStart(size_t position) { return registryText[position] != '\0' ? position + 1 : position; }
size_t valueLength(size_t start) { return std::strcspn(registryText + start, ","); }

// The new value as it will be stored: cut at a comma and at MAX_VALUE characters, and
// copied first, because the caller may hand us text from the scratch buffer.
size_t takeValue(const char* value, char (&out)[RESULT_BYTES]) {
    size_t length = 0;
    for (const char* s = value != nullptr ? value : ""; *s != '\0' && *s != ENTRY_MARK && length < MAX_VALUE; ++s)
        out[length++] = *s;
    out[length] = '\0';
    return length;
}

// The text behind the old value moves by the difference in length, through the scratch.
void rebuild(size_t start, size_t oldLength, const char* value, size_t newLength) {
    size_t textLength = std::strlen(registryText);
    std::memcpy(scratchBuffer, registryText, textLength + 1);
    std::memcpy(registryText + start, value, newLength);
    size_t tail = start + oldLength;
    std::memcpy(registryText + start + newLength, scratchBuffer + tail, textLength + 1 - tail);
}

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
    if (length > TEXT_BYTES) {
        dos::closeFile(file);
        fail(FILE_TOO_LONG);
    }
    uint16_t done = 0;
    dos::DosError read = dos::readFile(file, registryText, uint16_t(length), done);
    dos::closeFile(file);
    registryText[read == dos::DosError::None ? done : 0] = '\0';
    if (read != dos::DosError::None || done != length) fail(OPEN_FAILED);
}

bool loadText(const char* bytes, size_t length) {
    if (length > TEXT_BYTES) return false;
    std::memcpy(registryText, bytes, length);
    registryText[length] = '\0';
    return true;
}

const char* lookup(const char* keyPath) {
    KeyPath key = split(keyPath);
    Match match = search(key);
    if (!match.found) {
        setResult(NOT_FOUND_BEFORE, match.missing->text, NOT_FOUND_AFTER);
        return result;
    }
    size_t start = valueStart(match.position);
    size_t length = valueLength(start);
    if (length > MAX_VALUE) length = MAX_VALUE;
    std::memcpy(result, registryText + start, length);
    result[length] = '\0';
    return result;
}

UpdateResult update(const char* keyPath, const char* value) {
    KeyPath key = split(keyPath);
    Match match = search(key);
    // An entry cut off right behind its "=" has no separator and so no place for a value.
    if (!match.found || registryText[match.position] == '\0') return UpdateResult::NotFound;
    char newValue[RESULT_BYTES];
    size_t newLength = takeValue(value, newValue);
    size_t start = valueStart(match.position);
    size_t oldLength = valueLength(start);
    if (newLength == oldLength) {
        std::memcpy(registryText + start, newValue, newLength);
        return UpdateResult::Updated;
    }
    if (std::strlen(registryText) - oldLength + newLength > TEXT_BYTES) return UpdateResult::TextFull;
    if (scratchBuffer == nullptr) return UpdateResult::NoScratch;
    rebuild(start, oldLength, newValue, newLength);
    return UpdateResult::Updated;
}

void useScratch(uint8_t* scratch) { scratchBuffer = scratch; }

const char* text() { return registryText; }

} // namespace morvel::Registry
