#pragma once
// The desktop's colours, from its registry keys in [HKEY_LOCAL_MACHINE]|[Desktop], with
// defaults where a key is missing or holds something that is not a colour.
#include "Rect.h"

namespace morvel::desktop {

// Solid: the background colour alone. Stripes: a line of the pattern colour every fourth
// row. Grid: a line of the pattern colour every eighth row and every eighth column.
enum class Pattern { Solid, Stripes, Grid };

struct Look {
    int background;    // palette index
    Pattern pattern;   // over the background colour
    int patternColour; // palette index of the pattern's lines
    int barFace;       // the task bar and its buttons; their edges are shades of its ramp
    int barText;
    int menuFace;
    int highlight;     // the menu's highlighted entry
    int highlightText;
    int message;       // the message field's text
    int hiddenText;    // the name on a hidden program's button
    int menuText;
};

Look defaultLook();
// Reads the registry into look(). A key that is missing or empty keeps its default quietly;
// one that holds anything else than a number from 0 to 255 (for the pattern: one of its
// names) keeps it with a log line.
void loadLook();
const Look& look();

// The background over the rectangle, the pattern anchored at the screen's origin so that
// a part painted again matches the rest.
void paintBackground(const Rect& area);

} // namespace morvel::desktop
