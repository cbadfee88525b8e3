// The Information window's eight pages, every line as the window shows it: the leading and the
// trailing blanks are part of a line, and a page's empty lines are empty.
#include <gtest/gtest.h>

#include <string>

#include "apps/sysinfo/InfoPages.h"

namespace {

using morvel::sysinfo::pageLine;

// Checks pageLine against a complete second copy of the text, so a change to any wording, blank or
// line order has to be made here too.
TEST(InfoPages, EveryLineOfTheEightPagesStandsAsWritten) {
    // Indexed by page, then line. An empty line has to be written as "", since a left-out entry
    // would be a null pointer, which the string comparison below cannot take.
    const char* pages[morvel::sysinfo::PAGE_COUNT][morvel::sysinfo::PAGE_LINES] = {
        {"Morvel is ...", "- An Opensource project, written in C++", "- A GUI for MS-DOS or FreeDOS ",
         "- A program that doesn't need files from Windows", ""},
        {"An Opensource project...", " Yes, and if you make a program, don't be afraid",
         " to send it us, maybe it's so good, we make it a", " standard program in Morvel. And you'll get the",
         " credits for it!! You're 5 mins of fame ;-)"},
        {"A GUI for MS-DOS or FreeDOS...", " That's right, you can run Morvel under MS-DOS",
         " or FreeDOS, so it's actually a pseudo-OS like Windows.", " Except Morvel is very small and free ;-)", ""},
        {"A program that doesn't need files from Windows...", " Also this is true, but don't overreact and",
         " delete Windows, at least, not yet. You still need", " it, or any other OS to download our updates.", ""},
        {"Morvel Team Members...", "     - Quenby Marrowfield", "     - Tavish Oldenquist", "     - Ysolde Brannigar",
         ""},
        {"Morvel webpages support", "  ", "  - https://www.morvel.invalid/", "  - https://docs.morvel.invalid/", ""},
        {"Morvel Homepage", " Links to the homepage of Morvel", "  - https://www.morvel.invalid/",
         "  - https://mirror.morvel.invalid/", "  - https://news.morvel.invalid/"},
        {" Special thanks to...", "", "", "    Everybody that knows Morvel ", ""},
    };
    for (int page = 1; page <= morvel::sysinfo::PAGE_COUNT; ++page)
        for (int line = 0; line < morvel::sysinfo::PAGE_LINES; ++line)
            EXPECT_EQ(std::string(pageLine(page, line)), pages[page - 1][line]) << "page " << page << ", line " << line;
    for (const auto& [page, line] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{1, -1}, std::pair{1, 5}})
        EXPECT_STREQ(pageLine(page, line), "") << "page " << page << ", line " << line;
}

} // namespace
