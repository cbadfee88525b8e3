#pragma once
// The task bar's message field: the last desktop message, shown for a few seconds.
#include <cstddef>
#include <cstdint>

#include "Rect.h"

namespace morvel::desktop {

constexpr size_t MESSAGE_CHARS = 120;
constexpr uint32_t MESSAGE_SECONDS = 5;

struct MessageField {
    char text[MESSAGE_CHARS + 1] = "";
    uint32_t shownAt = 0; // calendar seconds

    void show(const char* message, uint32_t now);
    bool expire(uint32_t now); // true when a shown message was taken away
    void draw(const Rect& field) const;
};

} // namespace morvel::desktop
