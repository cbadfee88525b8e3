#include "MenuIcons.h"

#include "lib/GraphicsClient.h"
#include "platform/Files.h"

namespace morvel::desktop {

namespace {

// The desktop's own pictures, drawn row by row for the reader: '.' clear, 'k' black,
// 'w' white, 'g' light grey, 'd' dark grey, 'b' blue, 'c' light blue, 'r' red, 'y' yellow
// (the driver's standard colours, which the 16-colour mode keeps as they are).
constexpr uint8_t colourOf(char c) {
    switch (c) {
    case 'k': return 0;
    case 'b': return 1;
    case 'r': return 4;
    case 'g': return 7;
    case 'd': return 8;
    case 'c': return 9;
    case 'y': return 14;
    case 'w': return 15;
    default: return TRANSPARENT_COLOUR;
    }
}

using Art = const char* const[ICON_SIDE];

constexpr MenuIcon fromArt(const Art& rows) {
    MenuIcon icon;
    for (int x = 0; x < ICON_SIDE; ++x)
        for (int y = 0; y < ICON_SIDE; ++y) icon.pixels[x * ICON_SIDE + y] = colourOf(rows[y][x]);
    icon.present = true;
    return icon;
}

// A sheet of lines of text, its corner folded.
constexpr Art LOG_ART = {
    "................", "..kkkkkkkkk.....", "..kwwwwwwwkk....", "..kwddddwwkwk...",
    "..kwwwwwwwkkkk..", "..kwddddddddwk..", "..kwwwwwwwwwwk..", "..kwdddddddwwk..",
    "..kwwwwwwwwwwk..", "..kwddddddddwk..", "..kwwwwwwwwwwk..", "..kwdddddwwwwk..",
    "..kwwwwwwwwwwk..", "..kwddddddddwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..",
};
// A question mark on a yellow disc.
constexpr Art ABOUT_ART = {
    ".....kkkkkk.....", "...kkyyyyyykk...", "..kyyyykkyyyyk..", ".kyyyykyykyyyyk.",
    ".kyyyyyyykyyyyk.", "kyyyyyyykyyyyyyk", "kyyyyyykyyyyyyyk", "kyyyyyykyyyyyyyk",
    "kyyyyyyyyyyyyyyk", "kyyyyyykyyyyyyyk", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
    "..kyyyyyyyyyyk..", "...kkyyyyyykk...", ".....kkkkkk.....", "................",
};
// The switch sign: a broken ring and its bar, in red.
constexpr Art SHUT_DOWN_ART = {
    ".......rr.......", ".......rr.......", "...rr..rr..rr...", "..rr...rr...rr..",
    ".rr....rr....rr.", ".rr....rr....rr.", "rr.....rr.....rr", "rr.....rr.....rr",
    "rr............rr", "rr............rr", ".rr..........rr.", ".rr..........rr.",
    "..rr........rr..", "...rrr....rrr...", ".....rrrrrr.....", "................",
};

constexpr bool square(const Art& rows) {
    for (const char* row : rows) {
        int n = 0;
        while (row[n] != 0) ++n;
        if (n != ICON_SIDE) return false;
    }
    return true;
}
static_assert(square(LOG_ART) && square(ABOUT_ART) && square(SHUT_DOWN_ART), "every row of 16 pixels");

constexpr MenuIcon LOG_ICON = fromArt(LOG_ART);
constexpr MenuIcon ABOUT_ICON = fromArt(ABOUT_ART);
constexpr MenuIcon SHUT_DOWN_ICON = fromArt(SHUT_DOWN_ART);

} // namespace

const char* loadMenuIcon(const char* path, MenuIcon& icon) {
    icon.present = false;
    dos::FileHandle file = 0;
    if (dos::openFile(path, dos::OpenMode::Read, file) != dos::DosError::None) return "could not be opened";
    uint32_t length = 0;
    uint16_t done = 0;
    const char* problem = nullptr;
    if (dos::fileLength(file, length) != dos::DosError::None) problem = "could not be read";
    else if (length != ICON_BYTES) problem = "is not 256 bytes long";
    else if (dos::readFile(file, icon.pixels, ICON_BYTES, done) != dos::DosError::None || done != ICON_BYTES)
        problem = "could not be read";
    dos::closeFile(file);
    icon.present = problem == nullptr;
    return problem;
}

const MenuIcon& ownIcon(OwnIcon which) {
    switch (which) {
    case OwnIcon::LogViewer: return LOG_ICON;
    case OwnIcon::About: return ABOUT_ICON;
    case OwnIcon::ShutDown: break;
    }
    return SHUT_DOWN_ICON;
}

void drawMenuIcon(const MenuIcon& icon, int x, int y) {
    if (icon.present) paintIcon(x, y, icon.pixels);
}

} // namespace morvel::desktop
