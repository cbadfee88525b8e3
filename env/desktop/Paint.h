#pragma once
// The desktop's drawing: filled bars, raised buttons and labels that never spill out of
// their rectangle. The caller hides the pointer (PointerGuard).
#include "Rect.h"

namespace morvel::desktop {

enum class Align { Left, Centre };

void paintBar(const Rect& r, int colour);
// A raised face: lit top and left edges, shaded bottom and right edges.
void paintBevel(const Rect& r, int face);
// The longest start of the text that fits between the rectangle's insets, on a baseline
// that centres the line vertically.
void paintLabel(const Rect& r, const char* text, int colour, Align align);
int textWidth(const char* text);

} // namespace morvel::desktop
