#include "lib/RegistryText.h"

#include <cstring>

namespace morvel::RegistryText {
namespace {

constexpr char SECTION_START = '[';
constexpr char SECTION_JOIN = '|';
constexpr char ENTRY_MARK = ',';
constexpr const char* ENTRY_END = ",=";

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

void missing(Place& place, const Component& c) {
    std::memcpy(place.missing, c.text, c.length + 1);
}

} // namespace

Place find(const char* text, const char* keyPath) {
    Place place;
    KeyPath key = split(keyPath);
    if (const Component* broken = key.brokenLimit()) {
        missing(place, *broken);
        return place;
    }
    size_t position = 0;
    for (size_t i = 0; i < key.count; ++i) {
        const Component& c = key.components[i];
        const char* hit = std::strstr(text + position, c.text);
        if (hit == nullptr) {
            missing(place, c);
            return place;
        }
        position = size_t(hit - text) + c.length;
    }
    place.found = true;
    place.hasSeparator = text[position] != '\0';
    place.valueStart = place.hasSeparator ? position + 1 : position;
    place.valueLength = std::strcspn(text + place.valueStart, ",");
    return place;
}

Change setValue(char* text, size_t maxLength, const char* keyPath, const char* value) {
    const Place place = find(text, keyPath);
    if (!place.found || !place.hasSeparator) return Change::NotFound;
    size_t newLength = 0;
    const char* v = value != nullptr ? value : "";
    while (v[newLength] != '\0' && v[newLength] != ENTRY_MARK && newLength < MAX_VALUE) ++newLength;
    const size_t textLength = std::strlen(text);
    if (textLength - place.valueLength + newLength > maxLength) return Change::TextFull;
    char* start = text + place.valueStart;
    std::memmove(start + newLength, start + place.valueLength, textLength + 1 - place.valueStart - place.valueLength);
    std::memcpy(start, v, newLength);
    return Change::Changed;
}

int decimalValue(const char* text, int low, int high) {
    if (text == nullptr) return -1;
    while (*text == ' ') ++text;
    long value = 0;
    int digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text, ++digits)
        if (value <= high) value = value * 10 + (*text - '0');
    while (*text == ' ') ++text;
    return digits > 0 && *text == '\0' && value >= low && value <= high ? int(value) : -1;
}

} // namespace morvel::RegistryText
