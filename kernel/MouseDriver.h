#pragma once
// The DOS mouse driver (INT 33h functions 0, 3, 4, 7, 8 and 0Fh) and the boot step that makes
// sure one is there.
#include <cstdint>

namespace morvel::kernel {

struct MouseStatus {
    uint16_t buttons; // bit 0 left, bit 1 right
    int16_t column, row;
};

bool resetMouse(); // true when a driver answered
MouseStatus mouseStatus();
void setMousePosition(int column, int row);
void setMouseRanges(int maxColumn, int maxRow);
void setMouseMickeys(int horizontal, int vertical);

// Auto Load MDriver values.
enum class AutoLoad : int { Never = 0, Always = 1, Ask = 2 };

void setUpMouseDriver();

} // namespace morvel::kernel
