#pragma once
// The task bar's message field: the last desktop message, kept until the next one comes
// (an empty message empties the field).
#include <cstddef>

#include "Rect.h"

namespace morvel::desktop {

constexpr size_t MESSAGE_CHARS = 120;

struct MessageField {
    char text[MESSAGE_CHARS + 1] = "";

    void show(const char* message); // cut to MESSAGE_CHARS
    // A sunken field with as much of the text as fits, cut at a whole character.
    void draw(const Rect& field) const;
};

} // namespace morvel::desktop
