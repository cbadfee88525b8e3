#pragma once
// A program's 16 x 16 icon as the task bar keeps it: read once from the program's icon block
// when its button comes, since the program gives the block back when it ends.
#include <cstdint>

#include "Paint.h"

namespace morvel::desktop {

// The pixels of the icon block (column by column, 199 transparent); for handle 0, or a block
// the XMS manager does not know or cannot move, the desktop's own picture of "a program".
void readTaskIcon(uint16_t block, uint8_t (&pixels)[ICON_BYTES]);

} // namespace morvel::desktop
