#pragma once
// The video adapter: text mode and the graphics modes, a linear frame buffer of palette
// indices, and the 256-entry DAC with 6-bit components.
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

enum class VideoMode : uint16_t {
    Text80x25 = 0x0003,
    Vga640x480x16 = 0x0012,
    Svga640x480x256 = 0x0101,
    Svga800x600x256 = 0x0103,
    Svga1024x768x256 = 0x0105,
};

struct DacEntry {
    uint8_t red = 0, green = 0, blue = 0; // 0..63
};

// Switches mode; the frame buffer is cleared to index 0. False for a mode the adapter lacks.
bool setVideoMode(VideoMode mode);
VideoMode videoMode();
int screenWidth();  // pixels; 80 in text mode (columns)
int screenHeight(); // pixels; 25 in text mode (rows)
// One byte per pixel, row after row, screenWidth() * screenHeight() bytes; null in text mode.
// In the 16-colour mode only the low four bits of each byte count.
uint8_t* frameBuffer();

// The adapter's record of the current mode: the mode, its size in pixels and the frame buffer
// (null in text mode, where the size is in characters). Every mode change rewrites it in place
// and it never moves, so a driver keeps its address and reads it in every operation.
//
// `changedRows` holds one byte per row of the frame buffer (null exactly when `frameBuffer` is).
// A program that stores into the frame buffer through this record sets the byte of every row
// it changes to nonzero, and the screen looks at those rows only. A program that takes the
// address from frameBuffer() instead may store anywhere without saying so: while it is loaded
// the screen compares the whole frame.
struct ModeInformation {
    VideoMode mode = VideoMode::Text80x25;
    int width = 80, height = 25;
    uint8_t* frameBuffer = nullptr;
    uint8_t* changedRows = nullptr;
};
const ModeInformation& modeInformation();

void setDacEntry(uint8_t index, DacEntry entry); // components above 63 keep their low six bits
DacEntry dacEntry(uint8_t index);

} // namespace dos
#pragma GCC visibility pop
