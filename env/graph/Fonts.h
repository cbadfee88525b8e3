#pragma once
// The driver's text: two bitmap faces loaded from its directory at initialisation, drawn
// with the baseline at y. Every font number uses the same faces; size 0 and 1 draw the small
// face, larger sizes the large one.
#include <cstdint>

namespace graph {

// Loads both font files from the current directory; false when one is missing or damaged
// (its face then draws nothing and measures 0).
bool loadFonts();

uint16_t textWidth(const char* text, int size);
void drawText(int x, int y, const char* text, int colour, int size);

} // namespace graph
