#pragma once
// The desktop's colours, from its registry keys with defaults where a key is missing or
// not a colour.
#include "Rect.h"

namespace morvel::desktop {

enum class Pattern { Solid, Dots, Checks };

struct Look {
    int background;    // palette index
    Pattern pattern;   // over the background colour
    int patternColour; // palette index of the pattern's pixels
    int barFace;       // the task bar and its buttons
    int barText;
    int menuFace;
    int highlight;     // the menu's highlighted entry
    int highlightText;
    int message;       // the message field's text
};

Look defaultLook();
void loadLook(); // reads the registry into look()
const Look& look();

// The background over the rectangle, the pattern anchored at the screen's origin.
void paintBackground(const Rect& area);

} // namespace morvel::desktop
