/*
 * Matches registry text to the panel's tables and cuts a path down to its last part. The name
 * lookups fold only the letters A to Z and give -1 for a null or unknown name.
 */
#include "Settings.h"

#include "lib/RegistryText.h"

namespace gfxset {

namespace {
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
} // namespace

namespace {
// Both strings must end together, so "Grid" does not match "Grids".
bool sameName(const char* a, const char* b) {
    while (*a != '\0' && *b != '\0' && lower(*a) == lower(*b)) ++a, ++b;
    return *a == '\0' && *b == '\0';
}
} // namespace

int colourValue(const char* text) { return morvel::RegistryText::decimalValue(text, 0, 255); }

int patternIndex(const char* name) {
    for (int p = 0; name != nullptr && p < PATTERN_COUNT; ++p)
        if (sameName(name, PATTERNS[p])) return p;
    return -1;
}

int modeIndex(const char* name) {
    if (name == nullptr) return -1;
    for (int m = 0; m < MODE_COUNT; ++m) {
        const char* a = name;
        const char* b = MODES[m];
        while (*a != '\0' && *b != '\0' && lower(*a) == lower(*b)) ++a, ++b;
        if (*a == '\0' && *b == '\0') return m;
    }
    return -1;
}

// The result points into path, which must not be null; "C:VGA.EXE" gives "VGA.EXE", and a path
// ending in a separator gives "".
const char* fileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return name;
}

} // namespace gfxset
