/*
 * Keeps the desktop's colours and background pattern in one Look, which look() hands out by
 * reference. loadLook starts from the defaults and lays the registry's values over them one key at
 * a time, so a bad value costs only its own setting and a line in the log. paintBackground fills a
 * rectangle from that Look, with the pattern tied to screen coordinates so that parts painted
 * separately join up.
 */
#include "Look.h"

#include <cstdio>
#include <cstring>

#include "Colours.h"
#include "Paint.h"
#include "lib/GraphicsClient.h"
#include "protocol/Mailbox.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

constexpr const char* KEY_PREFIX = "[HKEY_LOCAL_MACHINE]|[Desktop],";
// The prefix takes 31 characters, a name at most 21 and the last comma one: 53 and the zero fit.
constexpr size_t KEY_CHARS = 64;
// The longest message, with a 21-character name and a 79-character value, comes to 175 characters,
// and the limit stays below the 249 a log line holds.
constexpr size_t LOG_CHARS = 200;
constexpr size_t VALUE_CHARS = 79;
constexpr int STRIPE_PERIOD = 4;
constexpr int GRID_PERIOD = 8;

// Pairs a key with the field it sets, so a new colour needs a row in the table and no code in
// loadLook.
struct ColourKey {
    const char* name; // at most 21 characters, as the registry holds entry names
    int Look::*field;
};

constexpr ColourKey COLOUR_KEYS[] = {
    {"Background Colour", &Look::background},   {"Pattern Colour", &Look::patternColour},
    {"Task Bar Colour", &Look::barFace},        {"Task Bar Text Colour", &Look::barText},
    {"Hidden Text Colour", &Look::hiddenText},  {"Message Text Colour", &Look::message},
    {"Menu Colour", &Look::menuFace},           {"Menu Text Colour", &Look::menuText},
    {"Highlight Colour", &Look::highlight},     {"Highlight Text Colour", &Look::highlightText},
};

constexpr const char* PATTERN_KEY = "Background Pattern";
struct PatternName {
    const char* name;
    Pattern pattern;
};
constexpr PatternName PATTERNS[] = {{"Solid", Pattern::Solid}, {"Stripes", Pattern::Stripes}, {"Grid", Pattern::Grid}};

// Filled from the start, so look() gives usable colours before loadLook has run.
Look current = defaultLook();

// The value of the key with blanks around it taken away; false when the key is missing or
// empty, which leaves the default without a word.
bool readValue(const char* name, char (&value)[VALUE_CHARS + 1]) {
    char key[KEY_CHARS];
    std::snprintf(key, sizeof key, "%s%s,", KEY_PREFIX, name);
    const MailText answer = registryGet(key);
    if (isMissingKey(answer)) return false;
    const char* start = answer.text;
    while (*start == ' ') ++start;
    // Counted after the leading blanks, so they use up none of the 79 characters; a longer value
    // is cut.
    size_t length = strnlen(start, VALUE_CHARS);
    while (length > 0 && start[length - 1] == ' ') --length;
    std::memcpy(value, start, length);
    value[length] = 0;
    // A value of nothing but blanks counts as empty.
    return length > 0;
}

// A palette index written as a plain decimal number, or -1.
int colourOf(const char* text) {
    int value = 0;
    size_t digits = 0;
    for (; text[digits] != 0; ++digits) {
        // A fourth digit is refused, so "0255" gives -1 while "007" gives 7; this also keeps the
        // sum at 999 or less.
        if (text[digits] < '0' || text[digits] > '9' || digits == 3) return -1;
        value = value * 10 + (text[digits] - '0');
    }
    // An empty text would come out as 0, but readValue does not let one through.
    return value <= 255 ? value : -1;
}

bool sameName(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        const char ca = *a >= 'a' && *a <= 'z' ? char(*a - 'a' + 'A') : *a;
        const char cb = *b >= 'a' && *b <= 'z' ? char(*b - 'a' + 'A') : *b;
        if (ca != cb) return false;
    }
    // Equal only if both ended together: "Grid" against "Grids" stops at the s and fails. Case is
    // ignored for the letters A to Z alone.
    return *a == *b;
}

void logBadValue(const char* name, const char* value, const char* wanted) {
    char line[LOG_CHARS];
    std::snprintf(line, sizeof line, "Desktop: the key %s holds (%s), not %s; its default is kept", name, value,
                  wanted);
    writeLog(line);
}

// The first row or column at or after `from` that lies on the pattern's period.
int firstOnPeriod(int from, int period) {
    // The second remainder brings a negative coordinate into range: -1 with period 4 gives 3.
    // Lines lie where the rest is period - 1, at 3, 7, 11, so from 5 the next is 7.
    const int rest = ((from % period) + period) % period;
    return rest == period - 1 ? from : from + (period - 1 - rest);
}

void horizontalLines(const Rect& area, int period, int colour) {
    for (int y = firstOnPeriod(area.y1, period); y <= area.y2; y += period) paintBar({area.x1, y, area.x2, y}, colour);
}

void verticalLines(const Rect& area, int period, int colour) {
    for (int x = firstOnPeriod(area.x1, period); x <= area.x2; x += period) paintBar({x, area.y1, x, area.y2}, colour);
}

} // namespace

// A default for each field that COLOUR_KEYS can set; a field left out here would start as 0.
Look defaultLook() {
    Look l{};
    l.background = BACKGROUND;
    l.pattern = Pattern::Solid;
    l.patternColour = rampColour(RAMP_SKY_BLUE, 4);
    l.barFace = FACE;
    l.barText = LABEL;
    l.menuFace = MENU_FACE;
    l.highlight = HIGHLIGHT;
    l.highlightText = HIGHLIGHT_TEXT;
    l.message = MESSAGE;
    l.hiddenText = DIM_LABEL;
    l.menuText = LABEL;
    return l;
}

void loadLook() {
    // Starting over lets a key that was removed since the last reading fall back to its default.
    current = defaultLook();
    char value[VALUE_CHARS + 1];
    for (const ColourKey& key : COLOUR_KEYS) {
        if (!readValue(key.name, value)) continue;
        const int colour = colourOf(value);
        if (colour < 0) logBadValue(key.name, value, "a colour from 0 to 255");
        else current.*key.field = colour;
    }
    if (readValue(PATTERN_KEY, value)) {
        bool known = false;
        for (const PatternName& p : PATTERNS)
            if (sameName(value, p.name)) {
                current.pattern = p.pattern;
                known = true;
            }
        if (!known) logBadValue(PATTERN_KEY, value, "Solid, Stripes or Grid");
    }
}

const Look& look() { return current; }

void paintBackground(const Rect& area) {
    // An empty rectangle paints nothing.
    if (area.x2 < area.x1 || area.y2 < area.y1) return;
    // The plain colour goes first, as the pattern only adds lines one pixel wide on top of it.
    paintBar(area, current.background);
    switch (current.pattern) {
    case Pattern::Solid: return;
    case Pattern::Stripes: horizontalLines(area, STRIPE_PERIOD, current.patternColour); return;
    case Pattern::Grid:
        horizontalLines(area, GRID_PERIOD, current.patternColour);
        verticalLines(area, GRID_PERIOD, current.patternColour);
        return;
    }
}

} // namespace morvel::desktop
