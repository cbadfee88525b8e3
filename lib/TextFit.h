#pragma once
// Cutting a text to the room it is drawn in, measured by the graphics driver.
#include <cstddef>

namespace morvel {

constexpr const char* TEXT_ELLIPSIS = "...";

// Leaves a text that fits `room` pixels as it is. A longer one is cut after its last whole
// word that fits with an ellipsis behind it, or within its first word when none does; when
// not even the ellipsis fits, it keeps the characters that fit. `capacity` is the size of the
// buffer, zero byte included: the cut text with its ellipsis stays within it.
void fitText(char* text, size_t capacity, int room, int font, int size);

} // namespace morvel
