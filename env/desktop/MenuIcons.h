#pragma once
// The 16 x 16 pictures beside the menu's entries, a byte a pixel, column by column, as the
// programs' icon files hold them; the transparent colour (199) lets the row show through.
#include <cstdint>

#include "Paint.h"

namespace morvel::desktop {

struct MenuIcon {
    uint8_t pixels[ICON_BYTES] = {};
    bool present = false;
};

// Reads an icon file of exactly ICON_BYTES bytes, the path relative to the current
// directory. On failure the icon is left absent and the answer says why, in words that
// follow "the icon file ... " (nullptr on success).
const char* loadMenuIcon(const char* path, MenuIcon& icon);

enum class OwnIcon { LogViewer, About, ShutDown };
const MenuIcon& ownIcon(OwnIcon which);

// Top left corner at (x, y); sends nothing for an absent icon. The caller hides the pointer.
void drawMenuIcon(const MenuIcon& icon, int x, int y);

} // namespace morvel::desktop
