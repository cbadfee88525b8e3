#pragma once
// The registry's text rules, shared by the kernel's copy and by a program that stores the file:
// a key path is split into its bracketed sections and its entry ",name,=", and each is found
// in turn, at or after the end of the one before it.
#include <cstddef>

namespace morvel::RegistryText {

constexpr size_t MAX_COMPONENTS = 6;  // sections and the entry name together
constexpr size_t COMPONENT_BYTES = 25; // one component and its zero
constexpr size_t MAX_VALUE = 79;

struct Place {
    bool found = false;
    bool hasSeparator = false; // a character follows the "=" (an entry cut off there has none)
    size_t valueStart = 0;     // one character behind the "=", the separator
    size_t valueLength = 0;    // up to the next comma, or to the end of the text
    char missing[COMPONENT_BYTES] = {}; // the component not found, as the split built it
};

Place find(const char* text, const char* keyPath);

enum class Change : unsigned char { Changed, NotFound, TextFull };

// Sets the value of the first entry the key path finds in `text` (zero-terminated), moving
// what follows; the value is cut at a comma and at MAX_VALUE characters. TextFull, with the
// text as it was, when the text would grow past `maxLength` characters.
Change setValue(char* text, size_t maxLength, const char* keyPath, const char* value);

// A value read as a plain decimal number from `low` to `high`, with spaces allowed on either
// side; -1 for anything else (no digits, a sign, other characters, out of range, no text).
int decimalValue(const char* text, int low, int high);

} // namespace morvel::RegistryText
