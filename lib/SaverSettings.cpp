/*
 * Turns registry text into the saver's numbers and back. A name resolves to its index in a table,
 * so the order of SWITCH_NAMES and PICTURE_NAMES fixes the values returned; minutes are parsed by
 * RegistryText.
 */
#include "lib/SaverSettings.h"

#include "lib/RegistryText.h"

namespace morvel::saver {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The text without the blanks around it matches `name`, without regard to case.
bool sameName(const char* text, const char* name) {
    while (*text == ' ') ++text;
    while (*name != '\0' && lower(*text) == lower(*name)) ++text, ++name;
    while (*text == ' ') ++text;
    return *name == '\0' && *text == '\0';
}

int nameIndex(const char* text, const char* const* names, int count) {
    for (int i = 0; text != nullptr && i < count; ++i)
        if (sameName(text, names[i])) return i;
    return -1;
}

} // namespace

int switchValue(const char* text) { return nameIndex(text, SWITCH_NAMES, SWITCH_COUNT); }

int pictureValue(const char* text) { return nameIndex(text, PICTURE_NAMES, PICTURE_COUNT); }

int minutesValue(const char* text) { return RegistryText::decimalValue(text, MIN_MINUTES, MAX_MINUTES); }

void writeMinutes(char* out, size_t size, int minutes) {
    if (size == 0) return;
    char digits[4];
    int count = 0;
    unsigned v = minutes < 0 ? 0u : unsigned(minutes);
    // Digits come out last first and are copied back in reverse: 60 gives '0', '6', then "60". The
    // do loop still yields one digit for 0, and a short buffer keeps the leading digits.
    do digits[count++] = char('0' + v % 10); while ((v /= 10) != 0 && count < 3);
    size_t n = 0;
    while (count > 0 && n + 1 < size) out[n++] = digits[--count];
    out[n] = '\0';
}

} // namespace morvel::saver
