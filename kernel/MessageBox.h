#pragma once
// The kernel's modal box: the caption "Kernel Message" and one line of text, centred on the
// work area's right and bottom values, until a key is pressed.
#include <cstddef>

namespace morvel::kernel {

constexpr size_t MESSAGE_CHARS = 99;
constexpr int MESSAGE_HALF_WIDTH = 150;
constexpr int MESSAGE_HALF_HEIGHT = 75;

struct BoxGeometry {
    int x0, y0, x1, y1;
};

BoxGeometry messageBoxGeometry();

constexpr int MESSAGE_FONT = 6, MESSAGE_SIZE = 1;
// The widest text the box shows whole on its line, in pixels.
int messageTextRoom();

// Texts longer than MESSAGE_CHARS are cut. Callers erase the pointer before and draw it after.
void kernelMessage(const char* text);

} // namespace morvel::kernel
