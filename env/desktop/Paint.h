#pragma once
// The desktop's own drawing, for what the control library has no control for: filled bars,
// a plain bevel, texts cut to their room (at a whole character, never spilling out of it)
// and 16 x 16 icons. The caller hides the pointer (PointerGuard).
#include <cstddef>
#include <cstdint>

#include "Layout.h"
#include "Rect.h"

namespace morvel::desktop {

enum class Align { Left, Centre };

constexpr size_t ICON_BYTES = ICON_SIDE * ICON_SIDE;

void paintBar(const Rect& r, int colour);
// A raised face: lit top and left edges, shaded bottom and right edges.
void paintBevel(const Rect& r, int face);
// The longest start of the text that fits between the rectangle's insets, on a baseline
// that centres the line vertically.
void paintLabel(const Rect& r, const char* text, int colour, Align align);
// The same without insets: the text's glyphs stay inside `room`.
void paintText(const Rect& room, const char* text, int colour, Align align);
int textWidth(const char* text);
// Cuts `text` (a buffer of its own) to at most `room` pixels: after a whole word with an
// ellipsis where one fits (lib/TextFit.h), never longer than it was.
void fitText(char* text, int room);
// Column by column, the transparent colour left out; each column's runs of one colour are
// drawn as lines.
void paintIcon(int x, int y, const uint8_t (&pixels)[ICON_BYTES]);

} // namespace morvel::desktop
