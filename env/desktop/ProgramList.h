#pragma once
// The programs the menu offers, read from the desktop's registry keys TitleN and ProgramN
// for N = 1 upward until a key is missing, each with the icon its key IconN names, if any.
#include <cstddef>

#include "MenuIcons.h"

namespace morvel::desktop {

constexpr int MAX_PROGRAMS = 9;
constexpr size_t TITLE_CHARS = 40;
constexpr size_t PATH_CHARS = 99; // the longest program path the kernel takes

struct ProgramList {
    struct Entry {
        char title[TITLE_CHARS + 1];
        char path[PATH_CHARS + 1];
        MenuIcon icon;
    };
    Entry entries[MAX_PROGRAMS] = {};
    int count = 0;

    // A missing or empty IconN leaves the entry without an icon; one naming a file that
    // cannot be read as an icon does too, with a log line.
    void load();
};

} // namespace morvel::desktop
