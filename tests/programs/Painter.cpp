// A test program that stores a stripe into the frame buffer through its plain address and
// ends at once, leaving the screen in the mode it found: rows 300 to 302, columns 100 to 539,
// colour 77. In text mode it stores nothing.
#include <cstring>

#include "platform/Process.h"
#include "platform/Video.h"

DOS_PROGRAM_ENTRY {
    uint8_t* screen = dos::frameBuffer();
    if (screen == nullptr) return 1;
    for (int y = 300; y <= 302; ++y) std::memset(screen + y * dos::screenWidth() + 100, 77, 440);
    return 0;
}
