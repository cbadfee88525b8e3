#pragma once
// Which text rule a text request was sent by. A program of library 3.09 leaves its cursor on
// a text's zero byte, so the values behind the text start one byte earlier than a 3.11
// program puts them. The driver reads both ways and keeps the 3.11 reading unless only the
// 3.09 reading makes sense.
#include <cstdint>

#include "protocol/Mailbox.h"

namespace graph {

// The values behind the text of a request, as one layout reads them.
struct TextTail {
    uint16_t colour = 0; // gfxText only
    uint16_t font = 0;
    uint16_t size = 0;
};

constexpr uint16_t MAX_SENSIBLE_FONT = 10;
constexpr uint16_t MAX_SENSIBLE_SIZE = 10;
constexpr uint16_t MAX_SENSIBLE_COLOUR = 255;

// A font and size of 0 to 10 and (with a colour) a colour of 0 to 255.
bool isSensible(const TextTail& tail, bool withColour);

// PastZero (3.11) unless the 3.11 reading is not sensible and the 3.09 reading is.
morvel::TextRule chooseTextRule(const TextTail& as311, const TextTail& as309, bool withColour);

} // namespace graph
