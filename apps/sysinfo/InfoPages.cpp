/*
 * Keeps the page texts in a fixed table and hands them out one line at a time. Each row spells out
 * all five strings, with "" for an unused line, because an omitted one would be a null pointer and
 * the drawing code reads the first character of what it gets.
 */
#include "InfoPages.h"

namespace morvel::sysinfo {
namespace {

// The texts stand as they are shown, spaces and spelling included.
constexpr const char* PAGES[PAGE_COUNT][PAGE_LINES] = {
    {"Morvel is ...", "- An Opensource project, written in C++", "- A GUI for MS-DOS or FreeDOS ",
     "- A program that doesn't need files from Windows", ""},
    {"An Opensource project...", " Yes, and if you make a program, don't be afraid",
     " to send it us, maybe it's so good, we make it a", " standard program in Morvel. And you'll get the",
     " credits for it!! You're 5 mins of fame ;-)"},
    {"A GUI for MS-DOS or FreeDOS...", " That's right, you can run Morvel under MS-DOS",
     " or FreeDOS, so it's actually a pseudo-OS like Windows.", " Except Morvel is very small and free ;-)", ""},
    {"A program that doesn't need files from Windows...", " Also this is true, but don't overreact and",
     " delete Windows, at least, not yet. You still need", " it, or any other OS to download our updates.", ""},
    // Invented names of an invented team.
    {"Morvel Team Members...", "     - Quenby Marrowfield", "     - Tavish Oldenquist", "     - Ysolde Brannigar",
     ""},
    {"Morvel webpages support", "  ", "  - https://www.morvel.invalid/", "  - https://docs.morvel.invalid/", ""},
    {"Morvel Homepage", " Links to the homepage of Morvel", "  - https://www.morvel.invalid/",
     "  - https://mirror.morvel.invalid/", "  - https://news.morvel.invalid/"},
    {" Special thanks to...", "", "", "    Everybody that knows Morvel ", ""},
};

} // namespace

// Pages count from 1 but lines from 0, so page 1 is table row 0. Page 0 is a valid request that
// yields empty lines: the window uses it for its first drawing, before any text is due.
const char* pageLine(int page, int line) {
    if (page < 1 || page > PAGE_COUNT || line < 0 || line >= PAGE_LINES) return "";
    return PAGES[page - 1][line];
}

} // namespace morvel::sysinfo
